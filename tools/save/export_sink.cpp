// Checked export output (see export_sink.h).
#include "export_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/storage/regular_file.h"

namespace {
// Buffers exported bytes and passes them on in chunks of 64 KiB or more, to standard output or to
// a file committed by finish. The first error is kept, and put and finish then return false
// without writing more. occupyClosedStandardStreams has to run before a sink is built, as the
// standard output constructor reads the flag it sets.
constexpr size_t kChunk = 1 << 16;
bool gStdoutWasClosed = false;
}  // namespace

bool occupyClosedStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open returns the lowest free descriptor, so filling a gap here keeps a file opened later
        // from landing on 0, 1 or 2.
        int n = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (n >= 0 && n != fd) {
            ::dup2(n, fd);
            ::close(n);
        }
        if (fd == 1) gStdoutWasClosed = true;
    }
    return gStdoutWasClosed;
}

ExportSink::ExportSink() {
    if (gStdoutWasClosed) error_ = "standard output is closed";
}

ExportSink::ExportSink(const std::string& file) {
    if (std::string what = eng::describeNonRegular(file); !what.empty()) {
        error_ = file + " is " + what + "; only a regular file is replaced";
        return;
    }
    file_.emplace(file);
    if (!file_->ok()) error_ = file_->error();
}

bool ExportSink::put(std::string_view bytes) {
    if (!ok()) return false;
    buffer_.append(bytes);
    return buffer_.size() < kChunk || drain();
}

bool ExportSink::drain() {
    if (file_) {
        if (!file_->append(buffer_)) error_ = file_->error();
        buffer_.clear();
        return ok();
    }
    const char* p = buffer_.data();
    size_t left = buffer_.size();
    while (left > 0) {
        // A pipe may accept only part of the buffer, so the loop continues from where the write
        // stopped.
        ssize_t n = ::write(STDOUT_FILENO, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = std::strerror(errno);
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    buffer_.clear();
    return true;
}

bool ExportSink::finish() {
    // The last partial chunk is still in the buffer and must go out before the commit or sync.
    if (!ok() || !drain()) return false;
    if (file_) {
        auto r = file_->commit();
        if (!r.ok) error_ = r.error;
    } else if (::fsync(STDOUT_FILENO) != 0 && errno != EINVAL && errno != EROFS) {
        // A full disk under a redirection shows here at the latest (pipes and terminals say
        // EINVAL: nothing to sync).
        error_ = std::strerror(errno);
    }
    return ok();
}
