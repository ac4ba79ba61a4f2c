# What drives a terminal in bytes, with no system call: the renderer, the key
# decoder and the terminal's settings. For the hosts that draw on a terminal.
add_library(vorline_terminal STATIC
    key_decoder.cpp
    key_sequences.cpp
    terminal_renderer.cpp
    terminal_settings.cpp)
target_link_libraries(vorline_terminal PUBLIC vorline_platform)
