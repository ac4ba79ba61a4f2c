# shellcheck shell=sh
# Sourced by the scripts that serve, test or measure the page.
# build_site: the site in build-web/site (the web preset), configured once.
build_site() {
    # emscripten's optimizer needs Debian's acorn, which the node on PATH may not see.
    export NODE_PATH=/usr/share/nodejs
    [ -f build-web/CMakeCache.txt ] || cmake --preset web
    cmake --build --preset web
}
