// Files that hold user data are read only when they are regular files, and only up to a bound:
// a device, a pipe, a folder or a link to one is reported for what it is and never read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace eng {

// What `path` is when it is not a regular file (following symbolic links), as a phrase that
// completes "... is ": "a folder, not a file", "a named pipe (FIFO)", "a symbolic link to a
// character device (/dev/zero)", "a symbolic link to nothing (gone.txt)". Empty when it is a
// regular file, directly or through links, or when nothing is there.
std::string describeNonRegular(const std::filesystem::path& path);

struct FileRead {
    enum class Status {
        Read,      // `bytes` holds the whole file
        Missing,   // nothing is there
        NotAFile,  // a folder, device, pipe, socket or a link to one or to nothing
        TooLarge,  // a regular file larger than the bound
        Denied,    // no permission to read it
        Failed,    // any other error
    };
    Status status = Status::Failed;
    std::string bytes;
    // Why it was not read, a phrase that fits "(...)": "it is a folder, not a file",
    // "permission denied", ...; empty for Read and Missing.
    std::string why;
};

// Reads `path` whole when it is a regular file of at most `maxBytes` bytes. The file is
// examined before it is opened and again on the opened descriptor (opened without blocking), so
// nothing that is not a regular file is ever read from and no open can wait.
FileRead readRegularFile(const std::filesystem::path& path, uint64_t maxBytes);

}  // namespace eng
