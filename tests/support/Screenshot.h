// A real program started on a fresh virtual X display by scripts/screenshot.sh, which waits for its
// main window and takes a screenshot of the whole display.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <filesystem>
#include <string>

#include "tests/support/TempFolder.h"
#include "tests/support/VirtualDisplay.h"

namespace gui {

// The screenshot once a window titled title has appeared; a null picture, with the failure reported,
// when the program was not built or showed no window. It is taken into a folder of this run's own,
// and a copy is left as shot in the build folder for a person to look at (never read back: runs side
// by side would read each other's).
inline QImage ScreenshotOf(const std::string& program, const std::string& title, const std::string& shot) {
    const std::string exe = BINARY_DIR "/bin/" + program;
    if (access(exe.c_str(), X_OK) != 0) {
        ADD_FAILURE() << exe << " was not built";
        return {};
    }
    const TTempFolder folder("screenshot");
    const std::string path = folder.Path(shot);
    if (WaitEnd(Spawn({"/bin/bash", SOURCE_DIR "/scripts/screenshot.sh", exe, path, title}, {}), 300s) != 0) {
        ADD_FAILURE() << "no main window appeared";
        return {};
    }
    QImage image(QString::fromStdString(path));
    // Copied beside it, then renamed into place whole: a copy another run is writing is never seen half done.
    const std::string kept = BINARY_DIR "/" + shot, part = kept + "." + std::to_string(getpid());
    std::error_code ignored;
    if (std::filesystem::copy_file(path, part, std::filesystem::copy_options::overwrite_existing, ignored))
        std::filesystem::rename(part, kept, ignored);
    return image;
}

}  // namespace gui
