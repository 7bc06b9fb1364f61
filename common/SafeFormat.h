// printf-style formatting of texts that come from outside (language libraries): only the arguments
// the caller supplies are substituted, in order and only into a conversion of their kind; any other
// conversion is copied as literal text. Well-formed texts give what printf gives.
#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

using FormatArg = std::variant<int64_t, std::string>;

std::string SafeFormat(const std::string& format, const std::vector<FormatArg>& args);
