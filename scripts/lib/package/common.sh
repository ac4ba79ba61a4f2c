# shellcheck shell=sh disable=SC2154 # the settings are scripts/test-package's
# Sourced by scripts/test-package: what the packages' checks share.

# The tree cmake --install gives and the tarball holds, relative to where
# they unpack.
cat >"$scratch/tree" <<'TREE'
bin/
bin/vorline
share/
share/applications/
share/applications/vorline.desktop
share/doc/
share/doc/vorline/
share/doc/vorline/CHANGELOG.md
share/doc/vorline/LICENSE
share/doc/vorline/README.md
share/doc/vorline/SECURITY.md
share/doc/vorline/doc/
share/doc/vorline/doc/guide.md
share/doc/vorline/doc/images/
share/doc/vorline/doc/images/page.png
share/doc/vorline/doc/images/phone.png
share/doc/vorline/doc/images/terminal.png
share/doc/vorline/doc/packaging.md
share/doc/vorline/doc/web.md
share/doc/vorline/doc/windows.md
share/icons/
share/icons/hicolor/
share/man/
share/man/man1/
share/man/man1/vorline.1
share/metainfo/
share/metainfo/invalid.vorline.vorline.metainfo.xml
TREE
for size in 16x16 24x24 32x32 48x48 64x64 128x128 256x256 scalable; do
    extension=png
    [ $size = scalable ] && extension=svg
    printf 'share/icons/hicolor/%s/\nshare/icons/hicolor/%s/apps/\nshare/icons/hicolor/%s/apps/vorline.%s\n' \
        $size $size $size $extension >>"$scratch/tree"
done
sort -o "$scratch/tree" "$scratch/tree"

# The package's: the same, with the manual compressed, the copyright file and
# the changelog, as Debian's policy asks.
{
    sed 's|/vorline\.1$|/vorline.1.gz|' "$scratch/tree"
    printf '%s\n' share/doc/vorline/changelog.gz share/doc/vorline/copyright
} | sort >"$scratch/package_tree"

# The installed program on a redirected dialogue (25, 0, a wrong answer, q):
# it ends well and writes the expected bytes.
dialogue_expected() {  # COMMAND...: the program, as it is run
    printf '25\r\n0\r\nx\r\nq\r\n' | "$@" >"$scratch/dialogue" &&
        cmp "$scratch/dialogue" tests/e2e/expected/pass_x_q.txt
}

# Every relative link of the README a package ships, and of each guide it
# leads to, names a file in that package (and a heading of it).
package_links() {  # ROOT README: the README's path in the unpacked ROOT
    scripts/check-links --package "$1" "$2"
}

same_list() {  # EXPECTED ACTUAL
    diff -u "$1" "$2"
}

# The glibc each Linux program needs: the newest symbol version it takes.
glibc_needed() {  # PROGRAM
    readelf -W --dyn-syms "$1" | grep -o 'GLIBC_[0-9][0-9.]*' | sed 's/GLIBC_//' | sort -uV | tail -n 1
}
