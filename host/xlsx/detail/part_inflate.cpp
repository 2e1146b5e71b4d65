// One-step inflation of a package part (see part_inflate.hpp).
#include "host/xlsx/detail/part_inflate.hpp"

#include <libdeflate.h>

#include <memory>
#include <new>

namespace host::xlsx::detail {

namespace {

// Hands the decompressor back through libdeflate's own free function, so it is released on every
// return below and if anything throws.
struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

}  // namespace

InflateOutcome inflate_part(std::string_view deflated, std::uint32_t crc, std::string& out) {
    const std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> d(
        libdeflate_alloc_decompressor());
    if (!d) throw std::bad_alloc();
    size_t produced = 0;
    // With a count pointer passed in, libdeflate reports success even when the stream ends early
    // and puts the real output length in `produced`. INSUFFICIENT_SPACE means the stream wanted
    // more than `out.size()` bytes.
    switch (libdeflate_deflate_decompress(d.get(), deflated.data(), deflated.size(), out.data(),
                                          out.size(), &produced)) {
        case LIBDEFLATE_SUCCESS:
            break;
        case LIBDEFLATE_INSUFFICIENT_SPACE:
            return InflateOutcome::Beyond;
        default:
            return InflateOutcome::Damaged;
    }
    // The length is checked before the CRC, so the checksum is only computed over a buffer the
    // stream filled exactly.
    if (produced != out.size()) return InflateOutcome::Short;
    // The CRC is computed from the initial value 0 over all of `out` and compared with the entry's
    // stored value.
    if (libdeflate_crc32(0, out.data(), out.size()) != crc) return InflateOutcome::ChecksumFails;
    return InflateOutcome::Done;
}

}  // namespace host::xlsx::detail
