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

namespace fs = std::filesystem;

namespace {

struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "shelltest-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(path); }
};

bool NoChildrenLeft() { return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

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
    TempDir tmp;
    std::string odd = "a b;$(touch pwned)'\"*";
    ASSERT_TRUE(SpawnDetached({"touch", odd, "relative"}, tmp.path.string()));
    for (int i = 0; i < 500 && !fs::exists(tmp.path / "relative"); ++i) usleep(10000);
    EXPECT_TRUE(fs::exists(tmp.path / odd));
    EXPECT_TRUE(fs::exists(tmp.path / "relative"));
    EXPECT_FALSE(fs::exists(tmp.path / "pwned"));
    EXPECT_TRUE(NoChildrenLeft());
}

TEST(SpawnDetached, ReturnsWithoutWaitingAndLeavesNoChild) {
    TempDir tmp;
    fs::path fifo = tmp.path / "fifo", out = tmp.path / "out";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The program blocks until this test writes into the FIFO: a spawn that waited would never return.
    ASSERT_TRUE(SpawnDetached({"dd", "if=" + fifo.string(), "of=" + out.string(), "status=none"}, ""));
    EXPECT_TRUE(NoChildrenLeft());
    {
        std::ofstream w(fifo);
        w << "done";
    }
    for (int i = 0; i < 500 && ReadFile(out) != "done"; ++i) usleep(10000);
    EXPECT_EQ(ReadFile(out), "done");
}

TEST(SpawnDetached, KeepsThisProcesssDescriptorsToItself) {
    TempDir tmp;
    fs::path fifo = tmp.path / "fifo";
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
