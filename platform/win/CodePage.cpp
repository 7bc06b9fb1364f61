/*
 * Converts between UTF-8, UTF-16 and the single-byte Cyrillic code page 1251, and saves lines in
 * that code page with CR LF endings. Decoding runs through NextUtf8, which turns each malformed
 * sequence into U+FFFD and moves on one byte, and encoding through AppendUtf8; the code-page side
 * maps bytes through one table of 64 entries plus arithmetic for the Cyrillic letter block.
 */
#include "platform/win/CodePage.h"

#include <algorithm>

namespace {

constexpr char32_t Replacement = 0xFFFD;

// Code points of bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F. 0x98 is unassigned and kept as
// U+0098 so that every byte survives a round trip.
constexpr char16_t Upper1251[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

char32_t FromCp1251(unsigned char b) {
    if (b < 0x80) return b;
    // Bytes 0xC0..0xFF map in order, so 0xC0 gives U+0410 and 0xFF gives U+044F.
    if (b >= 0xC0) return 0x0410 + (b - 0xC0);
    return Upper1251[b - 0x80];
}

char ToCp1251(char32_t c) {
    if (c < 0x80) return char(c);
    if (c >= 0x0410 && c <= 0x044F) return char(0xC0 + (c - 0x0410));
    for (int i = 0; i < 64; ++i)
        if (Upper1251[i] == c) return char(0x80 + i);
    // Characters the code page lacks become '?', including U+FFFD from malformed input.
    return '?';
}

}  // namespace

char32_t NextUtf8(const std::string& text, size_t& pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) { ++pos; return lead; }
    // 0xC0 and 0xC1 could only start overlong two-byte forms and 0xF5 and above exceed U+10FFFF,
    // so they are rejected at once.
    const int length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead <= 0xF4 ? 4 : 0;
    if (length == 0 || pos + length > text.size()) { ++pos; return Replacement; }
    // The lead keeps 7 - length bits: for a three-byte lead 0xE2 that is 0xE2 & 0x0F = 2.
    char32_t c = lead & (0xFF >> (length + 1));
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        // Only the lead byte is skipped, so the stray byte is read again as the start of the next
        // character.
        if ((next & 0xC0) != 0x80) { ++pos; return Replacement; }
        c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) { ++pos; return Replacement; }
    pos += length;
    return c;
}

void AppendUtf8(std::string& out, char32_t c) {
    char bytes[4];
    int n = 0;
    if (c < 0x80) {
        bytes[n++] = char(c);
    } else if (c < 0x800) {
        bytes[n++] = char(0xC0 | (c >> 6));
        bytes[n++] = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        bytes[n++] = char(0xE0 | (c >> 12));
        bytes[n++] = char(0x80 | ((c >> 6) & 0x3F));
        bytes[n++] = char(0x80 | (c & 0x3F));
    } else {
        bytes[n++] = char(0xF0 | (c >> 18));
        bytes[n++] = char(0x80 | ((c >> 12) & 0x3F));
        bytes[n++] = char(0x80 | ((c >> 6) & 0x3F));
        bytes[n++] = char(0x80 | (c & 0x3F));
    }
    out.append(bytes, n);
}

size_t AppendUtf16(std::string& out, const char16_t* units, size_t count, size_t maxChars) {
    // Up to three UTF-8 bytes per unit, since a surrogate pair of two units makes four.
    out.reserve(out.size() + 3 * std::min(count, maxChars));
    size_t chars = 0;
    // A surrogate pair counts as one character against maxChars, and a lone surrogate becomes
    // U+FFFD.
    for (size_t i = 0; i < count && chars < maxChars; ++i, ++chars) {
        const char32_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
            AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            AppendUtf8(out, Replacement);
        } else {
            AppendUtf8(out, u);
        }
    }
    return chars;
}

std::string Utf16ToUtf8(const char16_t* units, size_t count) {
    std::string out;
    out.reserve(count);
    AppendUtf16(out, units, count);
    return out;
}

std::string Utf8ToCp1251(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) out += ToCp1251(NextUtf8(text, pos));
    return out;
}

std::string Cp1251ToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (unsigned char b : text) AppendUtf8(out, FromCp1251(b));
    return out;
}

FileStatus SaveCp1251(const std::vector<std::string>& lines, const std::string& path) {
    std::string text;
    // Each line gets CR LF, the last one included.
    for (const std::string& line : lines) text += Utf8ToCp1251(line) + "\r\n";
    return WriteRegularFile(path, text);
}
