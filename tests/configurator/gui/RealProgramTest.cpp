// The real configurator started on a fresh virtual X display (scripts/screenshot.sh): its main
// window must appear with its title, and the screenshot must show it.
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

int RunCommand(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

TEST(RealProgram, ConfiguratorShowsItsMainWindowOnAVirtualDisplay) {
    std::string exe = BINARY_DIR "/bin/relset47x";
    ASSERT_TRUE(Exists(exe)) << "the configurator was not built";
    std::string shot = BINARY_DIR "/relset47x-gui-test.png";
    std::remove(shot.c_str());
    int status = RunCommand({"/bin/bash", SOURCE_DIR "/scripts/screenshot.sh", exe, shot,
                      "Программа задания режимов работы прибора Quelvar-471(472)"});
    ASSERT_EQ(status, 0) << "no main window appeared";

    // The window lies centred on a black root: its face colour fills the middle.
    QImage image(QString::fromStdString(shot));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1280, 1024));
    EXPECT_EQ(QColor(image.pixel(2, 2)), QColor(Qt::black));
    int face = 0;
    for (int y = 240; y < 780; y += 10)
        for (int x = 250; x < 1030; x += 10) face += QColor(image.pixel(x, y)) == QColor(0xF0, 0xF0, 0xF0);
    EXPECT_GT(face, 500) << "the window's face colour is missing from the screenshot";
}

}  // namespace
