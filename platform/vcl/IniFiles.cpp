#include "platform/vcl/IniFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/vcl/SysUtils.h"

namespace {

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool IsSection(const std::string& line, std::string& name) {
    std::string t = Trim(line);
    if (t.size() < 2 || t.front() != '[') return false;
    auto close = t.find(']');
    if (close == std::string::npos) return false;
    name = Trim(t.substr(1, close - 1));
    return true;
}

bool IsKey(const std::string& line, const std::string& ident, std::string* value) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == ';') return false;
    auto eq = t.find('=');
    if (eq == std::string::npos || !SameText(Trim(t.substr(0, eq)), ident)) return false;
    if (value) {
        std::string v = Trim(t.substr(eq + 1));
        if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
            v = v.substr(1, v.size() - 2);
        *value = v;
    }
    return true;
}

}  // namespace

std::string TCustomIniFile::ReadString(const std::string& section, const std::string& ident,
                                       const std::string& fallback) const {
    bool inSection = false;
    for (const auto& line : ReadLines(FFileName)) {
        std::string name;
        if (IsSection(line, name)) {
            inSection = SameText(name, section);
            continue;
        }
        std::string value;
        if (inSection && IsKey(line, ident, &value)) return value;
    }
    return fallback;
}

int TCustomIniFile::ReadInteger(const std::string& section, const std::string& ident, int fallback) const {
    return StrToIntDef(ReadString(section, ident, ""), fallback);
}

bool TCustomIniFile::ReadBool(const std::string& section, const std::string& ident, bool fallback) const {
    return ReadInteger(section, ident, fallback ? 1 : 0) != 0;
}

void TCustomIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
    auto lines = ReadLines(FFileName);
    std::string entry = ident + "=" + value;
    int sectionAt = -1, insertAt = -1;
    bool done = false;
    for (size_t i = 0; i < lines.size() && !done; ++i) {
        std::string name;
        if (IsSection(lines[i], name)) {
            if (sectionAt >= 0) break;
            if (SameText(name, section)) sectionAt = insertAt = int(i) + 1;
            continue;
        }
        if (sectionAt < 0) continue;
        if (IsKey(lines[i], ident, nullptr)) {
            lines[i] = entry;
            done = true;
        } else if (!Trim(lines[i]).empty()) {
            insertAt = int(i) + 1;
        }
    }
    if (!done) {
        if (sectionAt < 0) {
            if (!lines.empty() && !Trim(lines.back()).empty()) lines.push_back("");
            lines.push_back("[" + section + "]");
            lines.push_back(entry);
        } else {
            lines.insert(lines.begin() + insertAt, entry);
        }
    }
    std::error_code ec;
    auto folder = std::filesystem::path(FFileName).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    TStringList out;
    out.Assign(lines);
    out.SaveToFile(FFileName);
}

void TCustomIniFile::WriteInteger(const std::string& section, const std::string& ident, int value) {
    WriteString(section, ident, std::to_string(value));
}

void TCustomIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
    WriteString(section, ident, value ? "1" : "0");
}

std::string RegistryFilePath(const std::string& keyPath) {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    std::string base = xdg && *xdg ? std::string(xdg) : home && *home ? std::string(home) + "/.config" : std::string(".");
    std::string path = keyPath;
    for (auto& c : path)
        if (c == '\\') c = '/';
    // The key path stays a path inside the store: no climbing out of it.
    std::string clean;
    std::stringstream parts(path);
    for (std::string part; std::getline(parts, part, '/');)
        if (!part.empty() && part != "." && part != "..") clean += "/" + part;
    std::string file = base;
    file += "/registry/HKEY_CURRENT_USER";
    file += clean;
    file += ".ini";
    return file;
}

TRegistryIniFile::TRegistryIniFile(const std::string& keyPath) : TCustomIniFile(RegistryFilePath(keyPath)) {}
