/*
 * Checks that SafeFormat fills printf-style conversions only from the typed arguments it is given,
 * and copies anything it cannot fill through as literal text, including %n, %p, star widths and an
 * oversized width.
 */
#include <gtest/gtest.h>

#include "common/SafeFormat.h"

namespace {

struct Case {
    const char* format;
    std::vector<FormatArg> args;
    const char* expected;
};

TEST(SafeFormat, SubstitutesOnlyWhatTheCallerSupplies) {
    // A conversion whose kind does not match the next argument stays as text without using it, so
    // in "%s then %d" the 5 still reaches %d; the l modifier is accepted and %% prints one percent
    // sign.
    const Case cases[] = {
        {"Порт COM%d не открыт", {int64_t(10)}, "Порт COM10 не открыт"},
        {"Попытка %i из 10", {int64_t(3)}, "Попытка 3 из 10"},
        {"%s: %s", {std::string("a"), std::string("b")}, "a: b"},
        {"100%% [%3d] [%-3d] [%03d] [%x]", {int64_t(7), int64_t(7), int64_t(7), int64_t(255)},
         "100% [  7] [7  ] [007] [ff]"},
        // More conversions than arguments, or of another kind: shown as text, nothing read.
        {"%d %d %s %n %p", {int64_t(1)}, "1 %d %s %n %p"},
        {"%s then %d", {int64_t(5)}, "%s then 5"},
        {"%d", {std::string("x")}, "%d"},
        {"trailing %", {}, "trailing %"},
        {"%*d %.*s", {int64_t(4), int64_t(5)}, "%*d %.*s"},
        {"%99999999d", {int64_t(1)}, "%99999999d"},
        {"%ld", {int64_t(-5)}, "-5"},
    };
    for (const auto& c : cases) EXPECT_EQ(SafeFormat(c.format, c.args), c.expected) << c.format;
}

}  // namespace
