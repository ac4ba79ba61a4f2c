// Placeholder until the dialogue lands.
#include "calculator/dialogue.h"

#include "frame/program.h"

namespace vorline {

void run_calculator() { end_program(); }

}  // namespace vorline
