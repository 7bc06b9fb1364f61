// The class library's exceptions and the conversions the programs use.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/base/Files.h"
#include "platform/base/Paths.h"

// Base of the class library's exception family: what the application's exception display shows.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

class EConvertError : public Exception { using Exception::Exception; };
class EStringListError : public Exception { using Exception::Exception; };
class EInOutError : public Exception { using Exception::Exception; };
class EFOpenError : public EInOutError { using EInOutError::EInOutError; };
class EFCreateError : public EInOutError { using EInOutError::EInOutError; };
class EThread : public Exception { using Exception::Exception; };

// Raises EFCreateError, in the class library's words, unless writing path went well (Ok).
void CheckFileCreated(FileStatus status, const std::string& path);

// A text from outside (a file's line, a setting) as an error message quotes it: whole up to
// QuotedCharacters characters, otherwise its first QuotedCharacters characters and "…". A message
// must stay short to read and quick to lay out, whatever the file holds.
constexpr size_t QuotedCharacters = 40;
std::string QuotedPiece(const std::string& text);

// Decimal (or "$"/"0x" hexadecimal) integer with optional sign and surrounding blanks, as the class
// library reads it; anything else raises EConvertError "'<text>' is not a valid integer value", the
// text quoted by QuotedPiece.
int32_t StrToInt(const std::string& text);
bool TryStrToInt(const std::string& text, int32_t& value);
int32_t StrToIntDef(const std::string& text, int32_t fallback);
std::string IntToStr(int64_t value);
// Equal but for the letter case of ASCII letters (component names, keys).
bool SameText(const std::string& a, const std::string& b);

// The file-name helpers and the program's own path are the base's (platform/base/Paths.h).
// Whether a regular file (after links) is at path.
bool FileExists(const std::string& path);
