/*
 * Keeps a per-thread last error code, maps errno values onto those codes, and gives system-style
 * texts for them. Because lastError is thread_local, GetLastError sees only what SetLastError
 * stored on the same thread, so a failure must be read on the thread where it happened.
 */
#include "platform/win/WinDef.h"

#include <cerrno>

namespace {
thread_local DWORD lastError = ERROR_SUCCESS;
}  // namespace

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD code) { lastError = code; }

DWORD ErrorFromErrno(int error) {
    switch (error) {
    case ENOENT: case ENXIO: case ENODEV: case ENOTDIR: return ERROR_FILE_NOT_FOUND;
    // EBUSY and EWOULDBLOCK count as access denied, the way an open of a busy device is refused.
    case EACCES: case EPERM: case EBUSY: case EWOULDBLOCK: case EROFS: return ERROR_ACCESS_DENIED;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EIO: case EPIPE: case ECONNRESET: return ERROR_DEVICE_NOT_CONNECTED;
    // Any errno not listed becomes the general device failure.
    default: return ERROR_GEN_FAILURE;
    }
}

// Answers only for FORMAT_MESSAGE_FROM_SYSTEM, otherwise 0 and empty text. It returns the text
// length including the trailing CRLF: ERROR_ACCESS_DENIED gives "Access is denied.\r\n" and 19,
// and an unknown id n gives "Error n.".
DWORD FormatMessageA(DWORD flags, const void*, DWORD messageId, DWORD, std::string& text) {
    text.clear();
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM)) return 0;
    switch (messageId) {
    case ERROR_SUCCESS: text = "The operation completed successfully."; break;
    case ERROR_FILE_NOT_FOUND: text = "The system cannot find the file specified."; break;
    case ERROR_ACCESS_DENIED: text = "Access is denied."; break;
    case ERROR_INVALID_HANDLE: text = "The handle is invalid."; break;
    case ERROR_GEN_FAILURE: text = "A device attached to the system is not functioning."; break;
    case ERROR_INVALID_PARAMETER: text = "The parameter is incorrect."; break;
    case ERROR_SEM_TIMEOUT: text = "The semaphore timeout period has expired."; break;
    case ERROR_OPERATION_ABORTED: text = "The I/O operation has been aborted because of either a thread exit or an application request."; break;
    case ERROR_DEVICE_NOT_CONNECTED: text = "The device is not connected."; break;
    default: text = "Error " + std::to_string(messageId) + "."; break;
    }
    text += "\r\n";
    return DWORD(text.size());
}
