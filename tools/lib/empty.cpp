// Keeps the tools library non-empty while it has no writers of its own.
