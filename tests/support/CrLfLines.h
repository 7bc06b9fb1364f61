// The lines of a file written with Windows line ends.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

// Lines ended by CR LF; a last line without one is an error of the file.
inline std::vector<std::string> CrLfLines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    EXPECT_EQ(start, bytes.size()) << "the file does not end with CR LF";
    return lines;
}
