# Key decoder.
