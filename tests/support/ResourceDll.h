// Test support: real resource-only PE DLLs built from resource scripts with the mingw binutils, and
// BMP files for their bitmap resources. The tools run from an argument vector, never through a shell.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/Bitmap.h"
#include "tests/support/Bytes.h"

extern char** environ;

namespace resource_dll_detail {

// Runs the tool in folder dir; "" when it succeeded, else its name and messages.
inline std::string Run(const std::vector<std::string>& args, const std::string& dir, const std::string& log) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) return args[0] + ": cannot start (" + std::to_string(failed) + ")";
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return args[0] + ": lost track of the tool";
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
    return args[0] + " failed:\n" + ReadBytes(log);
}

}  // namespace resource_dll_detail

// Compiles rcText into a resource-only DLL at dllPath (its folder is created). The script is read as
// UTF-8 unless codePage names another (1251 for Windows-1251 text); file names inside it, such as
// a BITMAP's file, are relative to the DLL's folder. Returns "" on success, else the tools' messages.
inline std::string BuildResourceDll(const std::string& rcText, const std::string& dllPath, int codePage = 65001) {
    namespace fs = std::filesystem;
    static std::atomic<int> counter{0};
    const fs::path dll = fs::absolute(dllPath);
    const std::string dir = dll.parent_path().string();
    fs::create_directories(dir);
    // Work files get plain names of our own: the resource compiler hands its input on to the preprocessor.
    const std::string stem = "rcbuild-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    const std::string rc = stem + ".rc", object = stem + ".o", log = dir + "/" + stem + ".log";
    {
        std::ofstream out(dir + "/" + rc, std::ios::binary);
        out << rcText;
        if (!out) return "cannot write " + dir + "/" + rc;
    }
    std::string error = resource_dll_detail::Run(
        {"i686-w64-mingw32-windres", "--preprocessor=cpp", "--use-temp-file", "-c", std::to_string(codePage),
         "-i", rc, "-o", object, "-O", "coff"},
        dir, log);
    if (error.empty())
        error = resource_dll_detail::Run(
            {"i686-w64-mingw32-ld", "--dll", "-e", "0", "-s", "-o", dll.string(), object}, dir, log);
    std::error_code ignored;
    fs::remove(dir + "/" + object, ignored);
    fs::remove(log, ignored);
    if (error.empty()) fs::remove(dir + "/" + rc, ignored);   // kept for a look when it failed
    return error;
}

// text as a string literal of a resource script (quotes doubled, backslashes and controls escaped).
inline std::string RcQuote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"': out += "\"\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

// Writes picture as a BMP file: depth 1, 4 or 8 with a colour table of the picture's colours (at
// most 2^depth of them), or 24 or 32; rows bottom-up as usual, or top-down.
inline void WriteBmpFile(const std::string& path, const TBitmap& picture, int depth, bool topDown = false) {
    std::vector<uint32_t> palette;
    if (depth <= 8) {
        for (uint32_t c : picture.Pixels)
            if (std::find(palette.begin(), palette.end(), c) == palette.end()) palette.push_back(c);
        if (palette.size() > (1u << depth)) throw std::invalid_argument("too many colours for the depth");
    }
    const uint32_t stride = (uint32_t(picture.Width) * depth + 31) / 32 * 4;
    const uint32_t bitsOffset = 14 + 40 + 4 * uint32_t(palette.size());
    std::vector<uint8_t> out;
    const auto u16 = [&](uint32_t v) { out.push_back(uint8_t(v)); out.push_back(uint8_t(v >> 8)); };
    const auto u32 = [&](uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    out.push_back('B');
    out.push_back('M');
    u32(bitsOffset + stride * picture.Height);
    u32(0);
    u32(bitsOffset);
    u32(40);
    u32(uint32_t(picture.Width));
    u32(uint32_t(topDown ? -picture.Height : picture.Height));
    u16(1);
    u16(uint32_t(depth));
    u32(0);
    u32(stride * picture.Height);
    u32(2835);
    u32(2835);
    u32(uint32_t(palette.size()));
    u32(0);
    for (uint32_t c : palette) u32(c);   // 0x00RRGGBB is the table's B, G, R, 0 in file order
    for (int r = 0; r < picture.Height; ++r) {
        const int y = topDown ? r : picture.Height - 1 - r;
        std::vector<uint8_t> row(stride, 0);
        for (int x = 0; x < picture.Width; ++x) {
            const uint32_t c = picture.Pixels[size_t(y) * picture.Width + x];
            if (depth <= 8) {
                const uint32_t index = uint32_t(std::find(palette.begin(), palette.end(), c) - palette.begin());
                const int bit = x * depth;
                row[bit / 8] |= uint8_t(index << (8 - depth - bit % 8));
            } else {
                uint8_t* at = &row[size_t(x) * (depth / 8)];
                at[0] = uint8_t(c);
                at[1] = uint8_t(c >> 8);
                at[2] = uint8_t(c >> 16);
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    if (!file) throw std::runtime_error("cannot write " + path);
}
