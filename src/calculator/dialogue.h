// The calculator dialogue.
#pragma once

namespace vorline {

[[noreturn]] void run_calculator();

}  // namespace vorline
