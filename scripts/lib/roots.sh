# shellcheck shell=sh
# Sourced by the scripts that check the program in fresh Debian roots
# (scripts/test-package, scripts/check-fresh-debian):
#   debian_mirror [SUITE]      the Debian archive as this machine's apt
#                              reaches it (the one that lists SUITE when
#                              given), else deb.debian.org
#   in_root ROOT [NAME=VALUE...] COMMAND...
#                              COMMAND in ROOT, as root, in a clean
#                              environment with the settings given

debian_mirror() {
    if [ -n "${1:-}" ]; then
        found=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
            awk -v suite="$1" '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i !~ /\]$/) break;
                               if ($(i + 1) == suite) { print $i; exit } }')
        if [ -z "$found" ]; then
            found=$(awk -v suite="$1" '/^URIs:/ { uri = $2 } /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == suite) found = uri }
                          /^$/ { if (found) { print found; exit } }
                          END { if (found) print found }' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1)
        fi
    else
        found=$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
        [ -n "$found" ] || found=$(awk '$1 == "deb" && $2 !~ /^\[/ { print $2; exit }' /etc/apt/sources.list 2>/dev/null || true)
    fi
    echo "${found:-http://deb.debian.org/debian}"
}

in_root() {
    root_dir=$1
    shift
    chroot "$root_dir" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"
}
