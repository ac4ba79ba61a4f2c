# shellcheck shell=sh disable=SC2154 # the settings are scripts/test-package's
# Sourced by scripts/test-package: the .deb, its fields, its policy and its
# files as dpkg -x places them.

deb_files() {
    dpkg-deb -c "$deb" | awk '{print $6}' | sed -n 's|^\./usr/||p' | grep . | sort >"$scratch/deb_tree"
    same_list "$scratch/package_tree" "$scratch/deb_tree"
}

control_field() {  # FIELD PATTERN: the field matches the extended regular expression
    value=$(dpkg-deb -f "$deb" "$1")
    echo "$1: $value"
    printf '%s\n' "$value" | grep -Eq "$2"
}
long_description() {
    dpkg-deb -f "$deb" Description | sed -n '2,$p' | grep -q "extended-precision"
}

# Unpacked as dpkg would place it, but into a temporary root.
root=$scratch/root
installed_dialogue() {
    dpkg -x "$deb" "$root"
    dialogue_expected "$root/usr/bin/vorline"
}
installed_version() {
    "$root/usr/bin/vorline" --version | head -n 1 | grep -qx "vorline $version"
}
# The program runs from the package's dependencies alone.
shared_libraries_declared() {
    for library in $(objdump -p "$root/usr/bin/vorline" | awk '/NEEDED/ {print $2}'); do
        # This machine's own library, not a cross toolchain's.
        package=$(dpkg -S "*/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/$library" 2>/dev/null | head -n 1 | cut -d: -f1)
        echo "$library from ${package:-?}"
        dpkg-deb -f "$deb" Depends | grep -q "${package:-none}" || return 1
    done
}
manual_lint() {
    mandoc -Tlint "$root/usr/share/man/man1/vorline.1.gz"
}
manual_warnings() {
    MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/vorline.1.gz" >/dev/null 2>"$scratch/man_warnings"
    cat "$scratch/man_warnings"
    [ ! -s "$scratch/man_warnings" ]
}
# As Debian builds its programs: relocations bound at start-up and then
# read-only, stack guards, checked buffer calls.
hardened() {
    program=$root/usr/bin/vorline
    readelf -d "$program" | grep -q 'Flags:.* NOW' &&
        readelf -lW "$program" | grep -q GNU_RELRO &&
        objdump -T "$program" | grep -q '__stack_chk_fail' &&
        objdump -T "$program" | grep -q '__mem[a-z]*_chk'
}

# Errors and warnings only: the informational tags it gives are the program's
# own texts and the LICENSE the README points to.
policy() {
    lintian --fail-on error,warning "$deb"
}

check "the .deb holds bin/vorline, the manual, the documents, copyright, changelog" deb_files
check "package name" control_field Package '^vorline$'
check "version from the project" control_field Version "^$version_pattern\$"
check "section" control_field Section '^math$'
check "maintainer" control_field Maintainer '^[^<]+ <[^>]+@[^>]+>$'
check "dependencies computed from the binary" control_field Depends '^libc6 \(>= [0-9.]+\)'
check "a short and a long description" long_description
check "installed program: redirected dialogue, byte for byte" installed_dialogue
check "installed program: --version" installed_version
check "every shared library it needs is a dependency" shared_libraries_declared
check "manual page: mandoc -Tlint" manual_lint
check "manual page: man --warnings" manual_warnings
check "Debian's policy: lintian finds no error or warning" policy
check "built with the hardening flags (bind-now, RELRO, stack guard, fortify)" hardened
check "homepage" control_field Homepage '^https?://'

# The menu entry and the software centres' data, as installed.
desktop_entry() {
    desktop-file-validate "$root/usr/share/applications/vorline.desktop" &&
        grep -qx 'Terminal=true' "$root/usr/share/applications/vorline.desktop" &&
        grep -qx 'Exec=vorline' "$root/usr/share/applications/vorline.desktop"
}
# The program TryExec names is the package's, and the icon Icon names is in
# the hicolor theme at each size its folder says, and as an SVG.
desktop_icon() {
    entry=$root/usr/share/applications/vorline.desktop
    try_exec=$(sed -n 's/^TryExec=//p' "$entry")
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [ -x "$root/usr/bin/$try_exec" ] || { echo "TryExec=$try_exec: not in the package"; return 1; }
    for size in 16 24 32 48 64 128 256; do
        png=$root/usr/share/icons/hicolor/${size}x$size/apps/$icon.png
        file "$png" | grep -q "PNG image data, $size x $size," || { echo "$png: $(file -b "$png")"; return 1; }
    done
    svg=$root/usr/share/icons/hicolor/scalable/apps/$icon.svg
    grep -q '<svg xmlns="http://www.w3.org/2000/svg"' "$svg" && grep -q '<path d="M' "$svg"
}
# The Debian package's changelog is CHANGELOG.md's, newest first.
deb_changelog() {
    zcat "$root/usr/share/doc/vorline/changelog.gz" >"$scratch/changelog"
    dpkg-parsechangelog -l "$scratch/changelog" -S Version | grep -qx "$version_pattern" &&
        dpkg-parsechangelog -l "$scratch/changelog" --all -S Version >"$scratch/deb_versions" &&
        sed -n 's/^## \([0-9.]*\) (.*/\1/p' CHANGELOG.md | diff -u - "$scratch/deb_versions"
}
metainfo() {
    file=$root/usr/share/metainfo/invalid.vorline.vorline.metainfo.xml
    appstreamcli validate --no-net "$file" &&
        grep -q '<component type="console-application">' "$file" &&
        grep -q '<binary>vorline</binary>' "$file" &&
        grep -q "<release version=\"$version_pattern\"" "$file"
}
check "the .desktop entry: desktop-file-validate, Terminal=true" desktop_entry
check "AppStream metainfo: appstreamcli validate, a console application" metainfo
check "the .desktop entry: TryExec the package's program, Icon in hicolor at every size" desktop_icon
check "the .deb's changelog: every version of CHANGELOG.md, this one first" deb_changelog

# The .deb's: no newer than its Depends on libc6 says.
deb_glibc() {
    needed=$(glibc_needed "$root/usr/bin/vorline")
    declared=$(dpkg-deb -f "$deb" Depends | sed -n 's/.*libc6 (>= \([0-9.]*\)).*/\1/p')
    echo "needs glibc $needed, depends on libc6 >= $declared"
    [ -n "$needed" ] && dpkg --compare-versions "$needed" le "$declared"
}
check "the .deb's program: its glibc within its libc6 dependency" deb_glibc
