// Acting as an ordinary user: where the tests run as root, a child process drops to the system's
// unprivileged user (nobody, with no group of root's) and runs the call there; otherwise the tests
// already run as such a user and the child keeps it. Only what the call returns comes back. A call
// that changes its process (its limits, its mounts) runs in a child process of its own the same way.
#pragma once
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <string>

struct TUser {
    uid_t Uid;
    gid_t Gid;
};

// The user the call runs as.
inline TUser UnprivilegedUser() {
    if (::geteuid() != 0) return {::geteuid(), ::getegid()};
    const passwd* nobody = ::getpwnam("nobody");
    return nobody ? TUser{nobody->pw_uid, nobody->pw_gid} : TUser{65534, 65534};
}

// Whether the tests can make files of another user than that one (they run as root).
inline bool CanActAsAnotherUser() { return ::geteuid() == 0; }

// Gives path to the unprivileged user, with the mode given.
inline void GiveToUnprivilegedUser(const std::string& path, mode_t mode) {
    const TUser user = UnprivilegedUser();
    if (::lchown(path.c_str(), user.Uid, user.Gid) != 0 || ::chmod(path.c_str(), mode) != 0)
        throw std::runtime_error("cannot give " + path + " to the unprivileged user");
}

// Runs call in a child process, and hands back what it returned. The child leaves at once after the
// call: nothing of the test's own ending runs there.
inline std::string InChildProcess(const std::function<std::string()>& call) {
    int channel[2];
    if (::pipe(channel) != 0) throw std::runtime_error("pipe failed");
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        ::close(channel[0]);
        std::string result;
        try {
            result = call();
        } catch (const std::exception& e) {
            result = std::string("failed: ") + e.what();
        }
        for (size_t done = 0; done < result.size();) {
            const ssize_t n = ::write(channel[1], result.data() + done, result.size() - done);
            if (n <= 0) break;
            done += size_t(n);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string result;
    char block[4096];
    for (ssize_t n; (n = ::read(channel[0], block, sizeof block)) != 0;) {
        if (n > 0) result.append(block, size_t(n));
        else if (errno != EINTR) break;
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("the child's call did not end");
    return result;
}

// Makes this process the unprivileged user for good; false where it cannot.
inline bool BecomeUnprivilegedUser() {
    const TUser user = UnprivilegedUser();
    return ::geteuid() != 0 ||
           (::setgroups(0, nullptr) == 0 && ::setgid(user.Gid) == 0 && ::setuid(user.Uid) == 0 && ::getuid() != 0);
}

// Runs call as the unprivileged user in a child process, and hands back what it returned.
inline std::string AsUnprivilegedUser(const std::function<std::string()>& call) {
    return InChildProcess([&]() -> std::string {
        return BecomeUnprivilegedUser() ? call() : "cannot drop to the unprivileged user";
    });
}
