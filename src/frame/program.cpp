// Placeholder until the frame lands.
#include "frame/program.h"

#include "calculator/dialogue.h"

namespace vorline {

FrameState frame;

void start_program() { run_calculator(); }
void end_program() { close_down(0); }
void close_down(uint8_t exit_code) { host_terminate(exit_code); }
void exit_pause() {}

}  // namespace vorline
