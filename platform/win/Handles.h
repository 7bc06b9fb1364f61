// Handles and the file calls on them. A handle is an opaque value, never reused, that names a
// kernel object; any thread may use it while another one closes it.
//
// Closing removes the handle from the table at once (later calls on it fail with
// ERROR_INVALID_HANDLE), marks the object closed and wakes every thread blocked on it, whose call
// then fails with ERROR_OPERATION_ABORTED. The descriptor underneath is closed only when the last of
// those threads has let go of the object, so its number cannot be reused under a thread that still
// works on it.
#pragma once
#include <memory>

#include "platform/win/WinDef.h"

class TKernelObject {
public:
    // Takes the descriptor (-1 for none).
    explicit TKernelObject(int fd);
    virtual ~TKernelObject();
    TKernelObject(const TKernelObject&) = delete;
    TKernelObject& operator=(const TKernelObject&) = delete;

    int Fd() const { return FFd; }
    bool Closed() const;
    // Marks the object closed and wakes its waiters; done once, by CloseHandle.
    void MarkClosed();

    enum class TWait { Ready, TimedOut, Closed, Failed };
    // Waits until the descriptor is ready for the poll events (none: wait only for closing), the
    // object is closed, or ms pass (negative: no limit). Under the fast clock the time passes as
    // virtual time once the settle hooks have run and nothing is ready.
    TWait Wait(short events, long long ms);

    // The file calls; an object that does not offer one fails with ERROR_INVALID_FUNCTION.
    virtual BOOL Read(void* buffer, DWORD toRead, DWORD* read);
    virtual BOOL Write(const void* buffer, DWORD toWrite, DWORD* written);

private:
    int FFd;
    int FWakeFd;
};

// Enters the object into the table under a new handle value.
HANDLE AddHandle(std::shared_ptr<TKernelObject> object);
// The object of an open handle, or null.
std::shared_ptr<TKernelObject> FindHandle(HANDLE handle);
template <class T> std::shared_ptr<T> FindHandleOf(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(FindHandle(handle));
}
// Removes the handle and marks its object closed; false when the handle was not open.
bool RemoveHandle(HANDLE handle);

BOOL CloseHandle(HANDLE handle);
// The ports are never opened for overlapped I/O: overlapped must be null.
BOOL ReadFile(HANDLE handle, void* buffer, DWORD toRead, DWORD* read, void* overlapped = nullptr);
BOOL WriteFile(HANDLE handle, const void* buffer, DWORD toWrite, DWORD* written, void* overlapped = nullptr);
// Writes are not held back in a buffer here: TRUE for an open handle.
BOOL FlushFileBuffers(HANDLE handle);
