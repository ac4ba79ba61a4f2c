# Shared by the Debian cross toolchains: include it after setting
# CMAKE_SYSTEM_PROCESSOR, VORLINE_CROSS_TRIPLE (the compiler's prefix),
# VORLINE_CROSS_MULTIARCH (the target's folder in /usr/lib) and
# VORLINE_CROSS_QEMU.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${VORLINE_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${VORLINE_CROSS_TRIPLE}-g++)

# The cross libc lives in /usr/TRIPLE; the target's libraries installed
# through dpkg --add-architecture (libvterm) in the multiarch folders.
set(CMAKE_FIND_ROOT_PATH /usr/${VORLINE_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(CMAKE_LIBRARY_ARCHITECTURE ${VORLINE_CROSS_MULTIARCH})

# pkg-config must see the target's .pc files only, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${VORLINE_CROSS_MULTIARCH}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Tests (gtest_discover_tests, ctest) run the target's programs through
# qemu-user on the target's own Debian libraries (libc6:ARCH, libstdc++6:ARCH).
# Not with -L /usr/TRIPLE: its loader would meet the multiarch libc, and
# threads hang.
set(CMAKE_CROSSCOMPILING_EMULATOR ${VORLINE_CROSS_QEMU})
