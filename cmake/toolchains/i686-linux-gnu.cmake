# Cross build for i686 Linux with Debian's g++-i686-linux-gnu; tests run under qemu-i386.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VORLINE_CROSS_TRIPLE i686-linux-gnu)
set(VORLINE_CROSS_MULTIARCH i386-linux-gnu)
set(VORLINE_CROSS_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
