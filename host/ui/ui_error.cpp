// Raising the UI services' errors.
#include "host/ui/ui_error.hpp"

namespace host::ui {

void raise(int number) { throw UiError(number); }

}  // namespace host::ui
