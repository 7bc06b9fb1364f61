// The text of an .INI file with the system's profile rules: sections and keys compared without
// regard to ASCII letter case, names and values trimmed of blanks, a value in matching quotes taken
// without them, lines that start with ';' ignored. Lines end at LF, with or without a CR before it.
// Used by the class library's INI files and by the settings the system calls read themselves.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

class TIniText {
public:
    TIniText() = default;
    explicit TIniText(const std::string& text);

    // The value of ident in the first of the sections of that name that holds it; fallback when
    // there is none.
    std::string Value(const std::string& section, const std::string& ident, const std::string& fallback) const;
    // Replaces the first ident of the first section of that name, or adds it after that section's
    // last non-blank line; a missing section is added at the end, after a blank line.
    void SetValue(const std::string& section, const std::string& ident, const std::string& value);
    // Every line followed by CR LF.
    std::string Text() const;

private:
    std::vector<std::string> FLines;
};

// Settings files are small; a larger file in a settings file's place is not read.
constexpr size_t MaxIniFileBytes = 1u << 20;

// The value in the .INI file at path. A file that is missing, not a regular file, larger than
// MaxIniFileBytes or unreadable gives fallback: it is opened without blocking and never read past
// the limit.
std::string IniFileValue(const std::string& path, const std::string& section, const std::string& ident,
                         const std::string& fallback);
