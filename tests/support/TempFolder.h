// A folder of the test's own under the system's temporary folder, removed with all it holds when
// the object goes.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tests/support/Bytes.h"

class TTempFolder {
public:
    // The folder's name starts with prefix.
    explicit TTempFolder(const std::string& prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder like " + pattern);
        Dir = pattern;
    }
    ~TTempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(Dir, ignored);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    std::string Path(const std::string& name) const { return (Dir / name).string(); }
    // Writes a file of exactly these bytes into the folder; its path.
    std::string Write(const std::string& name, std::string_view bytes) const {
        WriteBytes(Dir / name, bytes);
        return Path(name);
    }

    std::filesystem::path Dir;
};
