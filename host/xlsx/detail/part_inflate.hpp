// Reading one deflated part of a package in a single step: libdeflate inflates the part's raw
// compressed bytes straight into a buffer of the size its directory entry gives, and checks the
// CRC. libzip's own reading inflates through zlib in chunks into buffers of its own and copies
// them out; for the two big parts of a workbook that was a seventh of opening it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host::xlsx::detail {

enum class InflateOutcome {
    Done,           // `out` holds exactly the entry's bytes and they match the CRC
    Beyond,         // the data inflates to more than `out`'s size
    Short,          // the data ends before filling `out`
    Damaged,        // the compressed data is not a valid deflate stream
    ChecksumFails,  // the bytes do not match the CRC
};

// Inflates `deflated` into `out`, which the caller has sized to the entry's uncompressed size.
InflateOutcome inflate_part(std::string_view deflated, std::uint32_t crc, std::string& out);

}  // namespace host::xlsx::detail
