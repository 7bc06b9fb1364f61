// Sleep and the platform clock. Real by default; tests install a fast clock under which Sleep and
// the time-outs of ports and adapters take no real time and move a virtual time on instead.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/win/WinDef.h"

// The calling thread waits ms milliseconds.
void Sleep(DWORD ms);

// Milliseconds on the platform clock: monotonic real time, or the fast clock's virtual time.
int64_t ClockMs();

// While an object of this class lives, Sleep(ms) returns at once and adds ms to the virtual time,
// and a port or adapter read with nothing to read takes its time-out as virtual time. The virtual
// time starts at 0 and is shared by all threads. Install at most one at a time.
class TFastClock {
public:
    TFastClock();
    ~TFastClock();
    TFastClock(const TFastClock&) = delete;
    TFastClock& operator=(const TFastClock&) = delete;
    int64_t Now() const { return ClockMs(); }
};

bool FastClockInstalled();

// Before the fast clock moves on (in Sleep, or when a read or write is about to time out), every
// settle hook runs: a simulated device uses it to finish handling the bytes it has already been
// sent, so that what happens "at once" on the line happens before the virtual time passes.
// RemoveSettleHook waits for a running call of the hook to return.
int AddSettleHook(std::function<void()> hook);
void RemoveSettleHook(int id);

// The platform's own waits: under the fast clock, runs the settle hooks and adds ms to the virtual
// time; otherwise nothing.
void SettleFastClock();
void AdvanceFastClock(int64_t ms);
