// Keeps the tools library non-empty.
