// madvise(MADV_HUGEPAGE) over the whole huge pages inside a buffer.
#include "host/xlsx/detail/huge_pages.hpp"

#include <sys/mman.h>

#include <cstdint>

namespace host::xlsx::detail {

void advise_huge_pages(const void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    if (!data || bytes < 2 * kHugePage) return;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (start + bytes) & ~(kHugePage - 1);
    if (last <= first) return;
    // Advice only: where huge pages are off or unavailable the call fails and nothing changes.
    ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace host::xlsx::detail
