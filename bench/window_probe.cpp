// window_probe [--find] [--listen] [--rss] [--ignore=X,Y,W,H...] TITLE [STEP...] -- PROGRAM [ARGS...]:
// starts PROGRAM (in its own folder) on the X display and watches the screen from outside, as a
// person sees it.
//
// Start-up: the time until a window whose title starts with TITLE is mapped, and until the screen has
// settled after it, with the program's CPU time at both; with --rss, its resident memory a second after
// the window was mapped. The screen has settled at the last change (X Damage on the whole screen and on
// every window from its creation) before a quiet spell, once the program has also answered a ping sent
// to its window after that change (_NET_WM_PING, answered from its event loop when it has read all that
// came before): a quiet screen alone may be a program still busy, and a click then would come too early.
//
// Then each STEP in turn is clicked as a person would (XTest), once the screen has settled, and the
// time until the screen settles again is taken. A STEP is "NAME@X,Y" (click there) or, with --find,
// "NAME": the page tab or button of that name, found on the accessibility bus (AT-SPI) of the session
// just before it is clicked. With --listen the probe registers for the events a screen reader follows
// (objects, windows, focus). Changes wholly within an area given with --ignore (screen coordinates) are
// not counted: a clock that ticks on its own is not the window being shown.
//
// Output: "start mapped_ms=<ms> painted_ms=<ms> cpu_mapped_ms=<ms> cpu_painted_ms=<ms> rss_kb=<kB>"
// (rss_kb only with --rss), then one line per step: "step=<NAME> ms=<ms> cpu_ms=<ms> at=<X>,<Y>".
// Exit status 1 when a window, a name, a change on the screen or the program's answer does not come in
// time.
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QString>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <optional>
#include <poll.h>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// ---- the program's CPU time: every thread's, from the scheduler's own count (nanoseconds) ----

double CpuMs(pid_t pid) {
    double ns = 0;
    QDir tasks(QString("/proc/%1/task").arg(pid));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        std::ifstream stat(tasks.filePath(tid + "/schedstat").toStdString());
        double run = 0;
        if (stat >> run) ns += run;
    }
    return ns / 1e6;
}

// ---- the screen: map notifications, damage, fake input ----

struct TArea {
    int X, Y, W, H;
};

struct TMapped {
    xcb_window_t Window;
    std::string Title;
};

class TScreen {
public:
    // Changes that lie wholly within these areas of the screen are not seen.
    std::vector<TArea> Ignored;

