/*
 * Reads and writes INI values through the base file helpers. Each read asks IniFileValue for one
 * value, and integers and flags are layered on strings. Each write reads the whole file, changes
 * one value in a TIniText and writes it all back. RegistryFilePath maps a registry key path to
 * such a file.
 */
#include "platform/vcl/IniFiles.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/base/Files.h"
#include "platform/base/IniText.h"
#include "platform/vcl/SysUtils.h"

std::string TCustomIniFile::ReadString(const std::string& section, const std::string& ident,
                                       const std::string& fallback) const {
    return IniFileValue(FFileName, section, ident, fallback);
}

int TCustomIniFile::ReadInteger(const std::string& section, const std::string& ident, int fallback) const {
    // Reads the text with an empty fallback and leaves both the conversion and the fallback to
    // StrToIntDef.
    return StrToIntDef(ReadString(section, ident, ""), fallback);
}

bool TCustomIniFile::ReadBool(const std::string& section, const std::string& ident, bool fallback) const {
    // Any nonzero number reads as true and "0" as false.
    return ReadInteger(section, ident, fallback ? 1 : 0) != 0;
}

void TCustomIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
    const FileBytes file = ReadRegularFile(FFileName, MaxIniFileBytes);
    // Only a file read whole may be rewritten: anything else in its place is kept as it is.
    if (file.Status != FileStatus::Ok && file.Status != FileStatus::Missing)
        throw EFCreateError("Cannot create file \"" + FFileName + "\"");
    TIniText text(file.Bytes);
    text.SetValue(section, ident, value);
    // A missing folder is created here. A failure to create it is not raised; the write below
    // reports it.
    std::error_code ec;
    const auto folder = std::filesystem::path(FFileName).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (WriteRegularFile(FFileName, text.Text()) != FileStatus::Ok)
        throw EFCreateError("Cannot create file \"" + FFileName + "\"");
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
    // Uses $XDG_CONFIG_HOME when it is set and non-empty, else $HOME/.config, else the current
    // folder.
    std::string base = xdg && *xdg ? std::string(xdg) : home && *home ? std::string(home) + "/.config" : std::string(".");
    std::string path = keyPath;
    for (auto& c : path)
        if (c == '\\') c = '/';
    // The key path stays a path inside the store: no climbing out of it.
    std::string clean;
    std::stringstream parts(path);
    // Empty, "." and ".." parts are dropped, so "Software\..\..\Tool" gives "/Software/Tool". An
    // empty key path gives the file HKEY_CURRENT_USER.ini itself.
    for (std::string part; std::getline(parts, part, '/');)
        if (!part.empty() && part != "." && part != "..") clean += "/" + part;
    std::string file = base;
    file += "/registry/HKEY_CURRENT_USER";
    file += clean;
    file += ".ini";
    return file;
}

TRegistryIniFile::TRegistryIniFile(const std::string& keyPath) : TCustomIniFile(RegistryFilePath(keyPath)) {}
