// The level compiler.
#include <gtest/gtest.h>

#include "levelc.h"

TEST(Levelc, Placeholder) { SUCCEED(); }
