// A real program started on a fresh virtual X display by scripts/screenshot.sh, which waits for its
// main window and takes a screenshot of the whole display.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <cstdio>
#include <string>

#include "tests/support/VirtualDisplay.h"

namespace gui {

// The screenshot (saved as shot in the build folder) once a window titled title has appeared; a
// null picture, with the failure reported, when the program was not built or showed no window.
inline QImage ScreenshotOf(const std::string& program, const std::string& title, const std::string& shot) {
    const std::string exe = BINARY_DIR "/bin/" + program, path = BINARY_DIR "/" + shot;
    if (access(exe.c_str(), X_OK) != 0) {
        ADD_FAILURE() << exe << " was not built";
        return {};
    }
    std::remove(path.c_str());
    if (WaitEnd(Spawn({"/bin/bash", SOURCE_DIR "/scripts/screenshot.sh", exe, path, title}, {}), 300s) != 0) {
        ADD_FAILURE() << "no main window appeared";
        return {};
    }
    return QImage(QString::fromStdString(path));
}

}  // namespace gui
