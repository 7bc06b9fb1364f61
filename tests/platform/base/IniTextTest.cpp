#include "platform/base/IniText.h"

#include <gtest/gtest.h>

namespace {

TEST(IniText, ValuesFollowTheProfileRules) {
    const TIniText ini(
        "; [Lang]\r\nDefault=commented section\r\n"
        "[ lang ]\r\n  DEFAULT =  English  \r\n;Port=1\r\n"
        "[Port]\nPortNumber=\"3\"\nQuoted=' x '\nOdd=\"5\n[Lang]\nDefault=second\nOther=later\r\n"
        "[Ports]\r\nCOM1=/dev/ttyUSB0\r\nnoequals\r\n=empty\r\n[Empty]\r\nKey=\r\n");
    struct Case { const char* section; const char* ident; const char* value; } cases[] = {
        {"Lang", "Default", "English"},       // names without regard to case and blanks
        {"Lang", "Other", "later"},           // a key of a later section of the same name
        {"Lang", "Port", "fallback"},         // a comment is no key
        {"Port", "PortNumber", "3"},          // quotes taken off
        {"Port", "Quoted", " x "},
        {"Port", "Odd", "\"5"},               // unmatched quotes stay
        {"Ports", "COM1", "/dev/ttyUSB0"},
        {"Ports", "noequals", "fallback"},
        {"Empty", "Key", ""},
        {"None", "Key", "fallback"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.Value(c.section, c.ident, "fallback"), c.value) << c.section << "/" << c.ident;
    EXPECT_EQ(TIniText("").Value("Lang", "Default", "Error"), "Error");
}

TEST(IniText, SetValueReplacesAddsOrAppendsASection) {
    TIniText ini("[Lang]\r\nDefault=English\r\n\r\n; note\r\n[Port]\nX=1\n\n[Port]\nY=2\n");
    ini.SetValue("LANG", "default", "Turkish");      // replaced in place, under its new name
    ini.SetValue("Port", "Y", "3");                   // only the first section of a name is written
    ini.SetValue("New", "Key", "v");
    EXPECT_EQ(ini.Text(),
              "[Lang]\r\ndefault=Turkish\r\n\r\n; note\r\n[Port]\r\nX=1\r\nY=3\r\n\r\n[Port]\r\nY=2\r\n\r\n"
              "[New]\r\nKey=v\r\n");
    EXPECT_EQ(ini.Value("Port", "Y", ""), "3");

    TIniText empty;
    empty.SetValue("Port", "PortNumber", "0");
    EXPECT_EQ(empty.Text(), "[Port]\r\nPortNumber=0\r\n");
}

}  // namespace
