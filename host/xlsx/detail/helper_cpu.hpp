// Where a helper thread runs. A thread the reader or writer starts to work beside the caller
// is at first often put on the caller's own processor by the kernel, and the two then take
// turns on it for tens of milliseconds before one is moved: half of opening a big workbook
// ran that way. The helper therefore leaves the caller's processor to it from the start.
#pragma once

#include <utility>

namespace host::xlsx::detail {

// The processor the calling thread runs on now; -1 where that cannot be told.
int caller_cpu();
// Keeps the calling thread off processor `cpu` while the process may use another; otherwise
// (one processor, or `cpu` is -1) nothing changes.
void keep_off_cpu(int cpu);

// `work` as the body of a helper thread: made on the caller's thread, it notes the caller's
// processor, and the thread leaves that processor before it runs `work`.
template <class F>
auto off_caller_cpu(F work) {
    return [work = std::move(work), cpu = caller_cpu()]() mutable {
        keep_off_cpu(cpu);
        return work();
    };
}

}  // namespace host::xlsx::detail
