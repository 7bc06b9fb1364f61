// TThread: a worker thread of the class library. Created suspended, started by Resume; Execute runs
// once on its own thread and reports to the main thread through Synchronize.
#pragma once
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/vcl/Classes.h"

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

class TThread : public TObject {
public:
    // Only suspended creation is offered: a thread started from this constructor could run Execute
    // before the derived constructor has finished. False raises EThread.
    explicit TThread(bool CreateSuspended);
    // A free-on-terminate thread runs its destructors (the derived one first) on its own thread when
    // Execute returns. Deleted from another thread, a running thread is told to stop and waited for,
    // but only here, after the derived parts are gone: a derived class whose Execute uses its own
    // members must Terminate and WaitFor in its own destructor.
    ~TThread() override;
    std::string ClassName() const override { return "TThread"; }

    // Starts the thread; later calls do nothing.
    void Resume();
    void Start() { Resume(); }
    void Terminate() { FTerminated = true; }
    bool Terminated() const { return FTerminated; }
    bool Suspended() const { return !FStarted; }
    bool Finished() const { return FFinished; }

    // Set before Resume. A free-on-terminate thread must not be touched once it may have ended.
    bool FreeOnTerminate() const { return FFreeOnTerminate; }
    void SetFreeOnTerminate(bool value) { FFreeOnTerminate = value; }

    // Best effort: raising the priority needs privileges; without them the thread runs as it is.
    TThreadPriority Priority() const { return FPriority; }
    void SetPriority(TThreadPriority priority);

    // Waits until Execute has returned and OnTerminate has run, and gives ReturnValue. On the main
    // thread it keeps serving synchronised calls meanwhile. Raises EThread for a thread that was
    // never started or that frees itself.
    int WaitFor();

    // What escaped Execute, if anything; the thread ends normally after it.
    std::exception_ptr FatalException() const { return FFatalException; }

    // Runs on the main thread after Execute, before a free-on-terminate thread frees itself.
    TNotifyEvent OnTerminate;

    // Thread objects not yet destroyed: tests wait for self-freeing threads to be gone.
    static int Instances() { return FInstances; }

protected:
    virtual void Execute() = 0;
    // Runs the call on the main thread; the worker waits until it has run.
    void Synchronize(const std::function<void()>& method);
    void SetReturnValue(int value) { FReturnValue = value; }
    int ReturnValue() const { return FReturnValue; }

private:
    void Run();
    void ApplyPriority();
    void WaitFinished();

    std::thread FThread;
    std::atomic<bool> FStarted{false};
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FFinished{false};
    std::atomic<bool> FFreeOnTerminate{false};
    std::atomic<TThreadPriority> FPriority{tpNormal};
    std::atomic<int> FTid{0};
    std::atomic<int> FReturnValue{0};
    std::exception_ptr FFatalException;
    std::mutex FLock;
    std::condition_variable FDone;
    static inline std::atomic<int> FInstances{0};
};
