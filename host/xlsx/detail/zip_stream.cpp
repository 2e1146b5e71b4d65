// ZIP writing in pieces: a queue of pieces deflated in order of arrival by a helper thread
// (and by the caller while it waits), written to the file in their order; headers laid out by
// hand, each local header completed in place once its part is done.
#include "host/xlsx/detail/zip_stream.hpp"

#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "host/xlsx/detail/helper_cpu.hpp"

namespace host::xlsx::detail {

namespace {

constexpr int kLevel = 2;
// Pieces given to the deflaters but not yet written: bounds the memory held at about this
// many megabytes of text and their output.
constexpr std::size_t kMostPending = 3;
constexpr std::size_t kPiece = 1 << 20;  // add() cuts a whole part into pieces of this size
// A final, empty block with fixed codes: closes a stream of pieces that each end in a sync
// flush (an empty stored block, byte-aligned).
constexpr char kFinalBlock[] = {0x03, 0x00};

// 1980-01-02 00:00:00 in MS-DOS form: the fixed time stamp of every part, so that equal
// workbooks give equal bytes.
constexpr std::uint16_t kDosTime = 0;
constexpr std::uint16_t kDosDate = (0 << 9) | (1 << 5) | 2;
constexpr std::uint16_t kVersionNeeded = 20;               // 2.0: deflate
constexpr std::uint16_t kVersionMadeBy = (3 << 8) | 63;    // Unix, 6.3
constexpr std::uint32_t kFileAttributes = 0100666u << 16;  // a regular file, rw-rw-rw-
constexpr std::uint16_t kUtf8Name = 1 << 11;

void put16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
}

void put32(std::string& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xffff));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

std::uint32_t size32(std::uint64_t n) {
    if (n > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("the workbook is too large for a ZIP package (4 GB)");
    return static_cast<std::uint32_t>(n);
}

std::uint16_t name_flags(const std::string& name) {
    const bool ascii = std::all_of(name.begin(), name.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii ? 0 : kUtf8Name;
}

struct Entry {
    std::string name;
    std::uint64_t header_at = 0;  // offset of the local header
    std::uint32_t crc = 0;
    std::uint64_t compressed = 0;
    std::uint64_t size = 0;
    std::uint16_t method() const { return size == 0 ? 0 : 8; }  // empty parts are stored
};

// The fields known only once a part is written, from the method to the uncompressed size: the
// local header gets them again then, in place.
void put_method_and_sizes(std::string& out, const Entry& e) {
    put16(out, e.method());
    put16(out, kDosTime);
    put16(out, kDosDate);
    put32(out, e.crc);
    put32(out, size32(e.compressed));
    put32(out, size32(e.size));
}

// The fields that the local header and the central directory share, from "version needed" to
// the name's length.
void put_common(std::string& out, const Entry& e) {
    put16(out, kVersionNeeded);
    put16(out, name_flags(e.name));
    put_method_and_sizes(out, e);
    put16(out, static_cast<std::uint16_t>(e.name.size()));
    put16(out, 0);  // no extra field
}

struct Piece {
    std::string in;
    std::string_view view;  // what to deflate: `in`, or bytes the caller holds
    std::string out;
    std::uint32_t crc = 0;
    bool started = false;
    bool done = false;
    std::exception_ptr failed;
};

// Deflates with ISA-L's igzip (Debian's libisal) rather than zlib: at its level 2 it takes a
// quarter of zlib's time at level 2 on a sheet's text, for parts about a tenth larger. Each piece
// is compressed whole and ends byte-aligned without a final block, so pieces append to one
// stream.
class Deflater {
  public:
    Deflater() : level_buf_(ISAL_DEF_LVL2_DEFAULT) {}
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // The piece on its own, ended by a full flush.
    void run(Piece& p) {
        // libdeflate's checksum uses the processor's carry-less multiply: about ten times
        // zlib's speed on the same bytes.
        p.crc = libdeflate_crc32(0, p.view.data(), p.view.size());
        if (p.view.size() > std::numeric_limits<std::uint32_t>::max() / 2)
            throw std::length_error("a piece of a part is too large to deflate");
        // Incompressible text is stored: its own size and the stored blocks' headers.
        std::size_t room = p.view.size() + p.view.size() / 64 + 1024;
        for (;;) {
            p.out.resize(room);
            isal_zstream z;
            isal_deflate_stateless_init(&z);
            z.level = kLevel;
            z.level_buf = level_buf_.data();
            z.level_buf_size = static_cast<std::uint32_t>(level_buf_.size());
            z.flush = FULL_FLUSH;
            z.end_of_stream = 0;
            z.next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(p.view.data()));
            z.avail_in = static_cast<std::uint32_t>(p.view.size());
            z.next_out = reinterpret_cast<std::uint8_t*>(p.out.data());
            z.avail_out = static_cast<std::uint32_t>(p.out.size());
            const int status = isal_deflate_stateless(&z);
            if (status == COMP_OK) {
                p.out.resize(z.total_out);
                break;
            }
            if (status != STATELESS_OVERFLOW) throw std::runtime_error("deflate failed");
            room *= 2;
        }
        p.in = std::string();  // the text is let go as soon as it is deflated
    }

  private:
    std::vector<std::uint8_t> level_buf_;
};

}  // namespace

