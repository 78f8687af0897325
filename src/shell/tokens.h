// Bounded reading of whitespace-separated text files (settings, levels, saves).
#pragma once

#include <cstdio>

// Reads the next whitespace-delimited token into buffer (at most size - 1 characters and a
// terminating zero). A longer token is still consumed whole and cut to fit. Returns 1 when a
// token was read, 0 at the end of the file (buffer then holds "").
int readToken(FILE *file, char *buffer, int size);

// Result of readInt.
const int READ_INT_NONE = 0;      // no number at this point: nothing consumed, value unchanged
const int READ_INT_OK = 1;        // value read
const int READ_INT_OVERFLOW = 2;  // digits beyond the 32-bit range: value saturated, number consumed

// Reads a decimal integer with an optional sign, like "%d", but never overflows.
int readInt(FILE *file, int *value);

// As readInt, but a number outside the 32-bit range counts as no number and stays unread.
int readIntStrict(FILE *file, int *value);
