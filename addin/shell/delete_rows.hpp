// Deleting rows of a quantity sheet behind the host's three delete commands: the selected rows
// are untied from the totals first (a total row frees its components, a counted item leaves
// its total), the rebar sketches standing inside them go, and then the whole rows go.
#pragma once

#include "addin/engine/engine.hpp"

namespace calcbridge {

// True when the rows were deleted here and the host's own command must not run; false lets
// the host's command go ahead (no quantity sheet, the question cancelled, or a failure, which
// has been reported).
bool DeleteSelectedRows(Engine& engine);

}  // namespace calcbridge
