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
// link is followed: the file it leads to is written and the link stays.
// A save never does worse than writing the file in place. A new file beside it is renamed over it
// only where it stands for the old one to everyone: one name, no mount over it, the same owner,
// group, mode, flags, access control list and extended attributes (none inherited from the folder),
// in a folder that lets the new file be removed again. Any other way, and after any failure before
// the rename, the new file is removed and the old one written in place: room for the new length is
// reserved first, so a full disk refuses the save with the old bytes whole. Nothing is left beside
// the file. A new file gets the usual owner and permissions and needs only the right to make files
// in its folder; the temporary name is short, so any name the system allows can be written.
FileStatus WriteRegularFile(const std::string& path, const std::string& bytes);

// True when path names a regular file (after links); opens nothing.
bool IsRegularFile(const std::string& path);
