/*
 * Builds a resource library once per suite from a script of string tables and bitmap files. It
 * then checks how LoadLibraryA, LoadStringA and LoadBitmap read it: strings across 16-id blocks
 * and languages, UTF-8 text counted in characters and cut to a limit, bitmaps of each depth,
 * case-insensitive names, and lookup beside the program. The PE helpers find offsets in the built
 * bytes, so that single fields can be spoilt in copies given to LoadLibraryFromMemory. Each spoilt
 * copy must then give no library, or no wrong text. The suite's files live in a folder named by
 * process id, removed when the suite ends.
 */
#include <cctype>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "platform/base/Paths.h"
#include "platform/win/Resources.h"
#include "tests/support/Bytes.h"
#include "tests/support/FifoGuard.h"
#include "tests/support/ResourceDll.h"

namespace {

namespace fs = std::filesystem;

// Counts the bytes whose two top bits are not 10, that is, the code points: "Я" is two bytes and
// counts one, "𝄞" is four bytes and counts one.
int Characters(const std::string& utf8) {
    return int(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

TBitmap Picture(int width, int height, std::vector<uint32_t> pixels) {
    return TBitmap{width, height, std::move(pixels)};
}

// depth is the bits per pixel WriteBmpFile stores; topDown stores rows top first, and the expected
// pixels are the same either way.
struct BitmapCase {
    const char* name;
    int depth;
    bool topDown;
    TBitmap picture;
};

// Odd widths, so that rows end inside a byte and need padding.
const std::vector<BitmapCase>& BitmapCases() {
    // "two" holds two distinct values, "four" four and "six" six, so each picture fits the palette
    // or pixel format of the depths it is paired with.
    static const TBitmap two = Picture(5, 3, {0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000, 0xFFFFFF,
                                              0xFFFFFF, 0x000000, 0x000000, 0x000000, 0xFFFFFF,
                                              0x000000, 0x000000, 0xFFFFFF, 0x000000, 0x000000});
    static const TBitmap four = Picture(3, 2, {0xFF0000, 0x00FF00, 0x0000FF,
                                               0x123456, 0x0000FF, 0xFF0000});
    static const TBitmap six = Picture(3, 2, {0xFF0000, 0x00FF00, 0x0000FF,
                                              0x123456, 0xABCDEF, 0x010203});
    static const std::vector<BitmapCase> cases = {
        {"Mono1", 1, false, two},  {"Nibble4", 4, false, four}, {"Byte8", 8, false, four},
        {"Rgb24", 24, false, six}, {"Rgb32", 32, false, six},   {"TopDown8", 8, true, four},
        {"TopDown24", 24, true, six},
    };
    return cases;
}

struct BadBitmapCase {
    const char* name;
    int depth;
    size_t field;     // offset in the info header
    // How many bytes of value are written, lowest byte first.
    int width;
    uint32_t value;
};

const std::vector<BadBitmapCase>& BadBitmapCases() {
    static const std::vector<BadBitmapCase> cases = {
        {"SmallHeader", 24, 0, 4, 12},        {"ZeroWidth", 24, 4, 4, 0},
        {"NegativeWidth", 24, 4, 4, uint32_t(-3)}, {"HugeWidth", 24, 4, 4, 0x7FFFFFFF},
        {"ZeroHeight", 24, 8, 4, 0},          {"PixelsMissing", 24, 8, 4, 1000},
        {"TwoPlanes", 24, 12, 2, 2},          {"Depth16", 24, 14, 2, 16},
        {"RunLength", 8, 16, 4, 1},           {"PaletteTooBig", 8, 32, 4, 257},
        {"PalettePastEnd", 24, 32, 4, 0x40000000},
    };
    return cases;
}

// A BMP file of the depth with one header field spoilt.
void WriteBadBmpFile(const std::string& path, const BadBitmapCase& c) {
    WriteBmpFile(path, Picture(3, 2, {1, 2, 3, 4, 5, 6}), c.depth);
    std::vector<uint8_t> bytes = ReadBytes<std::vector<uint8_t>>(path);
    // The 14 skips the BMP file header, so field is an offset into the info header. For example,
    // NegativeWidth writes uint32_t(-3) across the four width bytes.
    for (int i = 0; i < c.width; ++i) bytes.at(14 + c.field + i) = uint8_t(c.value >> (8 * i));
    WriteBytes(path, bytes);
}

std::string StringsScript() {
    // Block k holds ids 16k to 16k+15. So 15 and 16 sit in different blocks, and 1000–1019 split
    // into 1000–1007 (block 62) and 1008–1019 (block 63). Id 2 is defined empty, 22 is a wide
    // string with a lone surrogate, 30 is 150 letters for the limit tests, and 31 carries quotes
    // and a backslash through RcQuote.
    std::string rc = "STRINGTABLE\nBEGIN\n"
                     "  1 \"One\"\n"
                     "  2 \"\"\n"
                     "  15 \"Fifteen\"\n"
                     "  16 \"Sixteen\"\n"
                     "  20 \"Пятнадцать şğİıŞĞ ёЁ №\"\n"
                     "  21 \"ключ 𝄞 end\"\n"
                     "  22 L\"bad\\xD800x\"\n"
                     "  30 \"" + Repeat("Я", 150) + "\"\n"
                     "  31 " + RcQuote("say \"hi\" C:\\dir") + "\n";
    for (int i = 0; i < 20; ++i) rc += "  " + std::to_string(1000 + i) + " \"Message " + std::to_string(i) + "\"\n";
    // The second table sits under another LANGUAGE statement, so id 50 exists only there. One
    // BITMAP per case follows, named like its file.
    rc += "END\n"
          "LANGUAGE 0x19, 0x01\n"
          "STRINGTABLE\nBEGIN\n  50 \"только русский\"\nEND\n";
    for (const BitmapCase& c : BitmapCases()) rc += std::string(c.name) + " BITMAP \"" + c.name + ".bmp\"\n";
    for (const BadBitmapCase& c : BadBitmapCases()) rc += std::string(c.name) + " BITMAP \"" + c.name + ".bmp\"\n";
    return rc;
}

class Resources : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id in the folder name keeps concurrent runs apart.
        Dir = std::string(BINARY_DIR) + "/test-data/win-" + std::to_string(getpid());
        fs::create_directories(Dir);
        for (const BitmapCase& c : BitmapCases())
            WriteBmpFile(Dir + "/" + c.name + ".bmp", c.picture, c.depth, c.topDown);
        for (const BadBitmapCase& c : BadBitmapCases()) WriteBadBmpFile(Dir + "/" + c.name + ".bmp", c);
        // Built holds the build's error text; SetUp asserts it is empty, so every test fails at
        // once if the library could not be built. Bytes keeps the file's contents for the tests
        // that spoil copies.
        Built = BuildResourceDll(StringsScript(), Dll());
        Bytes = ReadBytes<std::vector<uint8_t>>(Dll());
    }
    static void TearDownTestSuite() { fs::remove_all(Dir); }

    void SetUp() override {
        ASSERT_EQ(Built, "");
        // Each test loads its own handle, and TearDown frees it.
        Module = LoadLibraryA(Dll());
        ASSERT_NE(Module, nullptr);
    }
    void TearDown() override { FreeLibrary(Module); }

    static std::string Dll() { return Dir + "/lang.dll"; }

    static inline std::string Dir, Built;
    static inline std::vector<uint8_t> Bytes;
    HMODULE Module = nullptr;
};

TEST_F(Resources, StringsAcrossBlocksAndLanguages) {
    const struct {
        unsigned id;
        const char* text;
    } cases[] = {
        {1, "One"}, {15, "Fifteen"}, {16, "Sixteen"}, {31, "say \"hi\" C:\\dir"},
        {1000, "Message 0"}, {1007, "Message 7"}, {1008, "Message 8"}, {1019, "Message 19"},
        {50, "только русский"},
    };
    for (const auto& c : cases) {
        std::string text;
        // The return value counts characters, not bytes: "только русский" gives 14 although it
        // takes 27 bytes.
        EXPECT_EQ(LoadStringA(Module, c.id, text, 100), Characters(c.text)) << c.id;
        EXPECT_EQ(text, c.text) << c.id;
    }
}

TEST_F(Resources, AbsentAndEmptyStringsLoadNothing) {
    // These are id 0, ids never defined, id 2 (defined empty), id 17 (in the block of 16), and
    // 65537, whose low 16 bits give the existing id 1. Each must give 0 and leave the string empty
    // rather than "stale".
    for (unsigned id : {0u, 2u, 3u, 17u, 999u, 1020u, 5000u, 65535u, 65536u + 1}) {
        std::string text = "stale";
        EXPECT_EQ(LoadStringA(Module, id, text, 100), 0) << id;
        EXPECT_EQ(text, "") << id;
    }
    char buffer[8] = "stale";
    EXPECT_EQ(LoadStringA(Module, 2, buffer, 8), 0);
    EXPECT_STREQ(buffer, "");
}

TEST_F(Resources, NonAsciiTextArrivesAsUtf8CountedInCharacters) {
    const struct {
        unsigned id;
        const char* text;
        int characters;
    } cases[] = {
        {20, "Пятнадцать şğİıŞĞ ёЁ №", 22},
        {21, "ключ 𝄞 end", 10},
        {22, "bad\uFFFDx", 5},
    };
    // The four-byte "𝄞" counts as one character, giving 10 for id 21. Id 22's lone surrogate
    // arrives as one U+FFFD, giving 5.
    for (const auto& c : cases) {
        std::string text;
        EXPECT_EQ(LoadStringA(Module, c.id, text, 100), c.characters) << c.id;
        EXPECT_EQ(text, c.text) << c.id;
    }
}

TEST_F(Resources, LongStringsAreCutToTheLimitInCharacters) {
    std::string text;
    // For a std::string, the limit counts one place for a terminator: 100 gives 99 letters, 151
    // gives all 150, and a larger limit changes nothing.
    EXPECT_EQ(LoadStringA(Module, 30, text, 100), 99);
    EXPECT_EQ(text, Repeat("Я", 99));
    EXPECT_EQ(LoadStringA(Module, 30, text, 150), 149);
    EXPECT_EQ(LoadStringA(Module, 30, text, 151), 150);
    EXPECT_EQ(LoadStringA(Module, 30, text, 1000), 150);
    // Id 21 is cut after "𝄞": 4 letters, a space and the pair make 6.
    EXPECT_EQ(LoadStringA(Module, 21, text, 7), 6);           // the surrogate pair is one character
    EXPECT_EQ(text, "ключ 𝄞");
    // A limit of 1 leaves room only for the terminator, so nothing is loaded.
    EXPECT_EQ(LoadStringA(Module, 1, text, 1), 0);
    EXPECT_EQ(text, "");

    // A buffer of 100 bytes takes 49 two-byte letters: never a byte past its end.
    char buffer[100 + 1];
    std::memset(buffer, '#', sizeof buffer);
    // For a char buffer the limit is in bytes: 49 two-byte letters take 98 bytes plus the
    // terminator, and a 50th letter would need 101. The extra '#' byte shows that nothing is
    // written past the 100 given.
    EXPECT_EQ(LoadStringA(Module, 30, buffer, 100), 49);
    EXPECT_EQ(std::string(buffer), Repeat("Я", 49));
    EXPECT_EQ(buffer[100], '#');
    char wide[4 * 99 + 1];
    // 397 bytes hold all 150 letters: 300 bytes plus the terminator.
    EXPECT_EQ(LoadStringA(Module, 30, wide, sizeof wide), 150);
}

TEST_F(Resources, BitmapsOfEveryDepthDecodeTopRowFirst) {
    for (const BitmapCase& c : BitmapCases()) {
        const TBitmap bitmap = LoadBitmap(Module, c.name);
        EXPECT_EQ(bitmap.Width, c.picture.Width) << c.name;
        EXPECT_EQ(bitmap.Height, c.picture.Height) << c.name;
        EXPECT_EQ(bitmap.Pixels, c.picture.Pixels) << c.name;
    }
}

TEST_F(Resources, BitmapNamesIgnoreLetterCase) {
    // BitmapCases()[3] is Rgb24. "Rgb2" is only a prefix and finds nothing, and a null module
    // gives an empty bitmap.
    EXPECT_EQ(LoadBitmap(Module, "rgb24").Pixels, BitmapCases()[3].picture.Pixels);
    EXPECT_EQ(LoadBitmap(Module, "RGB24").Pixels, BitmapCases()[3].picture.Pixels);
    EXPECT_TRUE(LoadBitmap(Module, "Rgb2").Empty());
    EXPECT_TRUE(LoadBitmap(Module, "").Empty());
    EXPECT_TRUE(LoadBitmap(nullptr, "Rgb24").Empty());
}

TEST_F(Resources, LibrariesAreIndependentAndFreedOnce) {
    // The logo step loads and frees a library that is loaded already for the messages.
    HMODULE second = LoadLibraryA(Dll());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, Module);
    EXPECT_TRUE(FreeLibrary(second));
    EXPECT_FALSE(FreeLibrary(second));
    std::string text;
    EXPECT_EQ(LoadStringA(second, 1, text, 100), 0);
    EXPECT_TRUE(LoadBitmap(second, "Rgb24").Empty());
    EXPECT_EQ(LoadStringA(Module, 1, text, 100), 3);
    EXPECT_FALSE(FreeLibrary(nullptr));
}

