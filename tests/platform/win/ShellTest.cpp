// The shell's open operation and the detached start under it.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/win/Shell.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

bool NoChildrenLeft() { return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }

TEST(ShellExecute, HandsTheTargetToTheOpenerAsOneArgument) {
    std::vector<std::pair<std::vector<std::string>, std::string>> calls;
    SetShellLauncher([&](const std::vector<std::string>& argv, const std::string& dir) {
        calls.emplace_back(argv, dir);
        return true;
    });
    struct Case { const char* operation; const char* file; const char* dir; intptr_t result; std::vector<std::string> argv; };
    const std::vector<Case> cases{
        {"open", "http://www.example.org/a b;$(x)", nullptr, 42, {"xdg-open", "http://www.example.org/a b;$(x)"}},
        {nullptr, "mailto:a@b.c?subject=X", "", 42, {"xdg-open", "mailto:a@b.c?subject=X"}},
        {"open", "-help.hlp", "/tmp", 42, {"xdg-open", "./-help.hlp"}},
        {"print", "doc.hlp", nullptr, SE_ERR_NOASSOC, {}},
        {"open", "", nullptr, SE_ERR_FNF, {}},
    };
    for (const Case& c : cases) {
        calls.clear();
        EXPECT_EQ(ShellExecuteA(nullptr, c.operation, c.file, nullptr, c.dir, SW_SHOWNORMAL), c.result) << c.file;
        if (c.argv.empty()) {
            EXPECT_TRUE(calls.empty()) << c.file;
            continue;
        }
        ASSERT_EQ(calls.size(), 1u) << c.file;
        EXPECT_EQ(calls[0].first, c.argv);
        EXPECT_EQ(calls[0].second, c.dir ? c.dir : "");
    }
    SetShellLauncher([](const std::vector<std::string>&, const std::string&) { return false; });
    EXPECT_LE(ShellExecuteA(nullptr, "open", "x.hlp", nullptr, nullptr, SW_SHOW), 32);
    SetShellLauncher(nullptr);
}

TEST(SpawnDetached, PassesTheArgumentsUntouchedInTheGivenDirectory) {
    TTempFolder tmp{"shelltest"};
    std::string odd = "a b;$(touch pwned)'\"*";
    ASSERT_TRUE(SpawnDetached({"touch", odd, "relative"}, tmp.Dir.string()));
    for (int i = 0; i < 500 && !fs::exists(tmp.Dir / "relative"); ++i) usleep(10000);
    EXPECT_TRUE(fs::exists(tmp.Dir / odd));
    EXPECT_TRUE(fs::exists(tmp.Dir / "relative"));
    EXPECT_FALSE(fs::exists(tmp.Dir / "pwned"));
    EXPECT_TRUE(NoChildrenLeft());
}

TEST(SpawnDetached, ReturnsWithoutWaitingAndLeavesNoChild) {
    TTempFolder tmp{"shelltest"};
    fs::path fifo = tmp.Dir / "fifo", out = tmp.Dir / "out";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The program blocks until this test writes into the FIFO: a spawn that waited would never return.
    ASSERT_TRUE(SpawnDetached({"dd", "if=" + fifo.string(), "of=" + out.string(), "status=none"}, ""));
    EXPECT_TRUE(NoChildrenLeft());
    {
        std::ofstream w(fifo);
        w << "done";
    }
    for (int i = 0; i < 500 && ReadBytes(out) != "done"; ++i) usleep(10000);
    EXPECT_EQ(ReadBytes(out), "done");
}

TEST(SpawnDetached, KeepsThisProcesssDescriptorsToItself) {
    TTempFolder tmp{"shelltest"};
    fs::path fifo = tmp.Dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int p[2];
    ASSERT_EQ(pipe(p), 0);   // inheritable on purpose
    // The program stays until the FIFO is written, so it still runs while the pipe is looked at.
    ASSERT_TRUE(SpawnDetached({"dd", "if=" + fifo.string(), "of=/dev/null", "status=none"}, ""));
    std::ofstream release(fifo);   // opens once the program has the FIFO open: it has been executed
    close(p[1]);
    // With no other holder of the write end, the read end reports a hang-up at once.
    pollfd fd{p[0], POLLIN, 0};
    ASSERT_EQ(poll(&fd, 1, 0), 1);
    EXPECT_TRUE(fd.revents & POLLHUP);
    close(p[0]);
}

TEST(SpawnDetached, FailsForAMissingProgramOrDirectory) {
    EXPECT_FALSE(SpawnDetached({"no-such-program-here"}, ""));
    EXPECT_FALSE(SpawnDetached({"true"}, "/no/such/directory"));
    EXPECT_FALSE(SpawnDetached({}, ""));
    EXPECT_TRUE(NoChildrenLeft());
}

}  // namespace
