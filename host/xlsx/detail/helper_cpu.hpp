// Where a helper thread runs. A thread the reader or writer starts to work beside the caller
// is at first often put on the caller's own processor by the kernel, and the two then take
// turns on it for tens of milliseconds before one is moved: half of opening a big workbook
// ran that way. The helper therefore leaves the caller's processor to it from the start.
#pragma once

namespace host::xlsx::detail {

// The processor the calling thread runs on now; -1 where that cannot be told.
int caller_cpu();
// Keeps the calling thread off processor `cpu` while the process may use another; otherwise
// (one processor, or `cpu` is -1) nothing changes.
void keep_off_cpu(int cpu);

}  // namespace host::xlsx::detail
