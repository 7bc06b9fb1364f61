// startup_probe TITLE SETTLE_MS PROGRAM [ARGS...]: starts PROGRAM (in its own folder) on the X
// display, waits until a window whose title starts with TITLE is mapped, and prints the time that
// took and the program's resident memory SETTLE_MS later; then stops the program.
// Output: "startup_ms=<ms> rss_kb=<kB>"; exit status 1 when no such window appears within 30 s.
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Asks the server for the atom of that name, creating it if it does not exist yet; a failed
// request gives XCB_ATOM_NONE, and the reply is released with free as xcb requires.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

// Reads at most 1024 four-byte units of the property with the requested type; a failed request
// gives an empty string.
std::string Property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type) {
    auto* reply = xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 1024), nullptr);
    std::string text;
    if (reply) text.assign(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    free(reply);
    return text;
}

// Takes the VmRSS line of the process's status file; std::stol skips the padding, so "VmRSS:
// 5120 kB" gives 5120. It returns -1 when the process or the line is gone.
long ResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: startup_probe TITLE SETTLE_MS PROGRAM [ARGS...]\n");
        return 2;
    }
    std::string title = argv[1];
    // A non-numeric SETTLE_MS gives 0, so memory is read as soon as the window appears.
    int settle = std::atoi(argv[2]);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "startup_probe: no X display\n");
        return 2;
    }
    // Watching the root window's substructure reports each top-level window that gets mapped; this
    // is set up and flushed before the spawn, so no early map is missed.
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_atom_t netName = Atom(c, "_NET_WM_NAME"), utf8 = Atom(c, "UTF8_STRING");
    xcb_flush(c);

    // The absolute path keeps PROGRAM valid after the child changes into its folder. For a bare
    // name that does not resolve, find_last_of gives npos, npos + 1 is 0, and the folder stays
    // empty, so there is no chdir.
    char* resolved = realpath(argv[3], nullptr);
    std::string program = resolved ? resolved : argv[3];
    free(resolved);
    argv[3] = program.data();
    std::string folder = program.substr(0, program.find_last_of('/') + 1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // The clock starts before the spawn, so process creation counts toward startup_ms.
    auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv + 3, environ) != 0) {
        std::fprintf(stderr, "startup_probe: cannot start %s\n", program.c_str());
        return 2;
    }
    double shownMs = -1;
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    while (shownMs < 0 && Clock::now() - start < std::chrono::seconds(30)) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            // Masking with 0x7F drops the bit that marks events sent by another client.
            if ((e->response_type & 0x7F) == XCB_MAP_NOTIFY) {
                auto* map = reinterpret_cast<xcb_map_notify_event_t*>(e);
                std::string name = Property(c, map->window, netName, utf8);
                // This falls back to the older WM_NAME string when the window has no _NET_WM_NAME.
                if (name.empty()) name = Property(c, map->window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
                // The check on shownMs keeps the time of the first matching window only.
                if (name.rfind(title, 0) == 0 && shownMs < 0)
                    shownMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            }
            free(e);
        }
        // Each wait lasts at most 50 ms, so the 30 s limit is checked even on a quiet display.
        if (shownMs < 0) poll(&fd, 1, 50);
    }
    long rss = -1;
    if (shownMs >= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(settle));
        rss = ResidentKb(pid);
    }
    // The program is stopped and reaped whether or not its window appeared.
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    xcb_disconnect(c);
    if (shownMs < 0) {
        std::fprintf(stderr, "startup_probe: no window titled '%s' appeared\n", title.c_str());
        return 1;
    }
    std::printf("startup_ms=%.1f rss_kb=%ld\n", shownMs, rss);
    return 0;
}
