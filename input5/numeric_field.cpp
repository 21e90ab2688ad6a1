// Placeholder until the numeric field lands.
