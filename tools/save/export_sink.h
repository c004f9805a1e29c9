// Where an export goes: standard output, written straight to its descriptor with every write
// checked, or a file that is replaced only once the whole export is in it (see atomic_file.h).
// The first failed write stops the export and is what it reports.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/storage/atomic_file.h"

class ExportSink {
  public:
    // To standard output.
    ExportSink();
    // To `file`: refused at once (error() says why) when it is there and not a regular file.
    explicit ExportSink(const std::string& file);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    bool put(std::string_view bytes);  // buffered; false once anything failed
    bool finish();                     // the last bytes out, then the file replaced

  private:
    bool drain();
    std::optional<eng::AtomicWriter> file_;
    std::string buffer_;
    std::string error_;
};

// Run at start: standard input, output and error that were closed are opened on /dev/null, so
// no file the program opens later (the answer log) takes their numbers and gets our output.
// Returns whether standard output was closed: an export there must fail rather than vanish.
bool occupyClosedStandardStreams();
