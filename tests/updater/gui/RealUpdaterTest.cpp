// The real updater started on a fresh virtual X display (scripts/screenshot.sh): its main window
// must appear with its title, and the screenshot must show its logo.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstdio>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

int RunProgram(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RealProgram, UpdaterShowsItsMainWindowOnAVirtualDisplay) {
    std::string exe = BINARY_DIR "/bin/Reprog";
    struct stat st {};
    ASSERT_EQ(stat(exe.c_str(), &st), 0) << "the updater was not built";
    std::string shot = BINARY_DIR "/reprog-gui-test.png";
    std::remove(shot.c_str());
    int status = RunProgram({"/bin/bash", SOURCE_DIR "/scripts/screenshot.sh", exe, shot,
                      "Reprog - процедура обновления программного обеспечения приборов"});
    ASSERT_EQ(status, 0) << "no main window appeared";

    // A 575 x 279 window centred on a black root: its face colour, and the logo's ring in teal.
    QImage image(QString::fromStdString(shot));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(QColor(image.pixel(2, 2)), QColor(Qt::black));
    int face = 0, ring = 0;
    for (int y = 372; y < 652; y += 4)
        for (int x = 352; x < 928; x += 4) {
            QColor c(image.pixel(x, y));
            face += c == QColor(0xF0, 0xF0, 0xF0);
            ring += c == QColor(0x00, 0x80, 0x80);
        }
    EXPECT_GT(face, 2000) << "the window's face colour is missing from the screenshot";
    EXPECT_GT(ring, 20) << "the logo is missing from the screenshot";
}

}  // namespace
