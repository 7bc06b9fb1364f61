// .INI files (TIniFile) and the per-user registry store (TRegistryIniFile), with the system's
// profile rules (platform/base/IniText.h). The file is read only when it is a regular file of at most
// MaxIniFileBytes, opened without blocking: anything else in its place reads as a missing file, and
// a write to it raises EFCreateError and leaves it as it is.
#pragma once
#include <string>
#include <vector>

#include "platform/vcl/Classes.h"

class TCustomIniFile : public TObject {
public:
    explicit TCustomIniFile(std::string fileName) : FFileName(std::move(fileName)) {}
    const std::string& FileName() const { return FFileName; }
    std::string ReadString(const std::string& section, const std::string& ident, const std::string& fallback) const;
    int ReadInteger(const std::string& section, const std::string& ident, int fallback) const;
    bool ReadBool(const std::string& section, const std::string& ident, bool fallback) const;
    // Writes through to the file at once (its folder is created when missing); a file that cannot
    // be written raises EFCreateError.
    void WriteString(const std::string& section, const std::string& ident, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& ident, int value);
    void WriteBool(const std::string& section, const std::string& ident, bool value);

private:
    std::string FFileName;
};

class TIniFile : public TCustomIniFile {
public:
    explicit TIniFile(const std::string& fileName) : TCustomIniFile(fileName) {}
    std::string ClassName() const override { return "TIniFile"; }
};

// A key of the current user's registry, e.g. "Software\Reprog": its subkeys are the sections and its
// values the idents. Kept as a file under the user's configuration folder ($XDG_CONFIG_HOME or
// ~/.config) that mirrors the key path.
class TRegistryIniFile : public TCustomIniFile {
public:
    explicit TRegistryIniFile(const std::string& keyPath);
    std::string ClassName() const override { return "TRegistryIniFile"; }
};

// Where a registry key path is kept.
std::string RegistryFilePath(const std::string& keyPath);
