// Text encodings: our strings are UTF-8; Windows-1251 where a file format needs it, UTF-16 where
// resource files hold it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Files.h"

// Characters outside Windows-1251 (and bytes that are not UTF-8) become "?".
std::string Utf8ToCp1251(const std::string& text);
std::string Cp1251ToUtf8(const std::string& text);
// Writes the lines as the whole file at path, each in Windows-1251 and followed by CR LF, by
// WriteRegularFile's rules.
FileStatus SaveCp1251(const std::vector<std::string>& lines, const std::string& path);

// Appends UTF-16 code units as UTF-8, at most maxChars characters (a surrogate pair is one, an
// unpaired surrogate becomes U+FFFD); the result is the number of characters appended.
size_t AppendUtf16(std::string& out, const char16_t* units, size_t count, size_t maxChars = SIZE_MAX);
std::string Utf16ToUtf8(const char16_t* units, size_t count);

// The code point at text[pos], advancing pos; a byte that does not start a well-formed sequence
// gives U+FFFD and advances by one.
char32_t NextUtf8(const std::string& text, size_t& pos);
void AppendUtf8(std::string& out, char32_t c);
