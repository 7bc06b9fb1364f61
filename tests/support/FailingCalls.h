// System calls made to fail, for tests of what code does when the system refuses a step that
// hardly ever fails for real (a sync, a rename, a close). The filter holds in the calling process
// for good, so a test installs it in a child process of its own (InChildProcess).
#pragma once
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cstddef>
#include <vector>

// From now on, each of the system calls numbered in calls fails with error in this process without
// being made; every other call is made as usual. False where this machine cannot filter calls.
inline bool FailCalls(const std::vector<long>& calls, int error) {
#if defined(__x86_64__)
    constexpr unsigned Arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr unsigned Arch = AUDIT_ARCH_AARCH64;
#else
    constexpr unsigned Arch = 0;   // calls are numbered per machine: unknown here
#endif
    if (Arch == 0) return false;
    std::vector<sock_filter> program = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, Arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    for (long call : calls) {
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, unsigned(call), 0, 1));
        program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (unsigned(error) & SECCOMP_RET_DATA)));
    }
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

// The calls that rename a file, that sync one, and that close a descriptor.
inline std::vector<long> RenameCalls() {
    return {
#ifdef SYS_rename
        SYS_rename,
#endif
        SYS_renameat, SYS_renameat2};
}
inline std::vector<long> SyncCalls() { return {SYS_fsync, SYS_fdatasync}; }
inline std::vector<long> CloseCalls() { return {SYS_close}; }
