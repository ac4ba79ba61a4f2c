# Cross build for s390x Linux with Debian's g++-s390x-linux-gnu; tests run under qemu-s390x.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(VORLINE_CROSS_TRIPLE s390x-linux-gnu)
set(VORLINE_CROSS_MULTIARCH s390x-linux-gnu)
set(VORLINE_CROSS_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
