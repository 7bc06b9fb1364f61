/*
 * Runs a TThread's Execute on a std::thread started by Resume, then hands OnTerminate to the main
 * thread through Synchronize, marks the thread finished under FLock and wakes waiters on FDone,
 * and deletes a free-on-terminate object from its own thread. WaitFor and the destructor both
 * block in WaitFinished, which on the main thread keeps serving synchronised calls so that a
 * worker waiting in Synchronize can reach its end.
 */
#include "platform/vcl/Thread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>

#include "platform/vcl/Forms.h"
#include "platform/vcl/SysUtils.h"

TThread::TThread(bool CreateSuspended) {
    if (!CreateSuspended)
        throw EThread("TThread must be created suspended and started with Resume: starting it from the "
                      "constructor would run Execute before the derived constructor has finished");
    ++FInstances;
}

TThread::~TThread() {
    if (FThread.joinable()) {
        if (FThread.get_id() == std::this_thread::get_id()) {
            FThread.detach();
        } else {
            Terminate();
            // Terminate only sets a flag that Execute must read; WaitFinished then blocks until
            // Run has marked the end.
            WaitFinished();
            FThread.join();
        }
    }
    --FInstances;
}

void TThread::Resume() {
    std::lock_guard lock(FLock);
    if (FStarted.exchange(true)) return;
    FThread = std::thread([this] { Run(); });
}

void TThread::Run() {
    { std::lock_guard lock(FLock); }   // Resume has stored FThread
    FTid = (int)gettid();
    ApplyPriority();
    try {
        Execute();
    } catch (...) {
        FFatalException = std::current_exception();
    }
    if (OnTerminate) {
        try {
            Synchronize([this] { OnTerminate(this); });
        } catch (...) {
        }
    }
    bool freeOnTerminate = FFreeOnTerminate;
    {
        std::lock_guard lock(FLock);
        FFinished = true;
    }
    FDone.notify_all();
    if (freeOnTerminate) delete this;   // the destructor sees its own thread and detaches it
}

void TThread::Synchronize(const std::function<void()>& method) { Application->Synchronize(method); }

void TThread::SetPriority(TThreadPriority priority) {
    FPriority = priority;
    // Before Run has stored the thread id, only the stored priority changes; Run applies it as the
    // thread begins.
    if (FTid != 0 && !FFinished) ApplyPriority();
}

void TThread::ApplyPriority() {
    // Indexed by TThreadPriority in declaration order, tpIdle 19 up to tpTimeCritical -20; lower
    // nice values run sooner.
    static const int nice[] = {19, 10, 5, 0, -5, -10, -20};
    // Per-thread on Linux; raising it fails without privileges and the thread keeps its priority.
    setpriority(PRIO_PROCESS, (id_t)FTid.load(), nice[FPriority.load()]);
}

void TThread::WaitFinished() {
    bool serveMainThread = Application->IsMainThread();
    std::unique_lock lock(FLock);
    while (!FFinished) {
        if (!serveMainThread) {
            FDone.wait(lock);
            continue;
        }
        // The thread may be waiting for a synchronised call that only this thread can run.
        lock.unlock();
        Application->CheckSynchronize();
        lock.lock();
        FDone.wait_for(lock, std::chrono::milliseconds(1));
    }
}

int TThread::WaitFor() {
    if (FFreeOnTerminate) throw EThread("Cannot wait for a thread that frees itself when it ends");
    if (!FStarted) throw EThread("Cannot wait for a thread that was never started");
    if (FThread.get_id() == std::this_thread::get_id()) throw EThread("A thread cannot wait for itself");
    WaitFinished();
    return FReturnValue;
}
