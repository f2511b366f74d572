fontID	2
