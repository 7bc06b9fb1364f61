/*
 * Parses INI text into its lines and answers look-ups and edits over them. Line ends are dropped;
 * the rest of each line is kept as written. The constructor splits the text once. Value and
 * SetValue then scan the lines from the top, using the helpers to tell section headers from keys.
 * Text joins the lines again with CR LF. IniFileValue parses a file only when ReadRegularFile
 * returned Ok.
 */
#include "platform/base/IniText.h"

#include <string_view>

#include "platform/base/Files.h"

namespace {

// Views into the lines: the look-ups run for every setting read, and copy nothing.
std::string_view Trim(std::string_view s) {
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string_view::npos) return {};
    const size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Only ASCII letters fold, so any other byte, UTF-8 included, must match exactly.
bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool IsSection(std::string_view line, std::string_view& name) {
    const std::string_view t = Trim(line);
    // A header is any trimmed line that starts with '[' and holds a ']'. Text after the ']' is
    // ignored, and "[]" gives an empty name.
    if (t.size() < 2 || t.front() != '[') return false;
    const size_t close = t.find(']');
    if (close == std::string_view::npos) return false;
    name = Trim(t.substr(1, close - 1));
    return true;
}

bool IsKey(std::string_view line, std::string_view ident, std::string_view* value) {
    const std::string_view t = Trim(line);
    if (t.empty() || t[0] == ';') return false;
    const size_t eq = t.find('=');
    if (eq == std::string_view::npos || !SameText(Trim(t.substr(0, eq)), ident)) return false;
    if (value) {
        std::string_view v = Trim(t.substr(eq + 1));
        // Quotes come off only when both ends carry the same kind: "a" in double quotes gives a,
        // while a value opened with a double quote and closed with a single one stays as written.
        if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
            v = v.substr(1, v.size() - 2);
        *value = v;
    }
    return true;
}

}  // namespace

TIniText::TIniText(const std::string& text) {
    size_t start = 0;
    while (start < text.size()) {
        // A last line without LF is kept. A text that ends in LF yields no empty last line,
        // because the loop stops once start reaches the end.
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        FLines.push_back(std::move(line));
        start = end + 1;
    }
}

std::string TIniText::Value(const std::string& section, const std::string& ident,
                            const std::string& fallback) const {
    bool inSection = false;
    for (const std::string& line : FLines) {
        std::string_view name;
        if (IsSection(line, name)) {
            inSection = SameText(name, section);
            continue;
        }
        std::string_view value;
        // Keys above the first header belong to no section, so they are never found.
        if (inSection && IsKey(line, ident, &value)) return std::string(value);
    }
    return fallback;
}

void TIniText::SetValue(const std::string& section, const std::string& ident, const std::string& value) {
    const std::string entry = ident + "=" + value;
    int sectionAt = -1, insertAt = -1;
    for (size_t i = 0; i < FLines.size(); ++i) {
        std::string_view name;
        if (IsSection(FLines[i], name)) {
            // Only the first section of that name is edited: the scan stops at the next header.
            if (sectionAt >= 0) break;
            if (SameText(name, section)) sectionAt = insertAt = int(i) + 1;
            continue;
        }
        if (sectionAt < 0) continue;
        if (IsKey(FLines[i], ident, nullptr)) {
            FLines[i] = entry;
            return;
        }
        // Blank lines do not move insertAt. For "[A]", "x=1", "", "[B]", a new y goes in at index
        // 2, between x=1 and the blank line.
        if (!Trim(FLines[i]).empty()) insertAt = int(i) + 1;
    }
    if (sectionAt >= 0) {
        FLines.insert(FLines.begin() + insertAt, entry);
        return;
    }
    if (!FLines.empty() && !Trim(FLines.back()).empty()) FLines.push_back("");
    FLines.push_back("[" + section + "]");
    FLines.push_back(entry);
}

std::string TIniText::Text() const {
    std::string text;
    size_t size = 0;
    // Each line adds two bytes for CR LF, so the text is allocated once.
    for (const std::string& line : FLines) size += line.size() + 2;
    text.reserve(size);
    for (const std::string& line : FLines) text += line + "\r\n";
    return text;
}

std::string IniFileValue(const std::string& path, const std::string& section, const std::string& ident,
                         const std::string& fallback) {
    const FileBytes file = ReadRegularFile(path, MaxIniFileBytes);
    if (file.Status != FileStatus::Ok) return fallback;
    return TIniText(file.Bytes).Value(section, ident, fallback);
}
