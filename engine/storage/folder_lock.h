// One running copy per data folder: an exclusive lock on a file in the folder, held for as long
// as the FolderLock lives (the system drops it when the process ends, however it ends).
#pragma once

#include <filesystem>
#include <string>

namespace eng {

class FolderLock {
  public:
    enum class State {
        Held,    // this process holds the lock
        Busy,    // another process holds it
        Failed,  // the lock file cannot be made or locked (see error())
    };

    // Takes the lock on `lockFile` (made when missing; anything but a regular file there is
    // moved aside first, see replaced()) without waiting. When held, the file
    // holds this process's id, so that a second copy can name the first.
    static FolderLock acquire(const std::filesystem::path& lockFile);

    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    State state() const { return state_; }
    // Busy: the holder's process id as its lock file gives it (0 when unknown).
    long holder() const { return holder_; }
    // Failed: why.
    const std::string& error() const { return error_; }
    // Non-empty when something other than a lock file stood in its place and was moved aside:
    // the line that says so.
    const std::string& replaced() const { return replaced_; }

  private:
    FolderLock() = default;

    int fd_ = -1;
    State state_ = State::Failed;
    long holder_ = 0;
    std::string error_;
    std::string replaced_;
};

}  // namespace eng
