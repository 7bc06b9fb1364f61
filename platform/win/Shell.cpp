#include "platform/win/Shell.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::mutex LauncherLock;
TShellLauncher Launcher;

std::string FindProgram(const std::string& name) {
    if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : std::string();
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        size_t end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (end == std::string::npos) return {};
        start = end + 1;
    }
}

// Runs in the grandchild, between fork and exec: only async-signal-safe calls.
[[noreturn]] void ExecDetached(const char* path, char* const* argv, const char* directory, int statusFd) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    // Serial ports and pipes of ours must not stay open in a browser or a mail program.
    if (statusFd < 3) {
        close_range(3, ~0U, 0);
    } else {
        if (statusFd > 3) close_range(3, statusFd - 1, 0);
        close_range(statusFd + 1, ~0U, 0);
    }
    if (directory && chdir(directory) != 0) {
        int error = errno;
        (void)!write(statusFd, &error, sizeof error);
        _exit(127);
    }
    execve(path, argv, environ);
    int error = errno;
    (void)!write(statusFd, &error, sizeof error);
    _exit(127);
}

}  // namespace

bool SpawnDetached(const std::vector<std::string>& argv, const std::string& directory) {
    if (argv.empty()) return false;
    // Everything that allocates happens before fork: the child of a threaded process may not.
    std::string path = FindProgram(argv[0]);
    if (path.empty()) return false;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const char* dir = directory.empty() ? nullptr : directory.c_str();

    // The grandchild reports a failed exec through this pipe; a successful exec closes it.
    int status[2];
    if (pipe2(status, O_CLOEXEC) != 0) return false;

    pid_t child = fork();
    if (child < 0) {
        close(status[0]);
        close(status[1]);
        return false;
    }
    if (child == 0) {
        // The intermediate child exits at once, so the program it starts belongs to init, not to us.
        close(status[0]);
        pid_t grandchild = fork();
        if (grandchild == 0) ExecDetached(path.c_str(), args.data(), dir, status[1]);
        if (grandchild < 0) {
            int error = errno;
            (void)!write(status[1], &error, sizeof error);
        }
        _exit(0);
    }
    close(status[1]);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    while ((got = read(status[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(status[0]);
    return got == 0;
}

void SetShellLauncher(TShellLauncher launcher) {
    std::lock_guard lock(LauncherLock);
    Launcher = std::move(launcher);
}

intptr_t ShellExecuteA(const TObject*, const char* operation, const char* file, const char*, const char* directory,
                       int) {
    if (operation && std::strcmp(operation, "open") != 0) return SE_ERR_NOASSOC;
    if (!file || !*file) return SE_ERR_FNF;
    // The opener would take a leading "-" for one of its options.
    std::string target = file[0] == '-' ? std::string("./") + file : std::string(file);
    std::vector<std::string> argv{"xdg-open", target};
    std::string dir = directory ? directory : "";
    TShellLauncher launcher;
    {
        std::lock_guard lock(LauncherLock);
        launcher = Launcher;
    }
    bool started = launcher ? launcher(argv, dir) : SpawnDetached(argv, dir);
    return started ? 42 : SE_ERR_FNF;
}