TEST_F(Resources, BareNamesAreFoundBesideTheProgram) {
    // The process id makes the name of the copy beside the shared program unique.
    const std::string name = "reslib-test-" + std::to_string(getpid()) + ".dll";
    const std::string beside = ExtractFilePath(ApplicationExeName()) + name;
    fs::copy_file(Dll(), beside, fs::copy_options::overwrite_existing);
    HMODULE module = LoadLibraryA(name);
    // The copy is removed right after the load, yet the string read below is still expected.
    fs::remove(beside);
    ASSERT_NE(module, nullptr);
    std::string text;
    EXPECT_EQ(LoadStringA(module, 16, text, 100), 7);
    FreeLibrary(module);

    // A name copied in other letter case is still found.
    std::string upper = name;
    for (auto& ch : upper) ch = char(std::toupper((unsigned char)ch));
    fs::copy_file(Dll(), ExtractFilePath(ApplicationExeName()) + upper, fs::copy_options::overwrite_existing);
    // Looked up with the lower-case name while only the upper-case file exists.
    module = LoadLibraryA(name);
    fs::remove(ExtractFilePath(ApplicationExeName()) + upper);
    EXPECT_NE(module, nullptr);
    FreeLibrary(module);

    // Both copies are gone now, so the bare name finds nothing.
    EXPECT_EQ(LoadLibraryA(name), nullptr);
    {
        // A FIFO or a folder of that name is no library, and never waited on.
        TFifoGuard fifo(beside);
        EXPECT_EQ(LoadLibraryA(name), nullptr);
        EXPECT_FALSE(fifo.Done());
    }
    fs::create_directory(beside);
    EXPECT_EQ(LoadLibraryA(name), nullptr);
    fs::remove(beside);
    EXPECT_EQ(LoadLibraryA("lang.dll"), nullptr);              // not looked for in other folders
    EXPECT_EQ(LoadLibraryA(Dir + "/missing.dll"), nullptr);
    // A folder given by its full path is no library either.
    EXPECT_EQ(LoadLibraryA(Dir), nullptr);
    EXPECT_EQ(LoadLibraryA(""), nullptr);
}

