/*
 * Tests the settings and text file classes against real files, each test in a fresh temporary
 * folder from TTempFolder. Write creates a file there and returns its path, Path only builds a
 * path, and ReadBytes reads a file back byte for byte. TFifoGuard makes a named pipe, and the
 * tests take its Done() turning true as a sign that a read or load waited on the pipe. The
 * registry tests point XDG_CONFIG_HOME at the folder and unset it at the end, so the store lands
 * beside the other files.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/vcl/IniFiles.h"
#include "platform/vcl/SysUtils.h"
#include "tests/support/FifoGuard.h"
#include "tests/support/TempFolder.h"

namespace {

// Each test in a folder of its own.
struct IniFiles : ::testing::Test, TTempFolder {
    // Every test gets its own folder under the "ini" prefix, so files written by one test are
    // never seen by another.
    IniFiles() : TTempFolder("ini") {}
};

// Section and key names match without regard to case. A line starting with ';' is skipped. Blanks
// around a key and its value are trimmed, so " default = English " reads as "English". A missing
// key, or a file that does not exist, gives back the default.
TEST_F(IniFiles, ReadsWithTheProfileRules) {
    TIniFile ini(Write("a.INI", "; note\r\n[lang]\r\n default = English \r\n[Other]\r\nDefault=Russian\r\n"));
    EXPECT_EQ(ini.ReadString("Lang", "Default", "Error"), "English");
    EXPECT_EQ(ini.ReadString("Other", "DEFAULT", "Error"), "Russian");
    EXPECT_EQ(ini.ReadString("Lang", "Missing", "Error"), "Error");
    EXPECT_EQ(TIniFile(Path("none.INI")).ReadString("Lang", "Default", "Error"), "Error");
}

// Each write goes straight to the file. A key that exists is rewritten in place, spelled as the
// write spells it ("default"), while the section header "[Lang]" and the comment line stay. A new
// key goes to the end of its section, and a new section goes at the end after a blank line, all
// with CRLF.
TEST_F(IniFiles, WritesThroughKeepingOtherLines) {
    auto path = Write("b.INI", "[Lang]\r\nDefault=English\r\n; keep\r\n[Port]\r\nX=1\r\n");
    TIniFile ini(path);
    ini.WriteString("lang", "default", "Turkish");
    ini.WriteInteger("Port", "PortNumber", 9);
    ini.WriteString("New", "Key", "v");
    EXPECT_EQ(ReadBytes(path), "[Lang]\r\ndefault=Turkish\r\n; keep\r\n[Port]\r\nX=1\r\nPortNumber=9\r\n\r\n[New]\r\nKey=v\r\n");
    EXPECT_EQ(ini.ReadInteger("Port", "PortNumber", 0), 9);
}

TEST_F(IniFiles, RegistryKeysLiveUnderTheUsersConfigFolder) {
    setenv("XDG_CONFIG_HOME", Dir.c_str(), 1);
    // Backslashes become folders under registry/HKEY_CURRENT_USER and ".ini" is added. In the
    // second call both ".." parts are dropped, so "Software\..\..\x" stays at Software/x.
    EXPECT_EQ(RegistryFilePath("Software\\Reprog"), Dir.string() + "/registry/HKEY_CURRENT_USER/Software/Reprog.ini");
    EXPECT_EQ(RegistryFilePath("Software\\..\\..\\x"), Dir.string() + "/registry/HKEY_CURRENT_USER/Software/x.ini");
    TRegistryIniFile reg("Software\\Reprog");
    EXPECT_EQ(reg.ReadString("Port", "PortNumber", "0"), "0");
    reg.WriteString("Port", "PortNumber", "3");
    // A new object reads "3" back, so the write reached the file and was not only held in the
    // first object.
    EXPECT_EQ(TRegistryIniFile("Software\\Reprog").ReadString("Port", "PortNumber", "0"), "3");
    unsetenv("XDG_CONFIG_HOME");
}

// Settings files that are not what they claim: they read as missing without blocking, and a write
// raises the class library's error and leaves them as they are.
TEST_F(IniFiles, WhatIsNotASmallRegularFileReadsAsMissingAndIsNeverWritten) {
    TFifoGuard fifo(Path("fifo.INI"));
    std::filesystem::create_directory(Dir / "folder.INI");
    // The header "[Lang]\r\nDefault=English\r\n" is 25 bytes, followed by 2 << 20 (2097152)
    // semicolons, so the file is too large even though its first key is valid.
    const std::string big = Write("big.INI", "[Lang]\r\nDefault=English\r\n" + std::string(2 << 20, ';'));
    // For each of the three, the default comes back for both a string and an integer, and a write
    // throws EFCreateError instead of creating or replacing anything.
    for (const std::string& path : {fifo.Path(), Path("folder.INI"), big}) {
        SCOPED_TRACE(path);
        TIniFile ini(path);
        EXPECT_EQ(ini.ReadString("Lang", "Default", "Error"), "Error");
        EXPECT_EQ(ini.ReadInteger("Port", "PortNumber", 7), 7);
        EXPECT_THROW(ini.WriteString("Lang", "Default", "Russian"), EFCreateError);
    }
    EXPECT_FALSE(fifo.Done()) << "a read waited on the FIFO";
    EXPECT_TRUE(std::filesystem::is_fifo(fifo.Path()));
    EXPECT_TRUE(std::filesystem::is_empty(Dir / "folder.INI"));
    EXPECT_EQ(std::filesystem::file_size(big), 25u + (2u << 20));
    // Exactly three entries remain (the pipe, the folder and the large file), so a refused write
    // leaves no temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), std::filesystem::directory_iterator()), 3);
}

TEST_F(IniFiles, TheRegistryStoreInAFifosPlaceReadsAsEmptyAndKeepsIt) {
    setenv("XDG_CONFIG_HOME", Dir.c_str(), 1);
    // Makes the parent folders so that the pipe can sit exactly where the registry key's file
    // would be.
    std::filesystem::create_directories(Dir / "registry/HKEY_CURRENT_USER/Software");
    {
        TFifoGuard fifo(RegistryFilePath("Software\\Reprog"));
        TRegistryIniFile reg("Software\\Reprog");
        EXPECT_EQ(reg.ReadString("Port", "PortNumber", "0"), "0");
        EXPECT_THROW(reg.WriteInteger("Port", "PortNumber", 3), EFCreateError);
        EXPECT_FALSE(fifo.Done()) << "a read waited on the FIFO";
        EXPECT_TRUE(std::filesystem::is_fifo(fifo.Path()));
    }
    unsetenv("XDG_CONFIG_HOME");
}

// A string list's file: only a regular file is read, only as far as the lines asked for, and a
// save never replaces what is not a regular file.
TEST_F(IniFiles, StringListsReadAndWriteOnlyRegularFiles) {
    TStringList lines;
    const std::string text = Write("lines.txt", "1\r\n2\n3\r4\r\n");
    // The second argument caps the load at two lines. The file's CRLF, LF and CR endings each
    // split a line, which gives four lines when there is no cap.
    lines.LoadFromFile(text, 2);
    EXPECT_EQ(lines.Items(), (std::vector<std::string>{"1", "2"}));
    lines.LoadFromFile(text);
    EXPECT_EQ(lines.Items(), (std::vector<std::string>{"1", "2", "3", "4"}));

    TFifoGuard fifo(Path("fifo.txt"));
    std::filesystem::create_directory(Dir / "folder.txt");
    // One byte over MaxLoadBytes, the smallest size that must be refused.
    const std::string big = Write("big.txt", std::string(TStrings::MaxLoadBytes + 1, 'x'));
    struct Case { std::string path, error; } cases[] = {
        {fifo.Path(), "Cannot open file \"" + fifo.Path() + "\". Not a regular file"},
        {Path("folder.txt"), "Cannot open file \"" + Path("folder.txt") + "\". Not a regular file"},
        {big, "Cannot open file \"" + big + "\". File too large"},
        {Path("none.txt"), "Cannot open file \"" + Path("none.txt") + "\""},
    };
    for (const Case& c : cases) {
        try {
            lines.LoadFromFile(c.path);
            ADD_FAILURE() << c.path << " loaded";
        } catch (const EFOpenError& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
        // A failed load leaves the list as it was, still holding the four lines loaded before.
        EXPECT_EQ(lines.Count(), 4) << c.path;
    }
    EXPECT_FALSE(fifo.Done()) << "a load waited on the FIFO";

    EXPECT_THROW(lines.SaveToFile(fifo.Path()), EFCreateError);
    EXPECT_THROW(lines.SaveToFile(Path("folder.txt")), EFCreateError);
    EXPECT_TRUE(std::filesystem::is_fifo(fifo.Path()));
    EXPECT_TRUE(std::filesystem::is_empty(Dir / "folder.txt"));
    // A regular file is rewritten with CRLF after every line, whatever endings it had before.
    lines.SaveToFile(text);
    EXPECT_EQ(ReadBytes(text), "1\r\n2\r\n3\r\n4\r\n");
    // Four entries: lines.txt, the pipe, the folder and big.txt. The refused saves created nothing
    // else.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), std::filesystem::directory_iterator()), 4);
}

}  // namespace
