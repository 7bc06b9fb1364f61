// Files from outside the program: chosen by the user or named by a setting. They are opened only when
// they are regular files, without blocking (a FIFO or a device in a file's place cannot hold the
// calling thread), and read no further than the caller's limit, so a hostile file can neither hang
// the window nor fill the memory.
#pragma once
#include <cstddef>
#include <string>

enum class FileStatus {
    Ok,
    Missing,      // no such file, or no access to it
    NotRegular,   // a folder, FIFO, device or socket
    TooLarge,     // more bytes than the caller takes
    Unreadable,   // an I/O error while reading
    Unwritable,   // the file or the one beside it could not be created or written
};

struct FileBytes {
    FileStatus Status = FileStatus::Missing;
    std::string Bytes;   // the whole file when Status is Ok
};

// The whole file when it is a regular file of at most maxBytes bytes; nothing is read otherwise.
FileBytes ReadRegularFile(const std::string& path, size_t maxBytes);

// The start of a regular file of any size: its first maxLines lines with their line breaks (CR, LF
// or CR LF each end a line), or its first maxBytes bytes when those lines are longer. Status is
// TooLarge only when the lines did not fit in maxBytes.
FileBytes ReadRegularFileLines(const std::string& path, size_t maxLines, size_t maxBytes);

// Writes bytes as the whole file at path. A path that names anything but a regular file (after
// links) is refused as NotRegular and left as it is: a FIFO or device is neither written into nor
// replaced. A file that this user could not open for writing (read-only, or another user's; root
// may), a chain of links that does not end, and more bytes than this process may put in a file are
// refused as Unwritable: the file, its owner, its mode and the links stay as they were. A symbolic
// link is followed as the system follows it where it guards shared folders, whether or not that
// guard is on: a link in a sticky folder that others may write to leads somewhere only when it is
// this user's or the folder owner's; any other such link is refused as Unwritable and nothing is
// made or changed. Every other link is followed: the file it leads to is written and the link stays.
// A save never does worse than writing the file in place. A new file beside it is renamed over it
// only where it stands for the old one: the old one has one name, the folder lets the new file be
// removed again, and the two files have the same owner, group and mode (set-id and sticky bits
// included), the same flags statx shows (append-only, immutable, no dump, a mount over the file,
// ...), the same flags the file system keeps that a user may set (as lsattr shows them: no access
// time, synchronous, ...) and the same extended attributes by name and value, the access control
// list among them (so none inherited from the folder); an attribute this process cannot read counts
// as a difference. The new file is on the disk (synced, where its file system can sync) before the
// rename. Any other way, and after any failure before the rename, the new file is removed and the
// old one written in place: room for the new length is reserved first, so a full disk refuses the
// save with the old bytes whole. Nothing is left beside the file. A new file gets the usual owner
// and permissions and needs only the right to make files in its folder; the temporary name is
// short, so any name the system allows can be written. Ok is reported only when the file holds the
// new bytes.
// What cannot be seen cannot be compared: attributes in the trusted.* namespace are listed only to
// a process with the right to administer the system, so an ordinary user's save loses such an
// attribute that root put on the user's file (the rename replaces the file that carried it).
FileStatus WriteRegularFile(const std::string& path, const std::string& bytes);

// True when path names a regular file (after links); opens nothing.
bool IsRegularFile(const std::string& path);