// Offsets inside the built file, found the way a loader finds them.
uint32_t Get(const std::vector<uint8_t>& b, size_t at, int width) {
    uint32_t v = 0;
    for (int i = width - 1; i >= 0; --i) v = v << 8 | b.at(at + i);
    return v;
}
// The DOS header stores the PE header's file offset at 0x3C.
size_t Pe(const std::vector<uint8_t>& b) { return Get(b, 0x3C, 4); }
size_t SectionOfResources(const std::vector<uint8_t>& b) {
    // The section table follows the 4-byte signature, the 20-byte file header, and the optional
    // header, whose size is at Pe+20. The section count is at Pe+6, and each 40-byte section
    // header begins with its name.
    const size_t table = Pe(b) + 24 + Get(b, Pe(b) + 20, 2);
    for (size_t i = 0; i < Get(b, Pe(b) + 6, 2); ++i)
        if (std::memcmp(&b.at(table + 40 * i), ".rsrc", 5) == 0) return table + 40 * i;
    throw std::runtime_error("no .rsrc");
}
// Offset 20 of a section header is where its raw data starts in the file; the resource root
// directory opens the .rsrc data.
size_t Root(const std::vector<uint8_t>& b) { return Get(b, SectionOfResources(b) + 20, 4); }
// The data entry of the first name and language under root entry n (0: bitmaps, 1: strings).
size_t DataEntry(const std::vector<uint8_t>& b, int n) {
    const size_t root = Root(b);
    // A directory is a 16-byte header followed by 8-byte entries, whose second half is an offset
    // from the root; the top bit marks a subdirectory and is masked off. The loop then follows the
    // first entry of the name and language levels, ending at a data entry.
    size_t dir = Get(b, root + 16 + 8 * n + 4, 4) & 0x7FFFFFFF;
    for (int level = 0; level < 2; ++level) dir = Get(b, root + dir + 16 + 4, 4) & 0x7FFFFFFF;
    return root + dir;
}
size_t FileOffsetOfData(const std::vector<uint8_t>& b, size_t dataEntry) {
    const size_t section = SectionOfResources(b);
    // A data entry starts with the data's address in memory. Subtracting the section's address
    // (offset 12 of its header) and adding its raw-data start (offset 20) turns it into a file
    // offset.
    return Get(b, dataEntry, 4) - Get(b, section + 12, 4) + Get(b, section + 20, 4);
}

