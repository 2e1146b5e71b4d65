// Large buffers of a workbook being read or written (part bytes, the cells between file and
// model, the text of big parts) asked to be backed by huge pages where the system offers them.
// Such buffers are written once from start to end, and on virtual machines every first touch
// of a small page costs a trap: for a 60,000-row sheet those traps took a quarter of the
// time of an open, recalculate and save.
#pragma once

#include <cstddef>

namespace host::xlsx::detail {

// Advises the kernel that [data, data + bytes) will be used whole. Call it after reserving and
// before writing. Only the part of the range that covers whole huge pages is affected; small
// ranges and systems without transparent huge pages are left alone. Never fails.
void advise_huge_pages(const void* data, std::size_t bytes);

// Reserves room for `count` elements and advises huge pages for it.
template <class Container>
void reserve_huge(Container& c, std::size_t count) {
    c.reserve(count);
    advise_huge_pages(c.data(), c.capacity() * sizeof(*c.data()));
}

}  // namespace host::xlsx::detail
