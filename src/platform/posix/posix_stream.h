// The output stream, for the crash handlers.
#pragma once

namespace vorline {

// Safe inside a signal handler.
void stream_write_out_async();

}  // namespace vorline
