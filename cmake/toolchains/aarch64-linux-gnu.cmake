# Cross build for aarch64 Linux with Debian's g++-aarch64-linux-gnu; tests run under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(VORLINE_CROSS_TRIPLE aarch64-linux-gnu)
set(VORLINE_CROSS_MULTIARCH aarch64-linux-gnu)
set(VORLINE_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
