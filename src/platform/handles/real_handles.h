// What a host on real handles (a terminal, a console, redirected files)
// provides to its own parts and to the shared streams: the same protocol on
// every such host, each in its own terms.
#pragma once

#include "platform/host_draw.h"

namespace vorline {

// Writes the output stream's buffer out.
void stream_flush();

// The screen (taken over by draw_start): the window's size noted again
// after a resize, the final update and the end sequence at every end.
void draw_note_resize();
void draw_give_back();

// Redirected standard input: opened at start; at the end a disk file's
// offset is moved back over the bytes read but not used.
void stdin_start();
void stdin_return_unread();

// Everything back as found, short of exiting: the stream, the screen, the
// console's modes, the input offset.
void host_give_back_all();

}  // namespace vorline
