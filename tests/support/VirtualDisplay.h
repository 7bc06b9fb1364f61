// Child processes and a virtual X display of their own, for tests that start a program or a part of
// themselves on a real display.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace gui {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Starts a child with its arguments and this process's environment, where env's "NAME=value"
// entries replace their names; its output and error output go to outFile when one is given.
inline pid_t Spawn(std::vector<std::string> args, const std::vector<std::string>& env,
                   const std::string& outFile = "", int displayFd = -1) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!outFile.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    if (displayFd >= 0) posix_spawn_file_actions_adddup2(&actions, displayFd, 3);
    std::vector<std::string> environment = env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& given : env)
            replaced = replaced || entry.compare(0, given.find('=') + 1, given, 0, given.find('=') + 1) == 0;
        if (!replaced) environment.push_back(entry);
    }
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits for the child to end: its exit code, or -1 when it was killed or did not end in time (it
// is killed then).
inline int WaitEnd(pid_t pid, std::chrono::seconds limit) {
    const auto end = Clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (ended < 0) return -1;   // not a child of ours (any more)
        if (Clock::now() >= end) break;
        std::this_thread::sleep_for(20ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

// An X server of its own: it picks a free display itself and names it once it takes connections
// (a number of our choosing could be taken by a test running beside this one). A server that names a
// display and then does not answer on it (it can lose the display to a server still ending beside
// it) is replaced. Name() is "" when none started.
class TVirtualDisplay {
public:
    TVirtualDisplay() {
        for (int attempt = 0; attempt < 3 && FName.empty(); ++attempt) {
            std::string name = Start();
            if (!name.empty() && WaitEnd(Spawn({"xdpyinfo", "-display", name}, {}, "/dev/null"), 60s) == 0) FName = name;
            else Stop();
        }
    }
    ~TVirtualDisplay() { Stop(); }
    TVirtualDisplay(const TVirtualDisplay&) = delete;
    TVirtualDisplay& operator=(const TVirtualDisplay&) = delete;

    const std::string& Name() const { return FName; }

private:
    // A new server; the display it names, or "".
    std::string Start() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return "";
        FPid = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, {}, "/dev/null",
                     fds[1]);
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c;
        for (const auto end = Clock::now() + 60s; Clock::now() < end && poll(&p, 1, 100) >= 0;) {
            if (!(p.revents & POLLIN)) continue;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        return number.empty() ? "" : ":" + number;
    }
    // Ends the server and waits for it: its display is free again.
    void Stop() {
        if (FPid <= 0) return;
        kill(FPid, SIGTERM);
        waitpid(FPid, nullptr, 0);
        FPid = -1;
    }

    pid_t FPid = -1;
    std::string FName;
};

// The last lines of a program's output, each indented, to name it in a failure.
inline std::string LastLines(const std::string& output, size_t count = 10) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::string last;
    for (size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
        last += "  " + lines[i] + "\n";
    return last;
}

// A program can lose a display that has just answered (seen on a busy machine running several): it
// ends before its window appears. TDisplayTries runs tryOn on a display of its own and, while tryOn
// returns why its program ended before its window appeared, again on a new display, the last one
// stopped first, up to three times. tryOn returns "" once its program got past its window, or failed
// in a way a new display would not mend (a hang, a failing check, a sanitizer report), which must
// still fail.
class TDisplayTries {
public:
    explicit TDisplayTries(const std::function<std::string(const std::string& display)>& tryOn) {
        for (int n = 1; n <= 3; ++n) {
            FDisplay.reset();
            FDisplay = std::make_unique<TVirtualDisplay>();
            if (FDisplay->Name().empty()) return;
            const std::string cause = tryOn(FDisplay->Name());
            if (cause.empty()) return;
            FCauses += "try " + std::to_string(n) + " on " + FDisplay->Name() + ": " + cause;
        }
        FLost = true;
    }

    // The display of the last try, running while this lives; "" when it did not start.
    const std::string& Display() const { return FDisplay->Name(); }
    // Whether the program ended before its window appeared on all three displays.
    bool Lost() const { return FLost; }
    // "try N on :D: " and its cause, for each try that ended so.
    const std::string& Causes() const { return FCauses; }

private:
    std::unique_ptr<TVirtualDisplay> FDisplay;
    std::string FCauses;
    bool FLost = false;
};

}  // namespace gui
