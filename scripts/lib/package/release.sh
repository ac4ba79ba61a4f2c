# shellcheck shell=sh disable=SC2154 # the settings are scripts/test-package's
# Sourced by scripts/test-package: what scripts/release leaves.

# What the release command leaves: every download, each in one top folder,
# and the sums over them.
dist=build-release/dist
release_listing() {
    {
        echo "vorline-$version.tar.gz"
        release_packages "$version" | sed 's|.*/||'
        echo "vorline-$version-site.tar.gz"
        echo SHA256SUMS
    } | LC_ALL=C sort >"$scratch/dist_expected"
    (cd "$dist" && LC_ALL=C ls) >"$scratch/dist_listing"
    same_list "$scratch/dist_expected" "$scratch/dist_listing"
}
release_sums() {
    (cd "$dist" && sha256sum -c SHA256SUMS) &&
        [ "$(grep -c . "$dist/SHA256SUMS")" = $(($(grep -c . "$scratch/dist_expected") - 1)) ]
}
one_top_folder() {  # ARCHIVE FOLDER: every member in FOLDER
    case $1 in
        *.zip) cmake -E tar tf "$1" >"$scratch/members" ;;
        *) tar -tzf "$1" >"$scratch/members" ;;
    esac
    if grep -v "^$2/" "$scratch/members"; then
        echo "outside $2/"
        return 1
    fi
    grep -q "^$2/" "$scratch/members"
}
source_tarball() {
    one_top_folder "$dist/vorline-$version.tar.gz" "vorline-$version" &&
        for file in CMakeLists.txt CHANGELOG.md SECURITY.md LICENSE packaging/vorline.spec packaging/debian/control; do
            grep -qx "vorline-$version/$file" "$scratch/members" || { echo "no $file"; return 1; }
        done
}

check "scripts/release: the source tarball, every package, the zip, the site, SHA256SUMS" release_listing
check "scripts/release: sha256sum -c SHA256SUMS, one line for each download" release_sums
check "the source tarball: git archive in one folder, vorline-$version/" source_tarball
for archive in "vorline-$version-Linux-$(uname -m)" vorline-$version-Linux-aarch64 vorline-$version-site; do
    check "$archive.tar.gz: one top folder, $archive/" one_top_folder "$dist/$archive.tar.gz" "$archive"
done
check "vorline-$version-win64.zip: one top folder, vorline-$version-win64/" \
    one_top_folder "$dist/vorline-$version-win64.zip" "vorline-$version-win64"