struct ZipFileWriter::Impl {
    int fd;
    std::uint64_t offset = 0;
    std::vector<Entry> entries;
    bool open = false;

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<Piece>> pending;  // of the open entry, in order
    bool stopping = false;
    std::function<bool()> lent;  // the caller's work for the helper, or null
    bool in_lent = false;        // the helper is doing it
    Deflater mine;
    std::thread helper;

    explicit Impl(int fd) : fd(fd) {
        if (std::thread::hardware_concurrency() >= 2)
            helper = std::thread(off_caller_cpu([this] { help(); }));
    }

    ~Impl() {
        abandon();
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        if (helper.joinable()) helper.join();
    }

    std::shared_ptr<Piece> first_unstarted() {
        for (const auto& p : pending)
            if (!p->started) return p;
        return nullptr;
    }

    // Deflates a piece not yet started, outside the lock the caller holds, and marks it done;
    // the helper and a caller waiting for the oldest piece both work this way.
    void deflate_piece(std::unique_lock<std::mutex>& lock, Deflater& d, Piece& p) {
        p.started = true;
        lock.unlock();
        try {
            d.run(p);
        } catch (...) {
            p.failed = std::current_exception();
        }
        lock.lock();
        p.done = true;
        changed.notify_all();
    }

    // Deflates a piece no thread has started, if there is one.
    bool deflate_unstarted(std::unique_lock<std::mutex>& lock, Deflater& d) {
        const std::shared_ptr<Piece> p = first_unstarted();  // held while unlocked
        if (!p) return false;
        deflate_piece(lock, d, *p);
        return true;
    }

    void help() {
        Deflater own;
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return stopping || first_unstarted() || lent; });
            if (stopping) return;
            // Lent work comes first: it is work only one thread at a time can do, while the
            // caller deflates pieces itself whenever it would wait.
            if (!lent) {
                deflate_unstarted(lock, own);
                continue;
            }
            const std::function<bool()> work = lent;
            in_lent = true;
            lock.unlock();
            bool more = false;
            try {
                more = work();
            } catch (...) {
                // The work keeps its own failures for the caller; the helper just stops it.
            }
            lock.lock();
            in_lent = false;
            if (!more) lent = nullptr;
            changed.notify_all();
        }
    }

    void put(const char* data, std::size_t size) {
        while (size > 0) {
            const ssize_t n = ::write(fd, data, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) throw std::system_error(errno ? errno : EIO, std::generic_category());
            data += n;
            size -= static_cast<std::size_t>(n);
            offset += static_cast<std::uint64_t>(n);
        }
    }
    void put(const std::string& bytes) { put(bytes.data(), bytes.size()); }

    // Writes the oldest piece once it is deflated, deflating others meanwhile.
    void retire_oldest() {
        std::unique_lock<std::mutex> lock(mutex);
        const std::shared_ptr<Piece> oldest = pending.front();
        while (!oldest->done)
            if (!deflate_unstarted(lock, mine)) changed.wait(lock);
        pending.pop_front();
        lock.unlock();
        if (oldest->failed) std::rethrow_exception(oldest->failed);
        Entry& e = entries.back();
        e.crc = static_cast<std::uint32_t>(
            crc32_combine(e.crc, oldest->crc, static_cast<z_off_t>(oldest->view.size())));
        e.size += oldest->view.size();
        e.compressed += oldest->out.size();
        put(oldest->out);
    }

    void queue(std::shared_ptr<Piece> p) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            pending.push_back(std::move(p));
        }
        changed.notify_all();
        while (pending.size() > kMostPending) retire_oldest();
    }

    void drain() {
        while (!pending.empty()) retire_oldest();
    }

    // After a failure: pieces not started are dropped, and those being deflated are waited
    // for, so that no thread reads bytes the caller may let go.
    void abandon() {
        std::unique_lock<std::mutex> lock(mutex);
        for (const auto& p : pending)
            if (!p->started) p->started = p->done = true;
        changed.wait(lock, [&] {
            return std::all_of(pending.begin(), pending.end(),
                               [](const auto& p) { return p->done; });
        });
        pending.clear();
    }
};

