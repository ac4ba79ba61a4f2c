# shellcheck shell=sh
# Sourced by the test scripts. need_packages P...: installs the Debian
# packages that are missing when run as root; otherwise names them with the
# one apt-get line and exits non-zero. With VORLINE_LIST_PACKAGES set, the
# script only prints what it needs and ends there, so that scripts/test can
# ask for everything at once.

# missing_packages P...: those of P (NAME or NAME:ARCH) not installed.
missing_packages() {
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
            printf ' %s' "$package"
        fi
    done
}

# apt_install P...: as root; other test scripts may be installing at the
# same moment.
apt_install() {
    apt-get -o DPkg::Lock::Timeout=900 update
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 \
        install -y --no-install-recommends "$@"
}

need_packages() {
    if [ -n "${VORLINE_LIST_PACKAGES:-}" ]; then
        echo "$@"
        exit 0
    fi
    missing=$(missing_packages "$@")
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        # shellcheck disable=SC2086
        apt_install $missing
    else
        echo "These tests need the Debian packages:$missing" >&2
        echo "Install them with: sudo apt-get install$missing" >&2
        exit 1
    fi
}