    bool Open() {
        FC = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(FC)) return false;
        FRoot = xcb_setup_roots_iterator(xcb_get_setup(FC)).data->root;
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(FC, &xcb_damage_id);
        const xcb_query_extension_reply_t* test = xcb_get_extension_data(FC, &xcb_test_id);
        if (!damage || !damage->present || !test || !test->present) return false;
        FDamageEvent = damage->first_event;
        free(xcb_damage_query_version_reply(FC, xcb_damage_query_version(FC, 1, 1), nullptr));
        // Windows made and mapped; and the programs' answers to pings, which come to the root window as
        // a structure event.
        uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(FC, FRoot, XCB_CW_EVENT_MASK, &mask);
        Watch(FRoot);
        FNetName = Atom("_NET_WM_NAME");
        FUtf8 = Atom("UTF8_STRING");
        FProtocols = Atom("WM_PROTOCOLS");
        FPing = Atom("_NET_WM_PING");
        xcb_flush(FC);
        return true;
    }
    ~TScreen() {
        if (FC) xcb_disconnect(FC);
    }

    // Waits up to limit for events; true when any came. Records damage times and mapped titles.
    bool Serve(Clock::duration limit) {
        bool any = Drain();
        if (any) return true;
        pollfd fd{xcb_get_file_descriptor(FC), POLLIN, 0};
        int ms = int(std::max<long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(limit).count()));
        if (poll(&fd, 1, ms) > 0) return Drain();
        return false;
    }

    std::optional<Clock::time_point> LastDamage() const { return FLastDamage; }
    const std::vector<TMapped>& Mapped() const { return FMapped; }

    // The program's window: settling waits for the program's answers to pings sent to it, when the
    // window takes pings (as Qt's do).
    void SetProgramWindow(xcb_window_t w) {
        const std::string protocols = Property(w, FProtocols, XCB_ATOM_ATOM);
        FProgram = XCB_NONE;
        for (size_t at = 0; at + sizeof(xcb_atom_t) <= protocols.size(); at += sizeof(xcb_atom_t))
            if (xcb_atom_t a; std::memcpy(&a, protocols.data() + at, sizeof a), a == FPing) FProgram = w;
    }

    struct TSettled {
        std::optional<Clock::time_point> Last;   // the last change after since, if any
        bool Answered;                           // the program answered a ping sent after it
    };

    // Waits, counting from since or, when a change is awaited, from the first change after since
    // (at most limit from since), until nothing has changed on the screen for quiet and the program
    // has answered a ping sent after the last change (or after since, while nothing changed).
    TSettled Settle(Clock::time_point since, Clock::duration quiet, Clock::duration limit, bool awaitChange) {
        auto changed = [&] { return FLastDamage && *FLastDamage >= since; };
        uint32_t asked = 0;
        Clock::time_point askedAt;
        auto answered = [&] { return FProgram == XCB_NONE || (asked != 0 && FAnswered >= asked); };
        while (Clock::now() - since < limit) {
            Clock::time_point last = changed() ? *FLastDamage : since;
            if (FProgram != XCB_NONE && (asked == 0 || askedAt < last)) {
                askedAt = Clock::now();
                asked = Ping();
            }
            if (!changed() && awaitChange) {
                Serve(limit - (Clock::now() - since));
                continue;
            }
            auto left = quiet - (Clock::now() - last);
            if (left <= Clock::duration::zero() && answered()) break;
            Serve(left > Clock::duration::zero() ? left : limit - (Clock::now() - since));
        }
        return {changed() ? FLastDamage : std::nullopt, answered()};
    }

    void Move(int x, int y) {
        xcb_test_fake_input(FC, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, FRoot, int16_t(x), int16_t(y), 0);
        xcb_flush(FC);
    }
    void Click() {
        xcb_test_fake_input(FC, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(FC, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(FC);
    }

    // Asks the program's window for a ping; its number, which the answer carries back. The program
    // answers once it has read every event that reached it before.
    uint32_t Ping() {
        xcb_client_message_event_t ping{};
        ping.response_type = XCB_CLIENT_MESSAGE;
        ping.format = 32;
        ping.window = FProgram;
        ping.type = FProtocols;
        ping.data.data32[0] = FPing;
        ping.data.data32[1] = ++FAsked;
        ping.data.data32[2] = FProgram;
        xcb_send_event(FC, 0, FProgram, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ping));
        xcb_flush(FC);
        return FAsked;
    }

private:
    xcb_atom_t Atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(FC, xcb_intern_atom(FC, 0, uint16_t(strlen(name)), name), nullptr);
        xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return atom;
    }
    std::string Property(xcb_window_t w, xcb_atom_t property, xcb_atom_t type) {
        auto* reply = xcb_get_property_reply(FC, xcb_get_property(FC, 0, w, property, type, 0, 1024), nullptr);
        std::string text;
        if (reply)
            text.assign(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
        free(reply);
        return text;
    }
    // Reported raw: every drawing is an event, none needs acknowledging.
    void Watch(xcb_window_t w) {
        if (FWatched.insert(w).second)
            xcb_damage_create(FC, xcb_generate_id(FC), w, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    }
    bool Drain() {
        bool any = false;
        while (xcb_generic_event_t* e = xcb_poll_for_event(FC)) {
            any = true;
            uint8_t type = e->response_type & 0x7F;
            if (type == FDamageEvent + XCB_DAMAGE_NOTIFY) {
                auto* damage = reinterpret_cast<xcb_damage_notify_event_t*>(e);
                int x = damage->area.x, y = damage->area.y;
                if (damage->drawable != FRoot) x += damage->geometry.x, y += damage->geometry.y;
                bool ignored = false;
                for (const TArea& a : Ignored)
                    ignored = ignored || (x >= a.X && y >= a.Y && x + damage->area.width <= a.X + a.W &&
                                          y + damage->area.height <= a.Y + a.H);
                if (!ignored) FLastDamage = Clock::now();
            } else if (type == XCB_CREATE_NOTIFY) {
                // Watched from its creation: a window drawn before the probe saw it mapped is seen too.
                Watch(reinterpret_cast<xcb_create_notify_event_t*>(e)->window);
                xcb_flush(FC);
            } else if (type == XCB_MAP_NOTIFY) {
                auto* map = reinterpret_cast<xcb_map_notify_event_t*>(e);
                std::string name = Property(map->window, FNetName, FUtf8);
                if (name.empty()) name = Property(map->window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
                FMapped.push_back({map->window, name});
                Watch(map->window);
                xcb_flush(FC);
                FLastDamage = Clock::now();
            } else if (type == XCB_CLIENT_MESSAGE) {
                auto* message = reinterpret_cast<xcb_client_message_event_t*>(e);
                if (message->window == FRoot && message->type == FProtocols && message->data.data32[0] == FPing)
                    FAnswered = std::max(FAnswered, message->data.data32[1]);
            }
            free(e);
        }
        return any;
    }

    xcb_connection_t* FC = nullptr;
    xcb_window_t FRoot = 0;
    uint8_t FDamageEvent = 0;
    xcb_atom_t FNetName = 0, FUtf8 = 0, FProtocols = 0, FPing = 0;
    std::optional<Clock::time_point> FLastDamage;
    std::vector<TMapped> FMapped;
    std::set<xcb_window_t> FWatched;
    xcb_window_t FProgram = XCB_NONE;
    uint32_t FAsked = 0, FAnswered = 0;
};

// ---- the accessibility bus: page tabs and buttons by name ----

struct TRef {
    QString Service;
    QString Path;
};

class TAccessibility {
public:
    bool Connect() {
        QDBusMessage call =
            QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress");
        QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 2000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
        FBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(reply.arguments().at(0).toString(), "window_probe_a11y"));
        return FBus->isConnected();
    }

    // Asks the registry for the events a screen reader follows: every application then reports them.
    bool Listen() {
        for (const char* event : {"object:", "window:", "focus:"}) {
            QDBusMessage call = QDBusMessage::createMethodCall("org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                                                              "org.a11y.atspi.Registry", "RegisterEvent");
            call.setArguments({QString(event), QStringList(), QString()});
            if (FBus->call(call, QDBus::Block, 2000).type() != QDBusMessage::ReplyMessage) return false;
        }
        return true;
    }

    // The centre of the first page tab or push button named name (spaces around it ignored).
    std::optional<std::pair<int, int>> Find(const QString& name) {
        std::vector<TRef> apps = Children({"org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"});
        std::deque<TRef> queue(apps.begin(), apps.end());
        while (!queue.empty()) {
            TRef ref = queue.front();
            queue.pop_front();
            QString role = Call(ref, "org.a11y.atspi.Accessible", "GetRoleName").value(0).toString();
            if ((role == "page tab" || role == "push button") && Name(ref).trimmed() == name.trimmed()) {
                QList<QVariant> extents = Call(ref, "org.a11y.atspi.Component", "GetExtents", {QVariant(uint(0))});
                if (extents.isEmpty()) continue;
                const QDBusArgument box = extents.at(0).value<QDBusArgument>();
                int x = 0, y = 0, w = 0, h = 0;
                box.beginStructure();
                box >> x >> y >> w >> h;
                box.endStructure();
                if (w > 0 && h > 0) return std::pair{x + w / 2, y + h / 2};
            }
            for (const TRef& child : Children(ref)) queue.push_back(child);
        }
        return std::nullopt;
    }

private:
    QList<QVariant> Call(const TRef& ref, const char* interface, const char* method, const QList<QVariant>& args = {}) {
        QDBusMessage call = QDBusMessage::createMethodCall(ref.Service, ref.Path, interface, method);
        call.setArguments(args);
        QDBusMessage reply = FBus->call(call, QDBus::Block, 2000);
        return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments() : QList<QVariant>{};
    }
    QString Name(const TRef& ref) {
        QList<QVariant> v = Call(ref, "org.freedesktop.DBus.Properties", "Get",
                                 {QString("org.a11y.atspi.Accessible"), QString("Name")});
        return v.isEmpty() ? QString() : v.at(0).value<QDBusVariant>().variant().toString();
    }
    std::vector<TRef> Children(const TRef& ref) {
        std::vector<TRef> children;
        QList<QVariant> v = Call(ref, "org.a11y.atspi.Accessible", "GetChildren");
        if (v.isEmpty()) return children;
        const QDBusArgument list = v.at(0).value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            QString service;
            QDBusObjectPath path;
            list.beginStructure();
            list >> service >> path;
            list.endStructure();
            children.push_back({service, path.path()});
        }
        list.endArray();
        return children;
    }

    std::unique_ptr<QDBusConnection> FBus;
};

struct TStep {
    std::string Name;
    std::optional<std::pair<int, int>> At;
};

pid_t Start(char** argv) {
    char* resolved = realpath(argv[0], nullptr);
    std::string program = resolved ? resolved : argv[0];
    free(resolved);
    argv[0] = program.data();
    std::string folder = program.substr(0, program.find_last_of('/') + 1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

constexpr auto Quiet = 300ms;   // longer than any pause within one paint of a page

long ResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);   // the bus connections need one
    bool find = false, listen = false, rss = false;
    std::vector<TArea> ignored;
    int i = 1;
    for (; i < argc && std::string(argv[i]).rfind("--", 0) == 0 && argv[i][2]; ++i) {
        std::string option = argv[i];
        if (option == "--find") find = true;
        else if (option == "--listen") listen = true;
        else if (option == "--rss") rss = true;
        else if (TArea a{}; option.rfind("--ignore=", 0) == 0 &&
                            std::sscanf(option.c_str() + 9, "%d,%d,%d,%d", &a.X, &a.Y, &a.W, &a.H) == 4)
            ignored.push_back(a);
        else {
            std::fprintf(stderr, "window_probe: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    if (argc - i < 3) {
        std::fprintf(stderr, "usage: window_probe [--find] [--listen] [--rss] [--ignore=X,Y,W,H...] TITLE [STEP...]"
                             " -- PROGRAM [ARGS...]\n");
        return 2;
    }
    std::string title = argv[i++];
    std::vector<TStep> steps;
    for (; i < argc && std::string(argv[i]) != "--"; ++i) {
        std::string s = argv[i];
        TStep step{s, std::nullopt};
        size_t at = s.rfind('@');
        int x = 0, y = 0;
        if (at != std::string::npos && std::sscanf(s.c_str() + at + 1, "%d,%d", &x, &y) == 2)
            step = {s.substr(0, at), std::pair{x, y}};
        else if (!find) {
            std::fprintf(stderr, "window_probe: step '%s' has no place and --find was not given\n", s.c_str());
            return 2;
        }
        steps.push_back(step);
    }
    if (i + 1 >= argc) {
        std::fprintf(stderr, "window_probe: no program after --\n");
        return 2;
    }

    TScreen screen;
    screen.Ignored = ignored;
    if (!screen.Open()) {
        std::fprintf(stderr, "window_probe: no X display with the DAMAGE and XTEST extensions\n");
        return 2;
    }
    TAccessibility a11y;
    if ((find || listen) && !a11y.Connect()) {
        std::fprintf(stderr, "window_probe: no accessibility bus in this session\n");
        return 2;
    }
    if (listen && !a11y.Listen()) {
        std::fprintf(stderr, "window_probe: the accessibility registry takes no listeners\n");
        return 2;
    }

    auto start = Clock::now();
    pid_t pid = Start(argv + i + 1);
    if (pid == 0) {
        std::fprintf(stderr, "window_probe: cannot start %s\n", argv[i + 1]);
        return 2;
    }
    int status = 0;
    auto fail = [&](const std::string& why) {
        std::fprintf(stderr, "window_probe: %s\n", why.c_str());
        status = 1;
    };

    std::optional<Clock::time_point> mapped;
    double cpuMapped = 0;
    while (!mapped && Clock::now() - start < 30s) {
        screen.Serve(20ms);
        for (const TMapped& window : screen.Mapped())
            if (window.Title.rfind(title, 0) == 0 && !mapped) {
                mapped = Clock::now();
                cpuMapped = CpuMs(pid);
                screen.SetProgramWindow(window.Window);
            }
    }
    if (!mapped) fail("no window titled '" + title + "' appeared");
    TScreen::TSettled painted{};
    if (status == 0) {
        painted = screen.Settle(*mapped, Quiet, 30s, false);
        if (!painted.Answered) fail("the program did not answer for 30 s after its window was mapped");
    }
    if (status == 0) {
        double cpuPainted = CpuMs(pid);
        std::printf("start mapped_ms=%.1f painted_ms=%.1f cpu_mapped_ms=%.1f cpu_painted_ms=%.1f", Ms(*mapped - start),
                    Ms(painted.Last.value_or(*mapped) - start), cpuMapped, cpuPainted);
        if (rss) {
            std::this_thread::sleep_until(*mapped + 1s);
            std::printf(" rss_kb=%ld", ResidentKb(pid));
        }
        std::printf("\n");
        std::fflush(stdout);
    }

    for (TStep& step : steps) {
        if (status != 0) break;
        for (auto until = Clock::now() + 10s; !step.At && Clock::now() < until; std::this_thread::sleep_for(100ms))
            step.At = a11y.Find(QString::fromStdString(step.Name));
        if (!step.At) {
            fail("nothing named '" + step.Name + "' on the accessibility bus");
            break;
        }
        auto [x, y] = *step.At;
        screen.Move(x, y);   // the hover highlight is not the page's
        if (!screen.Settle(Clock::now(), Quiet, 20s, false).Answered) {
            fail("the program did not answer for 20 s before clicking '" + step.Name + "'");
            break;
        }
        double cpu = CpuMs(pid);
        auto clicked = Clock::now();
        screen.Click();
        auto settled = screen.Settle(clicked, Quiet, 20s, true);
        if (!settled.Last || !settled.Answered) {
            fail(std::string(settled.Answered ? "nothing changed on the screen" : "the program did not answer for 20 s") +
                 " after clicking '" + step.Name + "'");
            break;
        }
        std::printf("step=%s ms=%.1f cpu_ms=%.1f at=%d,%d\n", step.Name.c_str(), Ms(*settled.Last - clicked),
                    CpuMs(pid) - cpu, x, y);
        std::fflush(stdout);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return status;
}
