/*
 * Converts text to integers as the class library reads it, compares names regardless of ASCII
 * letter case, and raises the library's exceptions in its own wording. StrToInt and StrToIntDef
 * both rest on TryStrToInt and differ only in what a rejected text gives: an EConvertError quoting
 * a shortened piece of the text, or the fallback.
 */
#include "platform/vcl/SysUtils.h"

#include <algorithm>
#include <climits>

void CheckFileCreated(FileStatus status, const std::string& path) {
    switch (status) {
    case FileStatus::Ok: return;
    case FileStatus::NotRegular: throw EFCreateError("Cannot create file \"" + path + "\". Not a regular file");
    default: throw EFCreateError("Cannot create file \"" + path + "\"");
    }
}

bool TryStrToInt(const std::string& text, int32_t& value) {
    size_t i = 0, n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    while (n > i && (text[n - 1] == ' ' || text[n - 1] == '\t')) --n;
    bool negative = false;
    // The sign comes before any "$" or "0x" prefix, so "-$10" gives -16; a lone sign leaves
    // nothing to read and is refused below.
    if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int base = 10;
    if (i < n && text[i] == '$') { base = 16; ++i; }
    else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) { base = 16; i += 2; }
    if (i >= n) return false;
    int64_t v = 0;
    for (; i < n; ++i) {
        int d;
        char c = text[i];
        if (c >= '0' && c <= '9') d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return false;
        v = v * base + d;
        // Stopping just past the widest hexadecimal value keeps v * base within int64 however many
        // digits follow.
        if (v > (int64_t)UINT32_MAX + 1) return false;
    }
    if (negative) v = -v;
    // Decimal must fit a signed 32-bit value: "2147483648" is refused, "-2147483648" accepted.
    if (base == 10 && (v < INT32_MIN || v > INT32_MAX)) return false;
    // Hexadecimal may fill all 32 bits: "$FFFFFFFF" is 4294967295 here and comes out as -1 through
    // the unsigned cast.
    if (base == 16 && (v < INT32_MIN || v > (int64_t)UINT32_MAX)) return false;
    value = (int32_t)(uint32_t)v;
    return true;
}

std::string QuotedPiece(const std::string& text) {
    // Characters, not bytes: a cut never splits a UTF-8 sequence.
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A byte starts a character unless its top bits are 10; with 41 ASCII characters the cut
        // falls at byte 40, before the 41st.
        const bool starts = (uint8_t(text[i]) & 0xC0) != 0x80;
        if (starts && ++characters > QuotedCharacters) return text.substr(0, i) + "…";
    }
    return text;
}

int32_t StrToInt(const std::string& text) {
    int32_t v;
    if (!TryStrToInt(text, v)) throw EConvertError("'" + QuotedPiece(text) + "' is not a valid integer value");
    return v;
}

int32_t StrToIntDef(const std::string& text, int32_t fallback) {
    int32_t v;
    return TryStrToInt(text, v) ? v : fallback;
}

std::string IntToStr(int64_t value) { return std::to_string(value); }

bool SameText(const std::string& a, const std::string& b) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

bool FileExists(const std::string& path) { return IsRegularFile(path); }