ZipFileWriter::ZipFileWriter(int fd) : impl_(std::make_unique<Impl>(fd)) {}

ZipFileWriter::~ZipFileWriter() = default;

void ZipFileWriter::begin(const std::string& name) {
    if (impl_->open) throw std::logic_error("a part is still open");
    if (impl_->entries.size() >= 0xffff)
        throw std::length_error("too many parts for a ZIP package");
    if (name.size() > 0xffff) throw std::length_error("a part name is too long");
    Entry& e = impl_->entries.emplace_back();
    e.name = name;
    e.header_at = impl_->offset;
    e.size = 1;  // deflated until proven empty: the header is completed at the end
    std::string header;
    put32(header, 0x04034b50);
    put_common(header, e);
    header += name;
    e.size = 0;
    impl_->put(header);
    impl_->open = true;
}

void ZipFileWriter::write(std::string& piece) {
    if (piece.empty()) return;
    auto p = std::make_shared<Piece>();
    p->in = std::move(piece);
    p->view = p->in;
    piece.clear();
    impl_->queue(std::move(p));
}

void ZipFileWriter::end() {
    try {
        impl_->drain();
    } catch (...) {
        impl_->abandon();
        throw;
    }
    Entry& e = impl_->entries.back();
    if (e.size > 0) {
        impl_->put(kFinalBlock, sizeof kFinalBlock);
        e.compressed += sizeof kFinalBlock;
    }
    // The local header's method, checksum and sizes, now that they are known.
    std::string fields;
    put_method_and_sizes(fields, e);
    const off_t at = static_cast<off_t>(e.header_at + 8);
    if (::pwrite(impl_->fd, fields.data(), fields.size(), at) !=
        static_cast<ssize_t>(fields.size()))
        throw std::system_error(errno ? errno : EIO, std::generic_category());
    impl_->open = false;
}

void ZipFileWriter::write(std::string_view bytes) {
    try {
        for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
            auto p = std::make_shared<Piece>();
            p->view = bytes.substr(at, kPiece);
            impl_->queue(std::move(p));
        }
    } catch (...) {
        impl_->abandon();  // no thread may go on reading the caller's bytes
        throw;
    }
}

void ZipFileWriter::lend_helper(std::function<bool()> work) {
    if (!impl_->helper.joinable()) return;
    std::unique_lock<std::mutex> lock(impl_->mutex);
    const bool taking_back = !work;
    impl_->lent = std::move(work);
    impl_->changed.notify_all();
    if (taking_back) impl_->changed.wait(lock, [&] { return !impl_->in_lent; });
}

bool ZipFileWriter::deflate_one() {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    return impl_->deflate_unstarted(lock, impl_->mine);
}

void ZipFileWriter::add(const std::string& name, std::string_view bytes) {
    begin(name);
    write(bytes);
    end();
}

void ZipFileWriter::finish() {
    if (impl_->open) throw std::logic_error("a part is still open");
    const std::uint32_t directory = size32(impl_->offset);
    std::string out;
    for (const Entry& e : impl_->entries) {
        put32(out, 0x02014b50);
        put16(out, kVersionMadeBy);
        put_common(out, e);
        put16(out, 0);  // no comment
        put16(out, 0);  // disk 0
        put16(out, 0);  // no internal attributes
        put32(out, kFileAttributes);
        put32(out, size32(e.header_at));
        out += e.name;
    }
    const std::uint32_t directory_size = size32(out.size());
    put32(out, 0x06054b50);
    put16(out, 0);  // this disk
    put16(out, 0);  // the directory's disk
    put16(out, static_cast<std::uint16_t>(impl_->entries.size()));
    put16(out, static_cast<std::uint16_t>(impl_->entries.size()));
    put32(out, directory_size);
    put32(out, directory);
    put16(out, 0);  // no comment
    impl_->put(out);
}

}  // namespace host::xlsx::detail
