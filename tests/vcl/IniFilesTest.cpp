/*
 * Tests the ini-file and registry-file classes against real files in a temporary folder made for
 * each test in SetUp and removed in TearDown. Write and Read move bytes unchanged, so the tests
 * can build and compare exact file text, CR LF line ends included. Reading matches section and key
 * names without regard to case, trims spaces around values, skips comment lines and falls back to
 * the default. Writing changes the file in place and keeps every other line. Registry keys become
 * files under XDG_CONFIG_HOME.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/vcl/IniFiles.h"

namespace {

struct IniFiles : ::testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        // The process id and the test name both go into the folder name, so parallel runs and
        // separate tests never share files.
        dir = std::filesystem::temp_directory_path() / ("ini-" + std::to_string(::getpid()) + "-" +
                                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& text) {
        auto p = (dir / name).string();
        // The temporary stream is flushed and closed at the end of this statement, before the path
        // is returned, so the file is complete when the test opens it.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    static std::string Read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(IniFiles, ReadsWithTheProfileRules) {
    // "[lang]" matches "Lang" and " default = English " gives "English": the spaces around both
    // key and value are trimmed. The leading "; note" line is never read as a key.
    TIniFile ini(Write("a.INI", "; note\r\n[lang]\r\n default = English \r\n[Other]\r\nDefault=Russian\r\n"));
    EXPECT_EQ(ini.ReadString("Lang", "Default", "Error"), "English");
    EXPECT_EQ(ini.ReadString("Other", "DEFAULT", "Error"), "Russian");
    EXPECT_EQ(ini.ReadString("Lang", "Missing", "Error"), "Error");
    // A file that does not exist behaves like an empty one: every read returns its default.
    EXPECT_EQ(TIniFile((dir / "none.INI").string()).ReadString("Lang", "Default", "Error"), "Error");
}

TEST_F(IniFiles, WritesThroughKeepingOtherLines) {
    auto path = Write("b.INI", "[Lang]\r\nDefault=English\r\n; keep\r\n[Port]\r\nX=1\r\n");
    TIniFile ini(path);
    ini.WriteString("lang", "default", "Turkish");
    ini.WriteInteger("Port", "PortNumber", 9);
    ini.WriteString("New", "Key", "v");
    // The changed line takes the key name exactly as written ("default"). A new key goes at the
    // end of its existing section, and a new section follows a blank line.
    EXPECT_EQ(Read(path), "[Lang]\r\ndefault=Turkish\r\n; keep\r\n[Port]\r\nX=1\r\nPortNumber=9\r\n\r\n[New]\r\nKey=v\r\n");
    EXPECT_EQ(ini.ReadInteger("Port", "PortNumber", 0), 9);
}

TEST_F(IniFiles, RegistryKeysLiveUnderTheUsersConfigFolder) {
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    EXPECT_EQ(RegistryFilePath("Software\\Reprog"), dir.string() + "/registry/HKEY_CURRENT_USER/Software/Reprog.ini");
    // The ".." parts are dropped rather than followed, so the file stays under Software.
    EXPECT_EQ(RegistryFilePath("Software\\..\\..\\x"), dir.string() + "/registry/HKEY_CURRENT_USER/Software/x.ini");
    TRegistryIniFile reg("Software\\Reprog");
    EXPECT_EQ(reg.ReadString("Port", "PortNumber", "0"), "0");
    reg.WriteString("Port", "PortNumber", "3");
    // A fresh object reads "3", which shows that WriteString reached the file at once.
    EXPECT_EQ(TRegistryIniFile("Software\\Reprog").ReadString("Port", "PortNumber", "0"), "3");
    unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
