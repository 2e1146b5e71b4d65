// Huge-page advice for big buffers (see huge_pages.hpp).
#include "host/xlsx/detail/huge_pages.hpp"

#include <sys/mman.h>

#include <cstdint>

namespace host::xlsx::detail {

void advise_huge_pages(void* begin, std::size_t bytes) {
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(begin);
    const std::uintptr_t from = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t to = (start + bytes) & ~(kHugePage - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

}  // namespace host::xlsx::detail
