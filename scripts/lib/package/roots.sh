# shellcheck shell=sh disable=SC2154 # the settings are scripts/test-package's
# Sourced by scripts/test-package: the packages in fresh Debian roots.

# --- Fresh systems ------------------------------------------------------------------

. scripts/lib/roots.sh
mirror=$(debian_mirror "")  # any suite: the first archive apt reaches
roots=build-roots
# make_root SUITE: a minimal root of SUITE in $roots/SUITE, made once and
# kept; it appears only when complete, else SUITE.failed says why.
make_root() {
    [ -d "$roots/$1" ] && return 0
    rm -rf "$roots/$1.part" "$roots/$1.failed"
    if debootstrap --variant=minbase "$1" "$roots/$1.part" "$mirror" >"$roots/$1.log" 2>&1; then
        mv "$roots/$1.part" "$roots/$1"
    else
        {
            echo "debootstrap could not make $1 from $mirror (the end of $roots/$1.log:)"
            tail -n 5 "$roots/$1.log" | sed 's/^/          /'
        } >"$roots/$1.failed"
        rm -rf "$roots/$1.part"
    fi
}
# fresh_root SUITE: the root's folder, or why there is none.
fresh_root() {
    if [ -d "$roots/$1" ]; then
        echo "$roots/$1"
        return 0
    fi
    cat "$roots/$1.failed" >&2
    return 1
}
redirected_in_root() {  # ROOT PROGRAM...
    root_dir=$1
    shift
    tests/e2e/check-streams -- chroot "$root_dir" "$@"
}

if [ "$(id -u)" -ne 0 ]; then
    skip "fresh Debian 11, 12 and 13 roots: debootstrap and chroot need root"
