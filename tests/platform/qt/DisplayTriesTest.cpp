// Tries on a display of their own (tests/support/VirtualDisplay.h): a try whose program ends before
// its window appears is made again on a new display, up to three times, and each such try is named
// with its display and cause.
#include <gtest/gtest.h>

#include "tests/support/Bytes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VirtualDisplay.h"

namespace {

using namespace gui;

// The window list goes through a file of this run's own: another run's list names other displays.
bool HasLeftWindow(const std::string& display, const TTempFolder& folder) {
    const std::string out = folder.Path("windows");
    WaitEnd(Spawn({"xwininfo", "-display", display, "-root", "-tree"}, {}, out), 60s);
    return ReadBytes(out).find("\"left by a try\"") != std::string::npos;
}

TEST(DisplayTries, AProgramThatLosesItsDisplayIsStartedAgainOnANewOneUpToThreeTimes) {
    struct TCase {
        size_t lost, tries;
        bool lostAll;
    };
    const TTempFolder folder("display-tries");
    for (const TCase& c : {TCase{1, 2, false}, TCase{5, 3, true}}) {
        std::vector<std::string> displays;
        std::vector<pid_t> left;
        bool reused = false;
        {
            TDisplayTries tries([&](const std::string& display) {
                // A window left by an earlier try would show that its server is still the one in use.
                reused = reused || HasLeftWindow(display, folder);
                displays.push_back(display);
                if (displays.size() > c.lost) return std::string();
                left.push_back(
                    Spawn({"xmessage", "-display", display, "-title", "left by a try", "x"}, {}, "/dev/null"));
                for (auto end = Clock::now() + 60s; !HasLeftWindow(display, folder) && Clock::now() < end;)
                    std::this_thread::sleep_for(100ms);
                return "lost on try " + std::to_string(displays.size()) + "\n";
            });
            ASSERT_EQ(displays.size(), c.tries) << "losing " << c.lost;
            EXPECT_FALSE(reused) << "losing " << c.lost;
            EXPECT_EQ(tries.Lost(), c.lostAll) << "losing " << c.lost;
            std::string causes;
            for (size_t n = 1; n <= std::min(c.lost, c.tries); ++n)
                causes += "try " + std::to_string(n) + " on " + displays[n - 1] + ": lost on try " +
                          std::to_string(n) + "\n";
            EXPECT_EQ(tries.Causes(), causes);
        }
        for (pid_t pid : left) WaitEnd(pid, 0s);
    }
}

}  // namespace
