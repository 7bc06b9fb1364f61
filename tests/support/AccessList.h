// Access control lists and other extended attributes as tests set and read them: through the
// attributes the system keeps them in, so no tool of their own is needed.
#pragma once
#include <pwd.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

// An access control list as the system keeps it in system.posix_acl_access or _default: version 2,
// then (tag, permissions, id) entries in the system's order.
enum : uint16_t { AclUserObj = 0x01, AclUser = 0x02, AclGroupObj = 0x04, AclMask = 0x10, AclOther = 0x20 };
inline std::string Acl(std::initializer_list<std::tuple<uint16_t, uint16_t, uint32_t>> entries) {
    auto little = [](std::string& out, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out += char((value >> (8 * i)) & 0xFF);
    };
    std::string acl;
    little(acl, 2, 4);
    for (auto [tag, permissions, id] : entries) {
        little(acl, tag, 2);
        little(acl, permissions, 2);
        little(acl, id, 4);
    }
    return acl;
}
constexpr uint32_t NoId = 0xFFFFFFFF;

// Another user than the one that saves, named in access control lists.
inline uid_t AnotherUser() {
    const passwd* daemon = ::getpwnam("daemon");
    return daemon ? daemon->pw_uid : 1;
}

// Bytes as lower-case hexadecimal digits.
inline std::string Hex(const std::string& bytes) {
    std::string shown;
    for (unsigned char c : bytes) shown += "0123456789abcdef"[c >> 4], shown += "0123456789abcdef"[c & 15];
    return shown;
}

// The extended attributes of the file at path, an access control list among them, as "name=hex "
// each, by name.
inline std::string Attributes(const std::string& path) {
    std::string names(4096, '\0'), shown;
    const ssize_t size = ::listxattr(path.c_str(), names.data(), names.size());
    names.resize(size_t(std::max<ssize_t>(size, 0)));
    std::vector<std::string> sorted;
    for (size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) sorted.push_back(names.c_str() + at);
    std::sort(sorted.begin(), sorted.end());
    for (const std::string& name : sorted) {
        std::string value(4096, '\0');
        value.resize(size_t(std::max<ssize_t>(::getxattr(path.c_str(), name.c_str(), value.data(), value.size()), 0)));
        shown += name + "=" + Hex(value) + " ";
    }
    return shown;
}

// Sets an attribute of the file at path, or throws.
inline void SetAttribute(const std::string& path, const char* name, const std::string& value) {
    if (::setxattr(path.c_str(), name, value.data(), value.size(), 0) != 0)
        throw std::runtime_error(std::string("cannot set ") + name + " on " + path);
}

