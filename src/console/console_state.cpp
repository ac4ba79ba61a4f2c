#include "console/console_state.h"

namespace vorline {

ConsoleState console;

}  // namespace vorline
