#include "platform/win/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/base/Files.h"
#include "platform/base/Paths.h"
#include "platform/win/CodePage.h"

namespace {

constexpr uint64_t MaxFileSize = 64u << 20;
// UTF-16 units of resource names decoded at load. Far above any language library; it keeps a
// crafted file whose many entries share one huge name from costing unbounded time.
constexpr uint64_t MaxNameUnits = 16u << 20;
constexpr int MaxBitmapSide = 32768;
constexpr int64_t MaxBitmapPixels = 16 << 20;

struct Malformed {};

// Little-endian reads that refuse anything outside the bytes they were given.
class TReader {
public:
    TReader(const uint8_t* data, size_t size) : FData(data), FSize(size) {}
    bool Has(uint64_t offset, uint64_t length) const { return offset <= FSize && length <= FSize - offset; }
    void Need(uint64_t offset, uint64_t length) const {
        if (!Has(offset, length)) throw Malformed{};
    }
    uint16_t U16(uint64_t offset) const {
        Need(offset, 2);
        return uint16_t(FData[offset] | FData[offset + 1] << 8);
    }
    uint32_t U32(uint64_t offset) const { return U16(offset) | uint32_t(U16(offset + 2)) << 16; }
    uint8_t U8(uint64_t offset) const {
        Need(offset, 1);
        return FData[offset];
    }
    // Appends the first maxChars characters of the count UTF-16 units at offset to out, as UTF-8;
    // the result is the number of characters appended.
    size_t Utf16(uint64_t offset, uint64_t count, std::string& out, size_t maxChars = SIZE_MAX) const {
        Need(offset, count * 2);
        // No character takes more than two units.
        const size_t needed = size_t(maxChars >= count ? count : std::min<uint64_t>(count, 2ull * maxChars));
        std::u16string units(needed, u'\0');
        const uint8_t* at = FData + offset;
        for (size_t i = 0; i < needed; ++i) units[i] = char16_t(at[2 * i] | at[2 * i + 1] << 8);
        return AppendUtf16(out, units.data(), needed, maxChars);
    }
    size_t Size() const { return FSize; }

private:
    const uint8_t* FData;
    size_t FSize;
};

// Resource names are compared upper-cased, as the resource compiler stores them.
char32_t UpperChar(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 0x20;
    if (c < 0x80) return c;
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x430 && c <= 0x44F)) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    if (c == 0xFF) return 0x178;
    if (c == 0x131) return 'I';
    if (((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) && c % 2 == 1) return c - 1;
    if (((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) && c % 2 == 0) return c - 1;
    return c;
}

std::string UpperName(const std::string& name) {
    std::string out;
    for (size_t pos = 0; pos < name.size();) AppendUtf8(out, UpperChar(NextUtf8(name, pos)));
    return out;
}

struct TSection {
    uint32_t Address = 0;
    uint64_t FileOffset = 0;
    uint64_t FileSize = 0;   // of its data present in the file
};

struct TEntry {
    bool Named = false;
    uint32_t Id = 0;          // the id, or for a named entry the offset of its name
    bool Directory = false;
    uint32_t Offset = 0;      // of the subdirectory or the data entry
};

// The headers of a PE file and the view of its resource directory tree.
class TPeFile {
public:
    explicit TPeFile(const TReader& file) : FFile(file) {
        if (file.U16(0) != 0x5A4D) throw Malformed{};                       // "MZ"
        const uint64_t pe = file.U32(0x3C);
        if (file.U32(pe) != 0x00004550) throw Malformed{};                  // "PE\0\0"
        const uint16_t sectionCount = file.U16(pe + 6);
        const uint16_t optionalSize = file.U16(pe + 20);
        const uint64_t optional = pe + 24;
        uint64_t directories = 0, directoryCount = 0;
        switch (file.U16(optional)) {
        case 0x10B: directoryCount = file.U32(optional + 92); directories = 96; break;   // PE32
        case 0x20B: directoryCount = file.U32(optional + 108); directories = 112; break; // PE32+
        default: throw Malformed{};
        }
        // The resource table is data directory 2.
        if (directoryCount < 3 || directories + 3 * 8 > optionalSize) throw Malformed{};
        const uint32_t resourceAddress = file.U32(optional + directories + 16);
        if (resourceAddress == 0) throw Malformed{};
        const uint64_t table = optional + optionalSize;
        file.Need(table, uint64_t(sectionCount) * 40);
        for (uint16_t i = 0; i < sectionCount; ++i) {
            const uint64_t at = table + 40ull * i;
            TSection s;
            s.Address = file.U32(at + 12);
            const uint64_t rawSize = file.U32(at + 16), rawOffset = file.U32(at + 20);
            if (rawOffset < file.Size()) {
                s.FileOffset = rawOffset;
                s.FileSize = std::min<uint64_t>(rawSize, file.Size() - rawOffset);
            }
            FSections.push_back(s);
        }
        // The tree's offsets count from its root up to the end of the section that holds it.
        const TSection* home = SectionOf(resourceAddress);
        if (!home) throw Malformed{};
        FRoot = home->FileOffset + (resourceAddress - home->Address);
        FTreeEnd = home->FileOffset + home->FileSize;
    }

    // The file offset of [address, address + size) when one section holds all of it in the file.
    uint64_t Map(uint32_t address, uint32_t size) const {
        const TSection* s = SectionOf(address);
        if (!s || address - s->Address + uint64_t(size) > s->FileSize) throw Malformed{};
        return s->FileOffset + (address - s->Address);
    }

    std::vector<TEntry> Entries(uint32_t offset) const {
        const uint64_t at = Tree(offset, 16);
        const uint64_t count = uint64_t(FFile.U16(at + 12)) + FFile.U16(at + 14);
        Tree(offset + 16ull, count * 8);
        std::vector<TEntry> entries(count);
        for (uint64_t i = 0; i < count; ++i) {
            const uint32_t name = FFile.U32(at + 16 + 8 * i), target = FFile.U32(at + 20 + 8 * i);
            entries[i] = {(name & 0x80000000u) != 0, name & 0x7FFFFFFFu, (target & 0x80000000u) != 0,
                          target & 0x7FFFFFFFu};
        }
        return entries;
    }

    std::string Name(uint32_t offset, uint64_t& budget) const {
        const uint64_t length = FFile.U16(Tree(offset, 2));
        Spend(budget, length);
        std::string name;
        FFile.Utf16(Tree(offset + 2ull, length * 2), length, name);
        return name;
    }

    // The data of the first language under a name entry; false when it has none.
    bool FirstLanguage(const TEntry& name, uint64_t& fileOffset, uint32_t& size) const {
        if (!name.Directory) return false;
        const std::vector<TEntry> languages = Entries(name.Offset);
        if (languages.empty() || languages.front().Directory) return false;
        const uint64_t data = Tree(languages.front().Offset, 16);
        size = FFile.U32(data + 4);
        fileOffset = Map(FFile.U32(data), size);
        return true;
    }

    static void Spend(uint64_t& budget, uint64_t units) {
        if (units > budget) throw Malformed{};
        budget -= units;
    }

private:
    const TSection* SectionOf(uint32_t address) const {
        for (const TSection& s : FSections)
            if (address >= s.Address && address - s.Address < s.FileSize) return &s;
        return nullptr;
    }
    uint64_t Tree(uint64_t offset, uint64_t length) const {
        if (FRoot + offset > FTreeEnd || length > FTreeEnd - (FRoot + offset)) throw Malformed{};
        return FRoot + offset;
    }

    const TReader& FFile;
    std::vector<TSection> FSections;
    uint64_t FRoot = 0;
    uint64_t FTreeEnd = 0;
};

// A device-independent bitmap as a bitmap resource holds it: the info header, the colour table and
// the rows, without a file header.
TBitmap DecodeDib(const TReader& dib) {
    const uint32_t headerSize = dib.U32(0);
    const int32_t width = int32_t(dib.U32(4)), height = int32_t(dib.U32(8));
    const uint16_t planes = dib.U16(12), depth = dib.U16(14);
    const uint32_t compression = dib.U32(16), colorsUsed = dib.U32(32);
    if (headerSize < 40 || planes != 1 || compression != 0) throw Malformed{};
    if (depth != 1 && depth != 4 && depth != 8 && depth != 24 && depth != 32) throw Malformed{};
    if (width <= 0 || width > MaxBitmapSide || height == 0 || height < -MaxBitmapSide || height > MaxBitmapSide)
        throw Malformed{};
    const int rows = std::abs(height);
    if (int64_t(width) * rows > MaxBitmapPixels) throw Malformed{};

    const uint64_t paletteSize = depth <= 8 && colorsUsed == 0 ? 1u << depth : colorsUsed;
    if (depth <= 8 && paletteSize > (1u << depth)) throw Malformed{};
    dib.Need(headerSize, paletteSize * 4);
    const uint64_t pixels = headerSize + paletteSize * 4;
    const uint64_t stride = (uint64_t(width) * depth + 31) / 32 * 4;
    dib.Need(pixels, stride * rows);

    std::vector<uint32_t> palette;
    if (depth <= 8)
        for (uint64_t i = 0; i < paletteSize; ++i) palette.push_back(dib.U32(headerSize + 4 * i) & 0xFFFFFF);

    TBitmap bitmap;
    bitmap.Width = width;
    bitmap.Height = rows;
    bitmap.Pixels.resize(size_t(width) * rows);
    for (int r = 0; r < rows; ++r) {
        const uint64_t row = pixels + stride * r;
        uint32_t* out = &bitmap.Pixels[size_t(height > 0 ? rows - 1 - r : r) * width];
        for (int x = 0; x < width; ++x) {
            if (depth <= 8) {
                const uint64_t bit = uint64_t(x) * depth;
                const unsigned index = (dib.U8(row + bit / 8) >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
                out[x] = index < palette.size() ? palette[index] : 0;
            } else {
                const uint64_t at = row + uint64_t(x) * (depth / 8);
                out[x] = uint32_t(dib.U8(at + 2)) << 16 | uint32_t(dib.U8(at + 1)) << 8 | dib.U8(at);
            }
        }
    }
    return bitmap;
}

}  // namespace

class TResourceLibrary {
public:
    // Throws Malformed for anything but a well-formed PE file with a resource tree.
    explicit TResourceLibrary(std::vector<uint8_t> bytes) : FBytes(std::move(bytes)) {
        const TReader file(FBytes.data(), FBytes.size());
        const TPeFile pe(file);
        uint64_t budget = MaxNameUnits;
        bool stringsRead = false, bitmapsRead = false;
        for (const TEntry& type : pe.Entries(0)) {
            if (type.Named || !type.Directory) continue;
            if (type.Id == RT_STRING && !stringsRead) {
                stringsRead = true;
                for (const TEntry& block : pe.Entries(type.Offset))
                    if (!block.Named && block.Id >= 1 && block.Id <= 4096) ReadStringBlock(pe, block);
            } else if (type.Id == RT_BITMAP && !bitmapsRead) {
                bitmapsRead = true;
                for (const TEntry& name : pe.Entries(type.Offset))
                    if (name.Named) ReadBitmapEntry(pe, name, budget);
            }
        }
    }

    // The first maxChars characters of string id into text; the result is their count, 0 when the
    // library has no such string.
    int String(unsigned id, size_t maxChars, std::string& text) const {
        const auto found = FStrings.find(id);
        if (found == FStrings.end()) return 0;
        const TReader data(FBytes.data() + found->second.Offset, found->second.Size * 2);
        return int(data.Utf16(0, found->second.Size, text, maxChars));
    }

    TBitmap Bitmap(const std::string& name) const {
        const auto found = FBitmaps.find(UpperName(name));
        if (found == FBitmaps.end()) return {};
        try {
            return DecodeDib(TReader(FBytes.data() + found->second.Offset, found->second.Size));
        } catch (const Malformed&) {
            return {};
        }
    }

private:
    // Block n (1 to 4096) holds strings 16(n - 1) to 16(n - 1) + 15, each a length and that many
    // UTF-16 units. Only their places are kept: a language step reads a few of thousands.
    void ReadStringBlock(const TPeFile& pe, const TEntry& block) {
        uint64_t at = 0;
        uint32_t size = 0;
        if (!pe.FirstLanguage(block, at, size)) return;
        const TReader data(FBytes.data() + at, size);
        uint64_t pos = 0;
        for (unsigned i = 0; i < 16; ++i) {
            const uint16_t length = data.U16(pos);
            data.Need(pos + 2, 2ull * length);
            if (length > 0) FStrings.emplace((block.Id - 1) * 16 + i, TSpan{at + pos + 2, length});
            pos += 2 + 2ull * length;
        }
    }

    void ReadBitmapEntry(const TPeFile& pe, const TEntry& entry, uint64_t& budget) {
        const std::string name = pe.Name(entry.Id, budget);
        uint64_t at = 0;
        uint32_t size = 0;
        if (pe.FirstLanguage(entry, at, size)) FBitmaps.emplace(UpperName(name), TSpan{at, size});
    }

    struct TSpan {
        uint64_t Offset;
        uint64_t Size;   // in bytes for a bitmap, in UTF-16 units for a string
    };
    std::vector<uint8_t> FBytes;
    std::unordered_map<unsigned, TSpan> FStrings;
    std::unordered_map<std::string, TSpan> FBitmaps;   // by upper-case name
};

namespace {

// The loaded libraries, so that a stale handle is refused instead of followed.
struct TLoaded {
    std::mutex Lock;
    std::unordered_map<HMODULE, std::shared_ptr<const TResourceLibrary>> Modules;
};

TLoaded& Loaded() {
    static TLoaded loaded;
    return loaded;
}

std::shared_ptr<const TResourceLibrary> Find(HMODULE module) {
    if (!module) return nullptr;
    TLoaded& loaded = Loaded();
    std::lock_guard lock(loaded.Lock);
    const auto found = loaded.Modules.find(module);
    return found == loaded.Modules.end() ? nullptr : found->second;
}

}  // namespace

HMODULE LoadLibraryFromMemory(std::vector<uint8_t> bytes) {
    std::shared_ptr<TResourceLibrary> library;
    try {
        library = std::make_shared<TResourceLibrary>(std::move(bytes));
    } catch (const Malformed&) {
        return nullptr;
    }
    HMODULE handle = library.get();
    TLoaded& loaded = Loaded();
    std::lock_guard lock(loaded.Lock);
    loaded.Modules.emplace(handle, std::move(library));
    return handle;
}

// File names of libraries copied from the other system may differ in letter case ("ENGLNG.DLL"):
// the folder is searched for the name compared without regard to ASCII case.
static std::string FindIgnoringCase(const std::string& path) {
    auto lower = [](std::string s) {
        for (auto& c : s)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        return s;
    };
    const std::filesystem::path wanted(path);
    std::error_code error;
    const auto folder = wanted.has_parent_path() ? wanted.parent_path() : std::filesystem::path(".");
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file(error) && lower(entry.path().filename().string()) == lower(wanted.filename().string()))
            return entry.path().string();
    return {};
}

