// A ZIP package written straight to a file as its parts are made. A part's text is handed over
// in pieces of about a megabyte; each piece is deflated on its own (ended on a byte boundary,
// as pigz does, so the pieces join into one deflate stream) by a helper thread while the
// caller makes the next one, or by both threads when the caller has to wait. So neither a
// whole part nor the archive is ever held in memory, and both cores deflate. Before pieces
// the helper may do other work the caller lends it. Plain layout (local headers, data,
// central directory), no ZIP64; a part's sizes and checksum go into its local header once it
// is complete.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host::xlsx::detail {

class ZipFileWriter {
  public:
    // Writes to `fd` from its start; the caller owns the descriptor. Throws std::system_error
    // for a failed write, std::length_error beyond the format's 4 GB or 65,535 entries.
    explicit ZipFileWriter(int fd);
    ~ZipFileWriter();
    ZipFileWriter(const ZipFileWriter&) = delete;
    ZipFileWriter& operator=(const ZipFileWriter&) = delete;

    // A whole part.
    void add(const std::string& name, std::string_view bytes);
    // A part in pieces: begin, any number of write, end. `write` takes the piece's bytes and
    // leaves `piece` empty.
    void begin(const std::string& name);
    void write(std::string& piece);
    // Bytes the caller keeps unchanged until end(): deflated where they are, without a copy.
    void write(std::string_view bytes);
    void end();
    // The central directory; the file is complete after it.
    void finish();
    // Work for the helper thread, before the pieces (which the caller then deflates itself
    // when it waits): it calls `work` again and again until it returns false. Null takes the
    // work back, once the helper is out of it. Without a helper thread nothing is done.
    void lend_helper(std::function<bool()> work);
    // Deflates one piece that no thread has started, on the caller's thread, for a caller
    // that would otherwise wait; false when there is none.
    bool deflate_one();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace host::xlsx::detail
