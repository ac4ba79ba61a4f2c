# The POSIX terminal host.
include(${CMAKE_CURRENT_LIST_DIR}/terminal.cmake)

add_library(vorline_posix_errors STATIC posix_errors.cpp)
target_link_libraries(vorline_posix_errors PUBLIC vorline_platform)

add_library(vorline_host_posix OBJECT
    posix_draw.cpp
    posix_host.cpp
    posix_keyboard.cpp
    posix_signals.cpp
    posix_stdin.cpp
    posix_stream.cpp
    posix_terminal.cpp)
target_link_libraries(vorline_host_posix PUBLIC vorline_terminal vorline_posix_errors vorline_handle_streams)
