// Line and word functions for the small text files of the development host.
// Text is handled line by line: a line ends at a newline or the terminating
// zero. The functions that return an address return UG_STR_NONE (-1) where
// there is none.
#pragma once

#include "platform/ee/eetypes.h"

inline char* const UG_STR_NONE = reinterpret_cast<char*>(-1L);

// Copies the line at src into dst (its newline included, a zero added) and
// returns the address after it; UG_STR_NONE when src is empty.
char* getline(char* dst, char* src);
// The address in line of word standing as a whole word (bounded by the line
// start, a blank, a tab, a newline or the end), or UG_STR_NONE.
char* findword(char* word, char* line);
// Removes every occurrence of word from line, in place.
void stripstr(char* word, char* line);
// Replaces every occurrence of from in line by to, in place (line must have
// room for the longer text).
void replacestr(char* from, char* to, char* line);
// Copies the next word of src (leading blanks and tabs skipped; the word
// ends at a blank, tab, carriage return, newline or the end) into dst,
// zero-terminated, and returns the address after it; UG_STR_NONE when the
// line has no more word (dst is then left as it was).
char* getlineword(char* dst, char* src);
// As getlineword, but dst is zero-terminated in every case.
char* getlineword2(char* dst, char* src);
// The value of the hexadecimal digits (0-9, A-F) at the start of s. Five to
// seven digits led by 8 or more are sign-extended.
int htoi(char* s);
// htoi of the rest when s begins "0x", else the decimal value.
int stoi(char* s);
