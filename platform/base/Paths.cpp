/*
 * Splits '/' paths into folder, name and extension, and finds the running program's path, which
 * tests may replace under a lock.
 */
#include "platform/base/Paths.h"

#include <filesystem>
#include <mutex>

std::string ExtractFilePath(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ExtractFileName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
    auto slash = path.find_last_of('/');
    auto dot = path.find_last_of('.');
    // A dot before the last '/' lies in a folder name, so ext is appended: "a.b/c" with ".ini"
    // gives "a.b/c.ini". ext supplies its own dot.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ext;
    return path.substr(0, dot) + ext;
}

namespace {
std::mutex ExeNameLock;
std::string ExeNameOverride;
}  // namespace

void OverrideApplicationExeName(const std::string& path) {
    std::lock_guard lock(ExeNameLock);
    ExeNameOverride = path;
}

std::string ApplicationExeName() {
    {
        std::lock_guard lock(ExeNameLock);
        if (!ExeNameOverride.empty()) return ExeNameOverride;
    }
    // The lock is already released here. An unreadable /proc/self/exe gives an empty name, and so
    // an empty ApplicationFolder.
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

std::string ApplicationFolder() { return ExtractFilePath(ApplicationExeName()); }
