// ZIP archive building: parts deflated by libdeflate (the big ones on a second thread), then
// headers and data laid out in one buffer.
#include "host/xlsx/detail/zip_archive.hpp"

#include <libdeflate.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <thread>

namespace host::xlsx::detail {

namespace {

// Level 1 of libdeflate: on the 60,000-row sheet it deflates 22 MB of XML in a quarter of the
// time zlib's level 2 took, to a file of about the same size. Higher levels cost several times
// as much for a few percent.
constexpr int kLevel = 1;

// Parts smaller than this are deflated on the calling thread; a thread pays off only for the
// sheets and the shared strings of a sizeable workbook.
constexpr std::size_t kWorthAThread = 1 << 20;

// 1980-01-02 00:00:00 in MS-DOS form: the fixed time stamp of every part.
constexpr std::uint16_t kDosTime = 0;
constexpr std::uint16_t kDosDate = (0 << 9) | (1 << 5) | 2;
constexpr std::uint16_t kVersionNeeded = 20;               // 2.0: deflate
constexpr std::uint16_t kVersionMadeBy = (3 << 8) | 63;    // Unix, 6.3
constexpr std::uint32_t kFileAttributes = 0100666u << 16;  // a regular file, rw-rw-rw-
constexpr std::uint16_t kUtf8Name = 1 << 11;

struct Deflated {
    std::string bytes;
    std::uint32_t crc = 0;
    std::uint16_t method = 8;  // 8: deflated, 0: stored (empty parts)
};

struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
using Compressor = std::unique_ptr<libdeflate_compressor, CompressorDeleter>;

Compressor new_compressor() {
    Compressor c(libdeflate_alloc_compressor(kLevel));
    if (!c) throw std::bad_alloc();
    return c;
}

Deflated deflate(libdeflate_compressor* compressor, std::string_view bytes) {
    Deflated out;
    out.crc = libdeflate_crc32(0, bytes.data(), bytes.size());
    if (bytes.empty()) {
        out.method = 0;
        return out;
    }
    // Room for the worst case, left untouched (so not resident) beyond what is written.
    const std::size_t bound = libdeflate_deflate_compress_bound(compressor, bytes.size());
    const std::unique_ptr<char[]> room(new char[bound]);
    const std::size_t size =
        libdeflate_deflate_compress(compressor, bytes.data(), bytes.size(), room.get(), bound);
    if (size == 0) throw std::length_error("a part could not be deflated");
    out.bytes.assign(room.get(), size);
    return out;
}

// Every part deflated, the big ones shared between this thread and one more.
std::vector<Deflated> deflate_all(const std::vector<std::pair<std::string, std::string>>& parts) {
    std::vector<Deflated> out(parts.size());
    std::vector<std::size_t> big;
    Compressor compressor = new_compressor();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].second.size() >= kWorthAThread)
            big.push_back(i);
        else
            out[i] = deflate(compressor.get(), parts[i].second);
    }
    std::atomic<std::size_t> next{0};
    const auto work = [&](libdeflate_compressor* c) {
        for (std::size_t k; (k = next.fetch_add(1)) < big.size();)
            out[big[k]] = deflate(c, parts[big[k]].second);
    };
    if (big.size() < 2 || std::thread::hardware_concurrency() < 2) {
        work(compressor.get());
        return out;
    }
    std::exception_ptr failed;
    std::thread helper([&] {
        try {
            work(new_compressor().get());
        } catch (...) {
            failed = std::current_exception();
        }
    });
    try {
        work(compressor.get());
    } catch (...) {
        helper.join();
        throw;
    }
    helper.join();
    if (failed) std::rethrow_exception(failed);
    return out;
}

void put16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
}

void put32(std::string& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xffff));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

std::uint32_t size32(std::size_t n) {
    if (n > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("the workbook is too large for a ZIP package (4 GB)");
    return static_cast<std::uint32_t>(n);
}

std::uint16_t name_flags(const std::string& name) {
    const bool ascii = std::all_of(name.begin(), name.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii ? 0 : kUtf8Name;
}

// The fields that the local header and the central directory share, from "version needed" to
// the name's length.
void put_common(std::string& out, const std::string& name, std::size_t size, const Deflated& d) {
    put16(out, kVersionNeeded);
    put16(out, name_flags(name));
    put16(out, d.method);
    put16(out, kDosTime);
    put16(out, kDosDate);
    put32(out, d.crc);
    put32(out, size32(d.bytes.size()));
    put32(out, size32(size));
    put16(out, static_cast<std::uint16_t>(name.size()));
    put16(out, 0);  // no extra field
}

}  // namespace

std::string zip_archive(const std::vector<std::pair<std::string, std::string>>& parts) {
    if (parts.size() > 0xffff) throw std::length_error("too many parts for a ZIP package");
    for (const auto& [name, bytes] : parts)
        if (name.size() > 0xffff) throw std::length_error("a part name is too long");
    const std::vector<Deflated> deflated = deflate_all(parts);
    std::size_t total = 22;
    for (std::size_t i = 0; i < parts.size(); ++i)
        total += 30 + 46 + 2 * parts[i].first.size() + deflated[i].bytes.size();
    std::string out;
    out.reserve(total);
    std::vector<std::uint32_t> offsets;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        offsets.push_back(size32(out.size()));
        put32(out, 0x04034b50);
        put_common(out, parts[i].first, parts[i].second.size(), deflated[i]);
        out += parts[i].first;
        out += deflated[i].bytes;
    }
    const std::uint32_t directory = size32(out.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        put32(out, 0x02014b50);
        put16(out, kVersionMadeBy);
        put_common(out, parts[i].first, parts[i].second.size(), deflated[i]);
        put16(out, 0);  // no comment
        put16(out, 0);  // disk 0
        put16(out, 0);  // no internal attributes
        put32(out, kFileAttributes);
        put32(out, offsets[i]);
        out += parts[i].first;
    }
    const std::uint32_t directory_size = size32(out.size() - directory);
    put32(out, 0x06054b50);
    put16(out, 0);  // this disk
    put16(out, 0);  // the directory's disk
    put16(out, static_cast<std::uint16_t>(parts.size()));
    put16(out, static_cast<std::uint16_t>(parts.size()));
    put32(out, directory_size);
    put32(out, directory);
    put16(out, 0);  // no comment
    return out;
}

}  // namespace host::xlsx::detail
