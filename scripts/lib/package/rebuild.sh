# shellcheck shell=sh disable=SC2154 # the settings are scripts/test-package's
# Sourced by scripts/test-package: everything built again elsewhere, the
# same bytes.

# --- Bit for bit --------------------------------------------------------------------

# The same commit built again in a folder of another length, with another
# umask, time zone and locale, at another time: every package, the zip and
# each file of the site the same bytes. Committed changes only: with changes
# not committed, the tree as it stands is built with the last commit's time.
echo "== package: everything built again elsewhere, compared byte for byte"
again=$PWD/build-repro/a-folder-of-another-length/vorline
rm -rf "$PWD/build-repro"
mkdir -p "$again"
tree=$(git stash create)
git archive "${tree:-HEAD}" | tar -x -C "$again"
[ -z "$tree" ] || echo "note: changes not committed are built, dated by the last commit;" \
    "files git does not track are left out"
[ "$(umask)" = 0022 ] && other_umask=0002 || other_umask=0022
# Outside git the packages would take the sources' time: the commit's, given.
epoch=$(git log -1 --format=%ct)
(
    cd "$again"
    umask "$other_umask"
    SOURCE_DATE_EPOCH=$epoch
    TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 LANG=C.UTF-8
    export SOURCE_DATE_EPOCH TZ LC_ALL LANG
    scripts/release -DBUILD_TESTING=OFF
) >"$PWD/build-repro/build.log" 2>&1 || {
    tail -n 30 build-repro/build.log
    fail "the second build (its log: build-repro/build.log)"
}
same_bytes() {  # FILE: here and in the second build
    if cmp "$1" "$again/$1"; then
        return 0
    fi
    diffoscope --text - "$1" "$again/$1" 2>&1 | head -n 60
    return 1
}
for file in "$deb" "$rpm" "$tarball" "$tarball_aarch64" "$zip"; do
    check "the same bytes: $(basename "$file")" same_bytes "$file"
done
site_same() {
    diff -r build-web/site "$again/build-web/site" >/dev/null && return 0
    for file in build-web/site/*; do
        same_bytes "$file" || return 1
    done
}
check "the same bytes: every file of the site" site_same
check "the same bytes: the page in one file" same_bytes build-web/vorline.html
# Outside git the release command makes no source tarball; git archive of the
# same commit, under the other umask and time zone, is the same bytes.
dist_same() {
    (
        umask "$other_umask"
        TZ=Pacific/Kiritimati git archive --format=tar --prefix="vorline-$version/" HEAD | gzip -9n
    ) >"$scratch/source_again.tar.gz"
    cmp "$scratch/source_again.tar.gz" "$dist/vorline-$version.tar.gz" || return 1
    while read -r sum file; do
        grep -qx "$sum  $file" "$dist/SHA256SUMS" || { echo "differs: $file"; return 1; }
    done <"$again/$dist/SHA256SUMS"
}
check "the same bytes: every download in SHA256SUMS, the source tarball" dist_same

