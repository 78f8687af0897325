// Bounded token and integer readers: every token has a width limit, every integer a range.
#include "shell/tokens.h"

#include <climits>

// The readers below take characters straight from the stdio buffer (the game reads its files
// from one thread), and class them as the C locale does, which the game never changes.
static inline int nextChar(FILE *file) { return getc_unlocked(file); }
static inline int isSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
static inline int isDigit(int c) { return c >= '0' && c <= '9'; }

int readToken(FILE *file, char *buffer, int size) {
    int c;
    do { c = nextChar(file); } while (c != EOF && isSpace(c));
    int length = 0;
    while (c != EOF && !isSpace(c)) {
        if (length < size - 1) buffer[length++] = (char)c;
        c = nextChar(file);
    }
    if (c != EOF) ungetc(c, file);
    if (size > 0) buffer[length < size ? length : size - 1] = '\0';
    return length > 0;
}

// Steps back over the n characters just read, for the rare token that turns out not to be a
// number after more than one character: one pushback is all the C library promises.
static void stepBack(FILE *file, long n) { fseek(file, -n, SEEK_CUR); }

// Reads character by character from the stdio buffer: no system call per number (asking the
// stream for its position would cost one every time).
static int readIntFrom(FILE *file, int *value, int strict) {
    int c;
    do { c = nextChar(file); } while (c != EOF && isSpace(c));
    if (c == EOF) return READ_INT_NONE;
    long consumed = 1;  // characters of this token read so far
    int negative = 0;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = nextChar(file);
        if (c != EOF) consumed++;
    }
    // A token that turns out not to be a number is left in the stream.
    if (c == EOF || !isDigit(c)) {
        if (consumed == 1 && c != EOF) ungetc(c, file);
        else stepBack(file, consumed);
        return READ_INT_NONE;
    }
    long long magnitude = 0;
    int overflow = 0;
    while (c != EOF && isDigit(c)) {
        if (!overflow) {
            magnitude = magnitude * 10 + (c - '0');
            if (magnitude > (long long)INT_MAX + 1) overflow = 1;
        }
        c = nextChar(file);
        if (c != EOF) consumed++;
    }
    if (c != EOF) {
        ungetc(c, file);
        consumed--;
    }
    if (!negative && magnitude > INT_MAX) overflow = 1;
    if (overflow && strict) {
        stepBack(file, consumed);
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
