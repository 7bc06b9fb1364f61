/*
 * Checks conversion between UTF-8 and code page 1251, and from UTF-16 to UTF-8. Letters must
 * convert both ways, and every non-zero byte must survive a round trip. Each character or invalid
 * UTF-8 sequence that 1251 cannot hold must become '?'. In UTF-16, a valid surrogate pair must
 * form one character, while each unpaired surrogate becomes U+FFFD.
 */
#include <gtest/gtest.h>

#include "platform/win/CodePage.h"

namespace {

TEST(CodePage, Cp1251LettersBothWays) {
    const struct {
        const char* utf8;
        const char* cp1251;
    } cases[] = {
        {"А", "\xC0"}, {"я", "\xFF"}, {"Ё", "\xA8"}, {"ё", "\xB8"}, {"№", "\xB9"}, {"€", "\x88"},
        {"Привет, мир!", "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0!"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251) << c.utf8;
        EXPECT_EQ(Cp1251ToUtf8(c.cp1251), c.utf8) << c.utf8;
    }
}

TEST(CodePage, WhatCp1251CannotHoldBecomesQuestionMark) {
    // There is one '?' per character, not per UTF-8 byte: the two-byte "ş" gives a single '?'.
    EXPECT_EQ(Utf8ToCp1251("şğ ı"), "?? ?");
    EXPECT_EQ(Utf8ToCp1251("a\xFF\xC3z"), "a??z");          // bytes that are not UTF-8
    EXPECT_EQ(Utf8ToCp1251("\xC0\x80"), "??");              // overlong form of NUL
    EXPECT_EQ(Utf8ToCp1251("\xED\xA0\x80"), "???");         // an encoded surrogate
}

TEST(CodePage, EveryCp1251ByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += char(b);
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
}

TEST(CodePage, Utf16PairsJoinAndBrokenOnesBecomeReplacement) {
    const struct {
        std::u16string units;
        const char* utf8;
    } cases[] = {
        {u"Şimdi ёж", "Şimdi ёж"},
        {{0xD834, 0xDD1E}, "𝄞"},
        {{u'a', 0xD834}, "a\uFFFD"},
        {{0xDD1E, 0xD834, u'b'}, "\uFFFD\uFFFDb"},
        {{0xD834, u'c', 0xDD1E}, "\uFFFDc\uFFFD"},
    };
    // A high surrogate followed by anything other than a low one gives U+FFFD, and the next unit
    // is kept. For example, {0xD834, 'c', 0xDD1E} gives U+FFFD, "c", U+FFFD.
    for (const auto& c : cases) EXPECT_EQ(Utf16ToUtf8(c.units.data(), c.units.size()), c.utf8) << c.utf8;
}

}  // namespace
