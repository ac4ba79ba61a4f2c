# Shared by the Debian cross toolchains: include it after setting
# CMAKE_SYSTEM_PROCESSOR, VORLINE_CROSS_TRIPLE (the compiler's prefix),
# VORLINE_CROSS_MULTIARCH (the target's folder in /usr/lib) and
# VORLINE_CROSS_QEMU.
#
# -DVORLINE_CROSS_SYSROOT=DIR: the target's Debian packages unpacked in DIR
# (dpkg-deb -x), as scripts/test-cross makes it: libvterm for the build, and
# libc6, libgcc-s1, libstdc++6 for its programs under qemu. Without it, the
# target's packages installed through dpkg --add-architecture.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${VORLINE_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${VORLINE_CROSS_TRIPLE}-g++)
# The checks that CMake compiles in projects of their own read it too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VORLINE_CROSS_SYSROOT)

# The cross libc lives in /usr/TRIPLE, the target's other libraries in the
# multiarch folders of the sysroot or of this machine.
set(CMAKE_FIND_ROOT_PATH /usr/${VORLINE_CROSS_TRIPLE} ${VORLINE_CROSS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(CMAKE_LIBRARY_ARCHITECTURE ${VORLINE_CROSS_MULTIARCH})

# pkg-config must see the target's .pc files only, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR}
    ${VORLINE_CROSS_SYSROOT}/usr/lib/${VORLINE_CROSS_MULTIARCH}/pkgconfig:${VORLINE_CROSS_SYSROOT}/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
if(VORLINE_CROSS_SYSROOT)
    set(ENV{PKG_CONFIG_SYSROOT_DIR} ${VORLINE_CROSS_SYSROOT})
endif()

# Tests (gtest_discover_tests, ctest) run the target's programs through
# qemu-user on the target's own Debian libraries. Not with -L /usr/TRIPLE:
# that libc has no iconv modules. With a sysroot, its libraries come first,
# before any that this machine's /etc/ld.so.cache names (libc6-i386 in /lib32,
# libc6:ARCH): another build of libc beside this loader hangs threads.
if(VORLINE_CROSS_SYSROOT)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VORLINE_CROSS_QEMU} -L ${VORLINE_CROSS_SYSROOT} -E
        LD_LIBRARY_PATH=${VORLINE_CROSS_SYSROOT}/lib/${VORLINE_CROSS_MULTIARCH}:${VORLINE_CROSS_SYSROOT}/usr/lib/${VORLINE_CROSS_MULTIARCH})
else()
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VORLINE_CROSS_QEMU})
endif()