else
    # The roots not yet made, all at once.
    mkdir -p "$roots"
    for suite in bullseye bookworm trixie; do
        make_root $suite &
    done
    wait
    # The .deb in the Debian it is for, then purged.
    if bookworm=$(fresh_root bookworm); then
        in_root "$bookworm" dpkg --purge vorline >/dev/null 2>&1 || true
        cp "$deb" "$bookworm/tmp/vorline.deb"
        deb_installed() {
            in_root "$bookworm" dpkg -i /tmp/vorline.deb &&
                dialogue_expected in_root "$bookworm" vorline &&
                "$first_prompt" chroot "$bookworm" /usr/bin/vorline
        }
        deb_purged() {
            in_root "$bookworm" dpkg --purge vorline || return 1
            ! in_root "$bookworm" dpkg -s vorline >/dev/null 2>&1 || return 1
            for path in /usr/bin/vorline /usr/share/doc/vorline /usr/share/man/man1/vorline.1.gz \
                /usr/share/applications/vorline.desktop /usr/share/metainfo; do
                [ ! -e "$bookworm$path" ] || { echo "left: $path"; return 1; }
            done
        }
        check "Debian 12 root: the .deb installs, its program runs (redirected, in a terminal)" deb_installed
        check "Debian 12 root: the .deb purged leaves nothing" deb_purged
        rm -f "$bookworm/tmp/vorline.deb"
        # packaging/debian as a distribution would use it: dpkg-buildpackage
        # in a copy of the root with the build dependencies its control
        # names (the kept root stays as debootstrap made it), every test run.
        dpkg_root=$roots/bookworm-dpkg
        if [ ! -d "$dpkg_root" ]; then
            rm -rf "$dpkg_root.part"
            cp -a "$bookworm/." "$dpkg_root.part/"
            cp /etc/resolv.conf "$dpkg_root.part/etc/"
            mkdir -p "$dpkg_root.part/tmp/control/debian"
            cp packaging/debian/control "$dpkg_root.part/tmp/control/debian/"
            in_root "$dpkg_root.part" sh -c 'apt-get update -q &&
                DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends build-essential dpkg-dev &&
                DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -q --no-install-recommends /tmp/control' \
                >"$roots/bookworm-dpkg.log" 2>&1 && mv "$dpkg_root.part" "$dpkg_root"
        fi
        source_tree=$dpkg_root/build/vorline-$version
        unmount_dpkg_root() {
            ! mountpoint -q "$dpkg_root/dev/pts" || umount "$dpkg_root/dev/pts"
            ! mountpoint -q "$dpkg_root/proc" || umount "$dpkg_root/proc"
        }
        trap 'unmount_dpkg_root; rm -rf "$scratch"' EXIT INT TERM
        dpkg_built() {
            [ -d "$dpkg_root" ] || { tail -n 20 "$roots/bookworm-dpkg.log"; return 1; }
            rm -rf "$dpkg_root/build"
            mkdir -p "$source_tree"
            tree=$(git stash create)
            git archive "${tree:-HEAD}" | tar -x -C "$source_tree"
            cp -r packaging/debian "$source_tree/debian"
            # The pseudo-terminals the end-to-end tests drive; nothing else of
            # this machine's /dev, which no rm -rf of the roots may reach.
            mount -t proc proc "$dpkg_root/proc" && mount --bind /dev/pts "$dpkg_root/dev/pts" || return 1
            status=0
            in_root "$dpkg_root" sh -c "cd /build/vorline-$version && DEB_BUILD_OPTIONS=parallel=8 \
                dpkg-buildpackage -us -uc -b" >"$scratch/dpkg-buildpackage.log" 2>&1 || status=$?
            unmount_dpkg_root
            grep 'tests passed' "$scratch/dpkg-buildpackage.log"
            [ $status = 0 ] || { tail -n 40 "$scratch/dpkg-buildpackage.log"; return 1; }
        }
        dpkg_deb=$dpkg_root/build/vorline_$version-1_$(dpkg --print-architecture).deb
        # The first upload's ITP bug, which it would close, is the distribution's.
        dpkg_lintian() {
            lintian --fail-on error,warning --suppress-tags initial-upload-closes-no-bugs "$dpkg_deb"
        }
        dpkg_runs() {
            dpkg-deb -f "$dpkg_deb" Depends | grep -q 'libstdc++6' &&
                in_root "$bookworm" sh -c 'dpkg --purge vorline >/dev/null 2>&1; true' &&
                cp "$dpkg_deb" "$bookworm/tmp/vorline.deb" &&
                in_root "$bookworm" apt-get install -y -q /tmp/vorline.deb >/dev/null &&
                dialogue_expected in_root "$bookworm" vorline &&
                in_root "$bookworm" dpkg --purge vorline >/dev/null
            status=$?
            rm -f "$bookworm/tmp/vorline.deb"
            return $status
        }
        check "packaging/debian: dpkg-buildpackage -b in Debian 12, every test with its flags" dpkg_built
        check "packaging/debian: lintian finds no error or warning" dpkg_lintian
        dpkg_links() {
            dpkg -x "$dpkg_deb" "$scratch/dpkg_unpacked" &&
                package_links "$scratch/dpkg_unpacked" usr/share/doc/vorline/README.md
        }
        check "packaging/debian: the README's and the guides' links lead to its own files" dpkg_links
        check "packaging/debian: its .deb, on the system's libstdc++, installs and runs" dpkg_runs
    else
        skip "Debian 12 root: the .deb installed and purged (no root could be made)"
    fi
    # The portable programs where the Debian package's could not run.
    for suite in bullseye bookworm trixie; do
        case $suite in
            bullseye) name="Debian 11" ;; bookworm) name="Debian 12" ;; trixie) name="Debian 13" ;;
        esac
        if ! suite_root=$(fresh_root $suite); then
            skip "$name root: the portable programs (no root could be made)"
            continue
        fi
        mkdir -p "$suite_root/tmp/vorline-test"
        cp "$portable" "$suite_root/tmp/vorline-test/vorline"
        cp "$portable_aarch64" "$suite_root/tmp/vorline-test/vorline-aarch64"
        cp /usr/bin/qemu-aarch64-static "$suite_root/tmp/vorline-test/"
        glibc=$(in_root "$suite_root" ldd --version | sed -n '1s/.* //p')
        check "$name root (glibc $glibc): portable x86-64, every redirected case byte for byte" \
            redirected_in_root "$suite_root" /tmp/vorline-test/vorline
        check "$name root: portable x86-64 in a terminal, from the first prompt to q" \
            "$first_prompt" chroot "$suite_root" /tmp/vorline-test/vorline
        check "$name root: portable aarch64 under qemu-user, every redirected case byte for byte" \
            redirected_in_root "$suite_root" /tmp/vorline-test/qemu-aarch64-static /tmp/vorline-test/vorline-aarch64
        check "$name root: portable aarch64 under qemu-user in a terminal, first prompt to q" \
            "$first_prompt" chroot "$suite_root" /tmp/vorline-test/qemu-aarch64-static /tmp/vorline-test/vorline-aarch64
        rm -rf "$suite_root/tmp/vorline-test"
    done
fi
