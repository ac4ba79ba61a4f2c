# shellcheck shell=sh
# Sourced by the scripts that make or check the releases (scripts/release,
# scripts/test-package), in the project's top folder:
#   project_version            the version project() gives in CMakeLists.txt
#   build_releases [OPTION...] every package this machine makes, each
#                              configured with the CMake options given
#   release_packages VERSION   the downloads the builds leave, one a line
. scripts/lib/site.sh

project_version() {
    sed -n 's/^project(vorline VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt
}

build_releases() {
    cmake --preset release "$@" >/dev/null || return 1
    cmake --build --preset release || return 1
    rm -rf build-release/packages
    cpack --preset release >/dev/null || return 1
    for preset in portable portable-aarch64; do
        cmake --preset $preset "$@" >/dev/null || return 1
        cmake --build --preset $preset || return 1
        cpack --preset $preset >/dev/null || return 1
    done
    cpack --preset rpm >/dev/null || return 1
    cmake --preset windows "$@" >/dev/null || return 1
    cmake --build --preset windows || return 1
    rm -rf build-windows/packages
    cpack --preset windows >/dev/null || return 1
    build_site
}

# A new download is one more line here (and its build in build_releases).
release_packages() {
    cat <<LIST
build-release/packages/vorline_$1_$(dpkg --print-architecture).deb
build-release/packages/vorline-$1-1.$(uname -m).rpm
build-release/packages/vorline-$1-Linux-$(uname -m).tar.gz
build-release/packages/vorline-$1-Linux-aarch64.tar.gz
build-windows/packages/vorline-$1-win64.zip
build-web/vorline.html
LIST
}
