# The Windows console host. Its tables (key events, texts, error kinds) need
# no Windows header; tests/windows builds them on every system.
include(${CMAKE_CURRENT_LIST_DIR}/terminal.cmake)

set(vorline_windows_table_sources
    ${CMAKE_CURRENT_LIST_DIR}/windows_error_kinds.cpp
    ${CMAKE_CURRENT_LIST_DIR}/windows_key_events.cpp
    ${CMAKE_CURRENT_LIST_DIR}/windows_text.cpp)

add_library(vorline_host_windows OBJECT
    ${vorline_windows_table_sources}
    windows_console.cpp
    windows_control.cpp
    windows_draw.cpp
    windows_host.cpp
    windows_keyboard.cpp
    windows_stdin.cpp
    windows_stream.cpp)
# The terminal target only for its pure part: the window's text mode.
target_link_libraries(vorline_host_windows PUBLIC vorline_terminal vorline_handle_streams)
# Windows 7's API level: CancelSynchronousIo, GetTickCount64. Public, for
# what includes windows_backend.h (the host's tests) sees the same headers.
target_compile_definitions(vorline_host_windows PUBLIC _WIN32_WINNT=0x0601 WIN32_LEAN_AND_MEAN
                                                       NOMINMAX PRIVATE UNICODE)