TEST_F(Resources, BadOffsetsLoadAsNoLibrary) {
    const struct {
        const char* what;
        std::function<size_t(const std::vector<uint8_t>&)> at;
        int width;
        uint32_t value;
    } cases[] = {
        {"PE header far outside", [](auto&) { return 0x3C; }, 4, 0xFFFFFFF0},
        {"PE signature", [](auto& b) { return Pe(b); }, 4, 0x00004551},
        {"optional header kind", [](auto& b) { return Pe(b) + 24; }, 2, 0x0107},
        {"section table past the end", [](auto& b) { return Pe(b) + 6; }, 2, 0xFFFF},
        {"resource table outside every section", [](auto& b) { return Pe(b) + 24 + 96 + 16; }, 4, 0x7FFF0000},
        {"root entry count", [](auto& b) { return Root(b) + 14; }, 2, 0xFFFF},
        {"type directory offset", [](auto& b) { return Root(b) + 20; }, 4, 0xFFFFFFF0},
        {"string data address", [](auto& b) { return DataEntry(b, 1); }, 4, 0xFFFFFF00},
        {"string data size", [](auto& b) { return DataEntry(b, 1) + 4; }, 4, 0x7FFFFFFF},
        {"string length past its block", [](auto& b) { return FileOffsetOfData(b, DataEntry(b, 1)); }, 2, 0xFFFF},
        {"bitmap data address", [](auto& b) { return DataEntry(b, 0); }, 4, 0x10},
    };
    // Each case spoils one field in a fresh copy of Bytes, lowest byte first, and the loader must
    // return no library.
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = Bytes;
        const size_t at = c.at(bytes);
        for (int i = 0; i < c.width; ++i) bytes.at(at + i) = uint8_t(c.value >> (8 * i));
        EXPECT_EQ(LoadLibraryFromMemory(bytes), nullptr) << c.what;
    }
}

