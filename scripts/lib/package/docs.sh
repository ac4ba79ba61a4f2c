# shellcheck shell=sh disable=SC2154 # the settings are scripts/test-package's
# Sourced by scripts/test-package: the README and the guides in each package
# and tarball, as unpacked by the checks before, and as cmake --install
# leaves them. A README whose links lead nowhere in the copy a user reads
# is a broken promise.

cmake --install build-release --prefix "$scratch/docs-installed" >/dev/null
while IFS='|' read -r what unpacked readme; do
    check "$what: the README's and the guides' links lead to its own files" package_links "$unpacked" "$readme"
done <<TABLE
the .deb|$root|usr/share/doc/vorline/README.md
the .rpm|$rpm_root|usr/share/doc/vorline/README.md
the tarball, at its top|$scratch/portable|README.md
the tarball, in share/doc|$scratch/portable|share/doc/vorline/README.md
the aarch64 tarball, at its top|$scratch/portable-aarch64|README.md
the aarch64 tarball, in share/doc|$scratch/portable-aarch64|share/doc/vorline/README.md
cmake --install|$scratch/docs-installed|share/doc/vorline/README.md
TABLE