HMODULE LoadLibraryA(const std::string& fileName) {
    if (fileName.empty()) return nullptr;
    std::string path = fileName.find('/') == std::string::npos ? ApplicationFolder() + fileName : fileName;
    FileBytes file = ReadRegularFile(path, MaxFileSize);
    if (file.Status == FileStatus::Missing || file.Status == FileStatus::NotRegular) {
        path = FindIgnoringCase(path);
        if (path.empty()) return nullptr;
        file = ReadRegularFile(path, MaxFileSize);
    }
    if (file.Status != FileStatus::Ok) return nullptr;
    return LoadLibraryFromMemory(std::vector<uint8_t>(file.Bytes.begin(), file.Bytes.end()));
}

bool FreeLibrary(HMODULE module) {
    TLoaded& loaded = Loaded();
    std::lock_guard lock(loaded.Lock);
    return loaded.Modules.erase(module) > 0;
}

int LoadStringA(HMODULE module, unsigned id, std::string& text, int bufferMax) {
    text.clear();
    const auto library = Find(module);
    if (!library || bufferMax <= 0) return 0;
    return library->String(id, size_t(bufferMax - 1), text);
}

int LoadStringA(HMODULE module, unsigned id, char* buffer, int bufferMax) {
    if (!buffer || bufferMax <= 0) return 0;
    std::string text;
    int count = LoadStringA(module, id, text, bufferMax);
    // The buffer holds bufferMax bytes: a text whose UTF-8 form is longer is cut at a character
    // boundary, and the count is of the characters kept.
    size_t bytes = text.size();
    if (bytes > size_t(bufferMax - 1)) {
        bytes = size_t(bufferMax - 1);
        while (bytes > 0 && (uint8_t(text[bytes]) & 0xC0) == 0x80) --bytes;
        count = 0;
        for (size_t i = 0; i < bytes; ++i) count += (uint8_t(text[i]) & 0xC0) != 0x80;
    }
    std::memcpy(buffer, text.data(), bytes);
    buffer[bytes] = '\0';
    return count;
}

TBitmap LoadBitmap(HMODULE module, const std::string& name) {
    const auto library = Find(module);
    return library ? library->Bitmap(name) : TBitmap{};
}