TEST_F(Resources, ALoopInTheDirectoryTreeEnds) {
    // The string type's directory points back at the root.
    std::vector<uint8_t> bytes = Bytes;
    // 16 + 8 skips the header and the first root entry (bitmaps), and + 4 reaches the offset field
    // of the strings entry. Writing 0x80000000 there marks a subdirectory at offset 0, which is
    // the root itself.
    const size_t at = Root(bytes) + 16 + 8 + 4;
    for (int i = 0; i < 4; ++i) bytes.at(at + i) = i == 3 ? 0x80 : 0;
    // Whether or not a module comes back, both strings must give 0 and each lookup must return.
    HMODULE module = LoadLibraryFromMemory(bytes);
    std::string text;
    EXPECT_EQ(LoadStringA(module, 1, text, 100), 0);
    EXPECT_EQ(LoadStringA(module, 16, text, 100), 0);
    FreeLibrary(module);
}

TEST_F(Resources, TruncatedFilesNeverGiveWrongTexts) {
    const size_t root = Root(Bytes);
    // Sizes run in steps of 7 from 0. A file ending at or before the resource root must give no
    // library. Longer ones may load, but any text or bitmap they give must be the right one.
    for (size_t size = 0; size < Bytes.size(); size += 7) {
        HMODULE module = LoadLibraryFromMemory(std::vector<uint8_t>(Bytes.begin(), Bytes.begin() + size));
        if (size <= root) {
            EXPECT_EQ(module, nullptr) << size;
        }
        std::string text;
        if (LoadStringA(module, 1000, text, 100) != 0) {
            EXPECT_EQ(text, "Message 0") << size;
        }
        const TBitmap bitmap = LoadBitmap(module, "Rgb32");
        if (!bitmap.Empty()) {
            EXPECT_EQ(bitmap.Pixels, BitmapCases()[4].picture.Pixels) << size;
        }
        FreeLibrary(module);
    }
}

