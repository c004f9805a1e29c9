// Whole-file reads and atomic replacement of files that hold user data.
// A write goes to a temporary file in the same folder, is flushed and fsynced, then renamed over
// the target (and the folder fsynced), so a crash leaves the old file or the new one, never a mix.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct WriteResult {
    bool ok = false;
    std::string error;  // why it failed, for the log
};

// The temporary file is "<name>.tmp-PID-N" beside the target. A symbolic link to a regular file
// is written through: its target is replaced and the link stays. A path that is not a regular
// file (a folder, device, pipe, or a link to one or to nothing) is refused and left as it is.
WriteResult writeFileAtomic(const std::filesystem::path& path, std::string_view bytes);
inline WriteResult writeFileAtomic(const std::filesystem::path& path,
                                   const std::vector<uint8_t>& bytes) {
    return writeFileAtomic(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The same replacement written in pieces, for output too large to hold at once (an export).
// Nothing is replaced until commit(); a writer dropped before it, or one whose append failed,
// removes its temporary file and leaves the target as it was.
class AtomicWriter {
  public:
    explicit AtomicWriter(const std::filesystem::path& path);
    ~AtomicWriter();
    AtomicWriter(const AtomicWriter&) = delete;
    AtomicWriter& operator=(const AtomicWriter&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }  // the first failure, for the log
    bool append(std::string_view bytes);
    WriteResult commit();  // flushes, fsyncs, renames over the target

  private:
    void abandon();
    std::filesystem::path target_, tmp_;
    int fd_ = -1;
    std::string error_;
};

// Called with each file that writeFileAtomic has replaced. A browser keeps the data folder in
// the page's storage and writes it there at once (backend/web/page_storage.h); none elsewhere.
using ReplacedFileHook = void (*)(const std::filesystem::path& file);
void setReplacedFileHook(ReplacedFileHook hook);

// The whole file, or none when it cannot be opened or read.
std::optional<std::string> readFile(const std::filesystem::path& path);

// Renames `path` to "<path>.<tag>-YYYYMMDD-HHMMSS" (a counter is appended if that exists);
// returns the new path, or none when the rename failed.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path,
                                               std::string_view tag);

// Removes the temporary files that writes of the given file names left in `dir` when they were
// killed: regular files named "<name>.tmp-PID-N" whose process PID no longer runs. The caller
// makes sure no other writer of its own uses the folder (see folder_lock.h). Returns what went.
std::vector<std::filesystem::path> removeStaleTemporaries(const std::filesystem::path& dir,
                                                          const std::vector<std::string>& names);

inline constexpr const char* kTemporaryMark = ".tmp-";

}  // namespace eng
