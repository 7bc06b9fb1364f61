// TThread: suspended creation, synchronised calls into the main thread, the stop flag, self-freeing
// threads and exceptions that escape Execute.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/vcl/Forms.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/Thread.h"

namespace {

using namespace std::chrono_literals;

// Serves synchronised calls like the message loop until the condition holds (or 10 s pass).
template <class Cond> bool PumpUntil(Cond cond) {
    // A ten-second deadline: on a timeout it returns false so the calling ASSERT fails instead of
    // the test hanging.
    auto end = std::chrono::steady_clock::now() + 10s;
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end) return false;
        // Synchronised calls run only while the main thread processes messages. The 1 ms sleep
        // keeps the loop from spinning.
        Application->ProcessMessages();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class TLambdaThread : public TThread {
public:
    // Passing true creates the thread suspended. Execute runs only after Resume.
    explicit TLambdaThread(std::function<void(TLambdaThread&)> body) : TThread(true), FBody(std::move(body)) {}
    using TThread::Synchronize;
    using TThread::SetReturnValue;

protected:
    void Execute() override { FBody(*this); }

private:
    std::function<void(TLambdaThread&)> FBody;
};

TEST(Thread, StartsOnlyOnResumeAndRunsExecuteOnItsOwnThread) {
    std::atomic<bool> ran{false};
    std::thread::id where;
    TLambdaThread thread([&](TLambdaThread& self) {
        where = std::this_thread::get_id();
        ran = true;
        self.SetReturnValue(42);
    });
    // The 20 ms wait gives a thread that had started too early time to show it.
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(thread.Suspended());
    thread.Resume();
    thread.Resume();
    // The second Resume raised nothing. WaitFor returns the value the body set with
    // SetReturnValue, 42.
    EXPECT_EQ(thread.WaitFor(), 42);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(thread.Finished());
    EXPECT_NE(where, std::this_thread::get_id());
}

TEST(Thread, CreatingItRunningRaisesEThread) {
    struct Eager : TThread {
        Eager() : TThread(false) {}
        void Execute() override {}
    };
    // Passing false asks for a running thread, which the constructor refuses with EThread.
    EXPECT_THROW(Eager(), EThread);
}

TEST(Thread, SynchronizeRunsOnTheMainThreadWhileTheWorkerWaits) {
    std::vector<std::string> log;   // written by both threads, ordered only by Synchronize
    std::thread::id callThread;
    TLambdaThread thread([&](TLambdaThread& self) {
        log.push_back("before");
        self.Synchronize([&] {
            std::this_thread::sleep_for(30ms);   // the worker must still be waiting afterwards
            callThread = std::this_thread::get_id();
            log.push_back("call");
        });
        log.push_back("after");
    });
    thread.Resume();
    // Without pumping, the worker would wait in Synchronize forever. WaitFor then only collects a
    // finished thread.
    ASSERT_TRUE(PumpUntil([&] { return thread.Finished(); }));
    thread.WaitFor();
    EXPECT_EQ(callThread, std::this_thread::get_id());
    // "call" coming between "before" and "after" shows that the worker stayed blocked until the
    // main thread had run the call.
    EXPECT_EQ(log, (std::vector<std::string>{"before", "call", "after"}));
}

TEST(Thread, WaitForOnTheMainThreadServesSynchronisedCallsAndOnTerminate) {
    std::vector<std::string> log;
    TLambdaThread thread([&](TLambdaThread& self) {
        self.Synchronize([&] { log.push_back("call"); });
    });
    // OnTerminate runs on the main thread with the thread itself as sender, after the synchronised
    // call.
    thread.OnTerminate = [&](TObject* sender) {
        EXPECT_EQ(sender, &thread);
        EXPECT_TRUE(Application->IsMainThread());
        log.push_back("terminate");
    };
    thread.Resume();
    thread.WaitFor();   // would deadlock if it did not serve the calls
    EXPECT_EQ(log, (std::vector<std::string>{"call", "terminate"}));
}

TEST(Thread, TerminateSetsTheStopFlagTheWorkerLooksAt) {
    std::atomic<int> rounds{0};
    TLambdaThread thread([&](TLambdaThread& self) {
        while (!self.Terminated()) {
            ++rounds;
            std::this_thread::sleep_for(1ms);
        }
    });
    thread.SetPriority(tpTimeCritical);
    EXPECT_EQ(thread.Priority(), tpTimeCritical);
    thread.Resume();
    while (rounds == 0) std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(thread.Finished());
    thread.Terminate();
    thread.WaitFor();
    EXPECT_TRUE(thread.Terminated());
}

// A self-freeing thread whose destructor reports where it ran, as the link threads' destructors do.
class TSelfFreeing : public TThread {
public:
    // The thread is created suspended with FreeOnTerminate set, so it deletes itself after
    // Execute. Its references point at the caller's locals, so the caller must not let them go out
    // of scope before the destructor has run.
    TSelfFreeing(std::atomic<bool>& destroyed, std::thread::id& where, bool fail)
        : TThread(true), FDestroyed(destroyed), FWhere(where), FFail(fail) {
        SetFreeOnTerminate(true);
    }
    ~TSelfFreeing() override {
        Synchronize([] {});   // a destructor may still report to the window
        FWhere = std::this_thread::get_id();
        FDestroyed = true;
    }

protected:
    void Execute() override {
        if (FFail) throw std::runtime_error("lost the port");
    }

private:
    std::atomic<bool>& FDestroyed;
    std::thread::id& FWhere;
    bool FFail;
};

TEST(Thread, FreeOnTerminateDestroysTheObjectOnItsOwnThreadEvenAfterAnException) {
    for (bool fail : {false, true}) {
        std::atomic<bool> destroyed{false};
        std::thread::id where;
        int before = TThread::Instances();
        auto* thread = new TSelfFreeing(destroyed, where, fail);
        EXPECT_EQ(TThread::Instances(), before + 1);
        // WaitFor before Resume raises EThread.
        EXPECT_THROW(thread->WaitFor(), EThread);
        // After Resume the object may free itself at any time, so the test touches it no more and
        // watches only the instance count.
        thread->Resume();
        // Pumping serves the destructor's Synchronize. Until that returns the object is not gone,
        // so the count would not drop back.
        ASSERT_TRUE(PumpUntil([&] { return TThread::Instances() == before; })) << "fail " << fail;
        EXPECT_TRUE(destroyed);
        EXPECT_NE(where, std::this_thread::get_id());
        EXPECT_NE(where, std::thread::id());
    }
}

// The exception from Execute is stored in FatalException. WaitFor returns without rethrowing it,
// and the process does not end.
TEST(Thread, AnExceptionEscapingExecuteIsKeptNotFatal) {
    TLambdaThread thread([](TLambdaThread&) { throw std::runtime_error("boom"); });
    thread.Resume();
    thread.WaitFor();
    ASSERT_TRUE(thread.FatalException());
    try {
        std::rethrow_exception(thread.FatalException());
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "boom");
    }
}

TEST(Thread, WaitingForAThreadThatNeverStartedRaises) {
    TLambdaThread thread([](TLambdaThread&) {});
    // A thread that was never resumed cannot be waited for, and WaitFor raises EThread.
    EXPECT_THROW(thread.WaitFor(), EThread);
}

}  // namespace
