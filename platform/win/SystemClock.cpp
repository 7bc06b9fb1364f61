/*
 * Switches Sleep and ClockMs between real time and one process-wide virtual time. While a
 * TFastClock lives, ClockMs returns virtualMs, and Sleep runs every settle hook in id order before
 * adding its time. Hooks sit in a map under the lock that adding and removing also take; this is
 * why removal waits for a running call.
 */
#include "platform/win/SystemClock.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

std::atomic<bool> fastClock{false};
std::atomic<int64_t> virtualMs{0};

struct TSettleHooks {
    std::mutex lock;   // held while hooks run, so that removing one waits for its call
    std::map<int, std::function<void()>> hooks;
    int next = 1;
};

TSettleHooks& Hooks() {
    static TSettleHooks hooks;
    return hooks;
}

}  // namespace

void Sleep(DWORD ms) {
    if (fastClock) {
        SettleFastClock();
        AdvanceFastClock(ms);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int64_t ClockMs() {
    if (fastClock) return virtualMs;
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

TFastClock::TFastClock() {
    // exchange lets only one constructor win; the virtual time is reset only after winning.
    if (fastClock.exchange(true)) throw std::logic_error("a fast clock is already installed");
    virtualMs = 0;
}

TFastClock::~TFastClock() { fastClock = false; }

bool FastClockInstalled() { return fastClock; }

int AddSettleHook(std::function<void()> hook) {
    std::lock_guard guard(Hooks().lock);
    int id = Hooks().next++;
    Hooks().hooks[id] = std::move(hook);
    return id;
}

void RemoveSettleHook(int id) {
    std::lock_guard guard(Hooks().lock);
    Hooks().hooks.erase(id);
}

void SettleFastClock() {
    if (!fastClock) return;
    std::lock_guard guard(Hooks().lock);
    // Hooks run under Hooks().lock, so a hook must not add or remove hooks itself.
    for (auto& [id, hook] : Hooks().hooks) hook();
}

void AdvanceFastClock(int64_t ms) {
    if (fastClock) virtualMs += ms;
}
