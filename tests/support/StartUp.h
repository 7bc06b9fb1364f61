// A real program started on a fresh virtual X display and closed from the window's frame, as a
// person closes it: it shows its main window, ends when asked, with exit code 0, and leaves no
// report on its error output (built with the sanitizers: no error, no undefined behaviour, no leak).
// One that ends before its window appears, with no report, has lost its display and is started
// again on a new one (TDisplayTries).
// The test file of each program's GUI tests instantiates StartUp with its program.
#pragma once
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "tests/support/Bytes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VirtualDisplay.h"

namespace {

using namespace gui;

class TX11 {
public:
    explicit TX11(const std::string& display) : FConnection(xcb_connect(display.c_str(), nullptr)) {}
    ~TX11() { xcb_disconnect(FConnection); }
    bool Ok() const { return !xcb_connection_has_error(FConnection); }

    // A top-level window whose title starts with the text (0: none yet).
    xcb_window_t FindWindow(const std::string& title) {
        xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(FConnection, xcb_query_tree(FConnection, root), nullptr);
        if (!tree) return 0;
        xcb_window_t found = 0;
        const xcb_atom_t name = Atom("_NET_WM_NAME"), utf8 = Atom("UTF8_STRING");
        xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
            auto* reply = xcb_get_property_reply(
                FConnection, xcb_get_property(FConnection, 0, children[i], name, utf8, 0, 1024), nullptr);
            if (!reply) continue;
            std::string text(static_cast<const char*>(xcb_get_property_value(reply)),
                             size_t(xcb_get_property_value_length(reply)));
            if (text.rfind(title, 0) == 0) found = children[i];
            free(reply);
        }
        free(tree);
        return found;
    }

    // What the close button of a window's frame sends.
    void AskToClose(xcb_window_t window) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = Atom("WM_PROTOCOLS");
        event.data.data32[0] = Atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(FConnection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(FConnection);
    }

private:
    xcb_atom_t Atom(const char* name) {
        auto* reply =
            xcb_intern_atom_reply(FConnection, xcb_intern_atom(FConnection, 0, uint16_t(strlen(name)), name), nullptr);
        xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return atom;
    }

    xcb_connection_t* FConnection;
};

struct TProgram {
    const char* exe;
    const char* title;
};

void PrintTo(const TProgram& p, std::ostream* os) { *os << p.exe; }

class StartUp : public ::testing::TestWithParam<TProgram> {};

// What a program built with the sanitizers leaves on its error output when it finds a fault.
constexpr const char* ReportSigns[] = {"runtime error", "Sanitizer", "SUMMARY:"};

bool HasReport(const std::string& output) {
    for (const char* sign : ReportSigns)
        if (output.find(sign) != std::string::npos) return true;
    return false;
}

TEST_P(StartUp, ShowsItsWindowAndEndsCleanlyWhenClosed) {
    const TProgram& p = GetParam();
    const std::string exe = std::string(BINARY_DIR "/bin/") + p.exe;
    ASSERT_EQ(access(exe.c_str(), X_OK), 0) << exe << " was not built";
    // Read back for reports and tries: a file of this run's own, not one another run may write.
    const TTempFolder folder(std::string(p.exe) + "-startup");
    const std::string errors = folder.Path("errors");
    pid_t program = -1;
    std::unique_ptr<TX11> x11;
    xcb_window_t window = 0;
    TDisplayTries tries([&](const std::string& display) -> std::string {
        program = Spawn({exe}, {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb"}, errors);
        if (program <= 0) return "";
        x11 = std::make_unique<TX11>(display);
        if (!x11->Ok()) {   // the test itself lost the display
            WaitEnd(program, 0s);
            return "the test could not connect to the display\n";
        }
        bool ended = false;
        for (auto end = Clock::now() + 60s; !window && !ended && Clock::now() < end;) {
            ended = waitpid(program, nullptr, WNOHANG) == program;
            window = x11->FindWindow(p.title);
            if (!window) std::this_thread::sleep_for(100ms);
        }
        if (!window && !ended) WaitEnd(program, 0s);
        if (window || !ended || HasReport(ReadBytes(errors))) return "";
        x11.reset();
        return "program exited before its window appeared:\n" + LastLines(ReadBytes(errors));
    });
    ASSERT_FALSE(tries.Display().empty()) << tries.Causes() << "the virtual display did not start";
    ASSERT_FALSE(tries.Lost()) << tries.Causes() << "the program exited before its window appeared on three displays";
    ASSERT_GT(program, 0);
    ASSERT_TRUE(x11->Ok());
    ASSERT_NE(window, 0u) << tries.Causes() << "no window titled \"" << p.title << "\" appeared\n" << ReadBytes(errors);
    std::this_thread::sleep_for(1s);   // the program goes on starting after its window first shows
    x11->AskToClose(window);

    EXPECT_EQ(WaitEnd(program, 60s), 0) << ReadBytes(errors);
    EXPECT_FALSE(HasReport(ReadBytes(errors))) << ReadBytes(errors);
}

}  // namespace
