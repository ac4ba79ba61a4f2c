# shellcheck shell=sh disable=SC2154 # the settings are scripts/test-package's
# Sourced by scripts/test-package: the project built as packagers build it.

# With a homepage and a contact set, as a release has them: the manual, the
# Debian changelog and AppStream carry them, and AppStream finds nothing at
# all to say (its id from the homepage).
homepage_set() {
    cmake -S . -B "$scratch/homepage" -DBUILD_TESTING=OFF -DVORLINE_ICONS=OFF \
        -DVORLINE_HOMEPAGE=https://vorline.example.org/ \
        "-DVORLINE_CONTACT=Ada Example <ada@example.org>" >/dev/null || return 1
    file=$scratch/homepage/generated/org.example.vorline.vorline.metainfo.xml
    appstreamcli validate --pedantic --no-net "$file" >"$scratch/pedantic" 2>&1
    cat "$scratch/pedantic"
    [ "$(grep -c . "$scratch/pedantic")" = 1 ] && grep -q '^.*Validation was successful' "$scratch/pedantic" &&
        grep -q '<url type="homepage">https://vorline.example.org/</url>' "$file" &&
        grep -q 'https://vorline.example.org/' "$scratch/homepage/generated/vorline.1" &&
        grep -q '^ -- Ada Example <ada@example.org>  ' "$scratch/homepage/debian-changelog"
}
# cmake --install into a new folder, then the uninstall target: nothing of it left.
uninstalled() {
    cmake --install build-release --prefix "$scratch/installed" >/dev/null &&
        [ -x "$scratch/installed/bin/vorline" ] &&
        cmake --build build-release --target uninstall >/dev/null || return 1
    [ ! -e "$scratch/installed" ] || { find "$scratch/installed" | sed 's/^/left: /'; return 1; }
}
check "a homepage and contact set: appstreamcli validate --pedantic finds nothing" homepage_set
check "cmake --install, then the uninstall target: no file and no folder left" uninstalled

# Every test, built as Debian's and Fedora's packages build: their default
# flags (Debian's maps the source folder away), no build type of ours. Both
# at once.
fedora_cxxflags="-O2 -flto=auto -ffat-lto-objects -Wp,-D_FORTIFY_SOURCE=3 -Wp,-D_GLIBCXX_ASSERTIONS \
-fstack-protector-strong -fstack-clash-protection -fcf-protection -g"
fedora_ldflags="-Wl,-z,relro -Wl,--as-needed -Wl,-z,now -flto=auto"
flags_suite() {  # FOLDER CXXFLAGS LDFLAGS
    mkdir -p "$1" &&
        CXXFLAGS=$2 LDFLAGS=$3 cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=None >"$1/configure.log" 2>&1 &&
        cmake --build "$1" -j4 >"$1/build.log" 2>&1 &&
        ctest --test-dir "$1" -j4 --output-on-failure >"$1/test.log" 2>&1
    echo $? >"$1/status"
}
flags_suite build-debian-flags "$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    "$(dpkg-buildflags --get LDFLAGS)" &
flags_suite build-fedora-flags "$fedora_cxxflags" "$fedora_ldflags" &
wait
flags_passed() {  # FOLDER
    if [ "$(cat "$1/status")" = 0 ]; then
        grep 'tests passed' "$1/test.log"
    else
        # Each failed test's own output, then how each step ended.
        awk '/\*\*\*(Failed|Exception|Timeout)/ { left = 150 } left > 0 { print; left-- }' "$1/test.log" 2>/dev/null
        tail -n 20 "$1"/*.log
        return 1
    fi
}
check "Debian's dpkg-buildflags (file prefix maps too): every test passes" flags_passed build-debian-flags
check "Fedora's optflags (LTO, assertions, fortify 3): every test passes" flags_passed build-fedora-flags

# As a distribution's packaging configures it: no tests (and so no
# GoogleTest, libvterm or pkg-config), its own fortify level in CXXFLAGS.
packager_no_tests() {
    CXXFLAGS='' cmake -S . -B "$scratch/no-tests" -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
        -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON >/dev/null &&
        [ "$(ctest --test-dir "$scratch/no-tests" -N | sed -n 's/^Total Tests: //p')" = 0 ]
}
packager_flags() {
    CXXFLAGS="-O2 -D_FORTIFY_SOURCE=3" cmake -S . -B "$scratch/fortify" -DBUILD_TESTING=OFF \
        -DVORLINE_BENCH=OFF -DVORLINE_HARDENING=ON -DCMAKE_BUILD_TYPE=None >/dev/null || return 1
    if ! cmake --build "$scratch/fortify" -j4 >"$scratch/fortify.log" 2>&1; then
        cat "$scratch/fortify.log"
        return 1
    fi
    grep -i 'redefined' "$scratch/fortify.log" && return 1
    # The build's own level is not added beside it.
    grep -q 'FORTIFY_SOURCE=2' "$scratch/fortify/compile_commands.json" && return 1
    grep -q 'FORTIFY_SOURCE=3' "$scratch/fortify/compile_commands.json"
}
check "BUILD_TESTING=OFF: configured without GoogleTest, no tests" packager_no_tests
check "a distribution's -D_FORTIFY_SOURCE=3 stands, nothing redefined" packager_flags
