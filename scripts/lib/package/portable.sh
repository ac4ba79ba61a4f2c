# shellcheck shell=sh disable=SC2154 # the settings are scripts/test-package's
# Sourced by scripts/test-package: the portable programs in their tarballs.

# The tarball's: the same, with the README and the LICENSE at its top, all
# in one folder.
tarball_files() {
    printf '%s\n' README.md LICENSE | sort - "$scratch/tree" >"$scratch/tgz_expected"
    tar -tzf "$tarball" | sed -n "s|^vorline-$version_pattern-Linux-[^/]*/||p" | grep . | sort >"$scratch/tgz_tree"
    same_list "$scratch/tgz_expected" "$scratch/tgz_tree" &&
        [ "$(tar -tzf "$tarball" | cut -d/ -f1 | sort -u)" = "vorline-$version-Linux-$(uname -m)" ]
}
check "the tarball holds the tree cmake --install gives, README and LICENSE at its top" tarball_files

# The portable ones: static, so no shared library and no symbol version at
# all; the floor is glibc 2.17, which a dynamic one would be checked against.
unpack_tarball() {  # TARBALL FOLDER
    mkdir -p "$2"
    tar -xzf "$1" -C "$2" --strip-components=1
}
portable_glibc() {  # PROGRAM
    needed=$(glibc_needed "$1")
    libraries=$(readelf -d "$1" | awk '/NEEDED/ {print $5}')
    echo "needs glibc ${needed:-(none: static)}; shared libraries: ${libraries:-none}"
    [ -z "$libraries" ] && { [ -z "$needed" ] || dpkg --compare-versions "$needed" le 2.17; }
}
unpack_tarball "$tarball" "$scratch/portable"
unpack_tarball "$tarball_aarch64" "$scratch/portable-aarch64"
portable=$scratch/portable/bin/vorline
portable_aarch64=$scratch/portable-aarch64/bin/vorline
check "portable x86-64 program: glibc 2.17 or older (static)" portable_glibc "$portable"
check "portable aarch64 program: glibc 2.17 or older (static)" portable_glibc "$portable_aarch64"
check "the RPM holds the portable program as the tarball has it" cmp "$rpm_root/usr/bin/vorline" "$portable"
aarch64_machine() {
    readelf -h "$portable_aarch64" | grep -q 'Machine: *AArch64'
}
check "the aarch64 tarball's program is for aarch64" aarch64_machine
# Every test of the development build, with the program linked as the
# portable one is (statically, its character set from the locale's name).
portable_suite() {
    if cmake -S . -B build-portable-tests -DVORLINE_PORTABLE=ON -DCMAKE_BUILD_TYPE=Release \
        -DVORLINE_BENCH=OFF >/dev/null &&
        cmake --build build-portable-tests -j4 >build-portable-tests/build.log 2>&1 &&
        ctest --test-dir build-portable-tests -j4 --output-on-failure >build-portable-tests/test.log 2>&1; then
        grep 'tests passed' build-portable-tests/test.log
    else
        tail -n 40 build-portable-tests/build.log build-portable-tests/test.log 2>/dev/null
        return 1
    fi
}
check "portable x86-64 program: every test of the development build" portable_suite
