// The class library's exceptions and the conversions the programs use.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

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

// Decimal (or "$"/"0x" hexadecimal) integer with optional sign and surrounding blanks, as the class
// library reads it; anything else raises EConvertError "'<text>' is not a valid integer value".
int32_t StrToInt(const std::string& text);
bool TryStrToInt(const std::string& text, int32_t& value);
int32_t StrToIntDef(const std::string& text, int32_t fallback);
std::string IntToStr(int64_t value);

// File-name helpers (paths use '/').
std::string ExtractFilePath(const std::string& path);   // with its trailing '/'
std::string ExtractFileName(const std::string& path);
std::string ChangeFileExt(const std::string& path, const std::string& ext);
bool FileExists(const std::string& path);
// The running program's own file path (ParamStr(0)).
std::string ApplicationExeName();
// Tests only: make the program's path (and so its folder, where its settings file and libraries
// lie) look like path; "" restores the real one.
void OverrideApplicationExeName(const std::string& path);
