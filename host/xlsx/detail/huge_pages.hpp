// Big buffers that are filled at once (a part's text, the cells on their way to the model) are
// asked to be backed by huge pages: 4 KB pages made each megabyte cost 256 page faults, which
// on a virtual machine is a good part of opening a big workbook. Only whole huge pages inside
// the buffer are advised, so nothing outside it is made resident; where the kernel offers no
// huge pages the advice is refused and nothing changes. Small allocations are left alone:
// huge pages shared by objects of many sizes made the peak memory of a recalculation depend on
// how many the kernel had free.
#pragma once

#include <cstddef>

namespace host::xlsx::detail {

// Advises [begin, begin + bytes) before it is first written.
void advise_huge_pages(void* begin, std::size_t bytes);

}  // namespace host::xlsx::detail
