// The bytes of a ZIP archive of deflated parts, for saving a package. libzip, which reads our
// packages, compresses through zlib one part after another; libdeflate compresses the same
// XML three times as fast at a better ratio, and the big parts (the sheets and the shared
// strings) are compressed on two threads at once. The archive layout is the plain one every
// reader takes: local headers, data, central directory; no ZIP64 (a part of 4 GB is refused).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host::xlsx::detail {

// The archive of `parts` (name, bytes), in their order, each deflated, with a fixed time stamp
// so that equal workbooks give equal bytes. Throws std::length_error for a part or an archive
// beyond the format's 4 GB or 65,535 entries.
std::string zip_archive(const std::vector<std::pair<std::string, std::string>>& parts);

}  // namespace host::xlsx::detail
