# Field input: the line editor and the numeric field.