TEST_F(Resources, GarbageLoadsAsNoLibrary) {
    // The fixed seed gives the same noise on every run.
    std::mt19937 random(47);
    std::vector<uint8_t> noise(4096);
    for (uint8_t& b : noise) b = uint8_t(random());
    // The first 0x40 bytes are the DOS header alone, with no PE header after it.
    std::vector<uint8_t> headerOnly(Bytes.begin(), Bytes.begin() + 0x40);
    const std::vector<std::vector<uint8_t>> files = {
        {}, {'M', 'Z'}, noise, headerOnly, std::vector<uint8_t>(Bytes.size(), 0),
    };
    for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(LoadLibraryFromMemory(files[i]), nullptr) << i;

    WriteBytes(Dir + "/noise.dll", noise);
    EXPECT_EQ(LoadLibraryA(Dir + "/noise.dll"), nullptr);
}

TEST_F(Resources, BitmapsWithBadHeadersAreEmpty) {
    // Loading an intact bitmap from the same library shows that the empty results come from the
    // spoilt headers.
    for (const BadBitmapCase& c : BadBitmapCases()) EXPECT_TRUE(LoadBitmap(Module, c.name).Empty()) << c.name;
    EXPECT_FALSE(LoadBitmap(Module, "Rgb24").Empty());
}

}  // namespace
