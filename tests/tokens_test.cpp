// The bounded token reader and the checked integer reader shared by every text file.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "shell/tokens.h"

namespace {

// Writes the text to an anonymous temporary file and rewinds it, so the first read starts at the
// text's first byte; each test closes the file itself.
FILE *fileWith(const std::string &text) {
    FILE *file = tmpfile();
    fputs(text.c_str(), file);
    rewind(file);
    return file;
}

// A 5-byte buffer holds four characters and the terminator, so "abcdefgh" comes back as "abcd".
// The cut-off "efgh" must still be consumed, or the second read would return it instead of "next".
// At end of input the reader returns 0 and leaves an empty string.
TEST(ReadToken, CutsLongTokensButConsumesThemWhole) {
    FILE *file = fileWith("  abcdefgh\tnext");
    char buffer[5];
    ASSERT_EQ(readToken(file, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "abcd");
    ASSERT_EQ(readToken(file, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "next");
    EXPECT_EQ(readToken(file, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    fclose(file);
}

// One reader case. Strict picks readIntStrict over readInt; result and value are what the call
// must return and store, with 7 meaning the stored value was left alone.
struct IntCase {
    const char *name;
    const char *text;
    int strict;
    int result;
    int value;
    const char *rest;  // the next token after the read
};

class ReadIntCases : public ::testing::TestWithParam<IntCase> {};

// The value starts at 7, so cases that expect 7 prove the reader did not write. The token read
// afterwards shows what was consumed. For example, "SignThenLetters" leaves "-abc", so a lone sign
// is given back. "OverMax" stores INT_MAX but eats the digits, while "StrictOverMax" leaves
// "2147483648" unread.
TEST_P(ReadIntCases, BehavesLikePercentDWithoutOverflow) {
    const IntCase &c = GetParam();
    FILE *file = fileWith(c.text);
    int value = 7;
    EXPECT_EQ(c.strict ? readIntStrict(file, &value) : readInt(file, &value), c.result);
    EXPECT_EQ(value, c.value);
    char rest[64];
    readToken(file, rest, sizeof rest);
    EXPECT_STREQ(rest, c.rest);
    fclose(file);
}

// The last argument names each instantiated case after its name field, so failures report "Plain",
// "OverMax" and the like.
INSTANTIATE_TEST_SUITE_P(Cases, ReadIntCases, ::testing::Values(
    IntCase{"Plain", " 42 end", 0, READ_INT_OK, 42, "end"},
    IntCase{"Negative", "-17 end", 0, READ_INT_OK, -17, "end"},
    IntCase{"Plus", "+5 end", 0, READ_INT_OK, 5, "end"},
    IntCase{"DigitsThenLetters", "12abc", 0, READ_INT_OK, 12, "abc"},
    IntCase{"Letters", "abc", 0, READ_INT_NONE, 7, "abc"},
    IntCase{"SignThenLetters", "-abc", 0, READ_INT_NONE, 7, "-abc"},
    IntCase{"EndOfFile", "", 0, READ_INT_NONE, 7, ""},
    IntCase{"SignAtEnd", "  -", 0, READ_INT_NONE, 7, "-"},
    IntCase{"SignThenBlank", "- 5", 0, READ_INT_NONE, 7, "-"},
    IntCase{"Max", "2147483647 end", 0, READ_INT_OK, INT_MAX, "end"},
    IntCase{"Min", "-2147483648 end", 0, READ_INT_OK, INT_MIN, "end"},
    IntCase{"OverMax", "2147483648 end", 0, READ_INT_OVERFLOW, INT_MAX, "end"},
    IntCase{"FarUnderMin", "-99999999999999999999 end", 0, READ_INT_OVERFLOW, INT_MIN, "end"},
    IntCase{"StrictOverMax", "2147483648 end", 1, READ_INT_NONE, 7, "2147483648"},
    IntCase{"StrictMax", "2147483647 end", 1, READ_INT_OK, INT_MAX, "end"}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
