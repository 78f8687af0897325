// Bounded token and integer readers: every token has a width limit, every integer a range.
#include "shell/tokens.h"

#include <cctype>
#include <climits>

int readToken(FILE *file, char *buffer, int size) {
    int c;
    do { c = fgetc(file); } while (c != EOF && isspace(c));
    int length = 0;
    while (c != EOF && !isspace(c)) {
        if (length < size - 1) buffer[length++] = (char)c;
        c = fgetc(file);
    }
    if (c != EOF) ungetc(c, file);
    if (size > 0) buffer[length < size ? length : size - 1] = '\0';
    return length > 0;
}

static int readIntFrom(FILE *file, int *value, int strict) {
    long start = ftell(file);
    int c;
    do { c = fgetc(file); } while (c != EOF && isspace(c));
    // Where the number begins: a token that turns out not to be one is left in the stream.
    long numberStart = c == EOF ? -1 : ftell(file) - 1;
    int negative = 0;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = fgetc(file);
    }
    if (c == EOF || !isdigit(c)) {
        if (numberStart >= 0) fseek(file, numberStart, SEEK_SET);
        else if (start >= 0) fseek(file, start, SEEK_SET);
        return READ_INT_NONE;
    }
    long long magnitude = 0;
    int overflow = 0;
    while (c != EOF && isdigit(c)) {
        if (!overflow) {
            magnitude = magnitude * 10 + (c - '0');
            if (magnitude > (long long)INT_MAX + 1) overflow = 1;
        }
        c = fgetc(file);
    }
    if (c != EOF) ungetc(c, file);
    if (!negative && magnitude > INT_MAX) overflow = 1;
    if (overflow && strict) {
        fseek(file, numberStart, SEEK_SET);
        return READ_INT_NONE;
    }
    if (overflow) {
        *value = negative ? INT_MIN : INT_MAX;
        return READ_INT_OVERFLOW;
    }
    *value = negative ? (int)-magnitude : (int)magnitude;
    return READ_INT_OK;
}

int readInt(FILE *file, int *value) { return readIntFrom(file, value, 0); }

int readIntStrict(FILE *file, int *value) { return readIntFrom(file, value, 1); }
