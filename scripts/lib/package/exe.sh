# shellcheck shell=sh disable=SC2154 # the settings are scripts/test-package's
# Sourced by scripts/test-package: vorline.exe's resources.

# vorline.exe's resources, as Explorer's Details tab and Windows' loader read them.
exe_version() {
    wrestool -x --raw --type=16 "$exe" | iconv -f UTF-16LE -t UTF-8 -c | tr -c '[:print:]' '\n' >"$scratch/version"
    for value in ProductName vorline ProductVersion "$version" FileDescription \
        "Small interactive calculator" LegalCopyright "Copyright (c) 2026 the vorline authors"; do
        grep -q "^$value" "$scratch/version" || { echo "no $value"; return 1; }
    done
}
exe_manifest() {
    wrestool -x --raw --type=24 "$exe" >"$scratch/manifest"
    grep -q '<longPathAware[^>]*>true</longPathAware>' "$scratch/manifest" &&
        grep -q 'supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"' "$scratch/manifest" &&
        ! grep -q '<activeCodePage' "$scratch/manifest"
}
exe_icon() {
    wrestool -x --type=14 "$exe" >"$scratch/vorline.ico"
    icotool -l "$scratch/vorline.ico" | grep -q -- '--width=16 ' &&
        icotool -l "$scratch/vorline.ico" | grep -q -- '--width=256 '
}
exe_no_link_time() {
    objdump -p "$exe" | grep -q '^Time/Date[[:space:]]*Thu Jan  1 00:00:00 1970'
}
check "vorline.exe: version information from the project" exe_version
check "vorline.exe: a manifest (Windows 10 and 11, long paths, the code pages left)" exe_manifest
check "vorline.exe: an icon of 16 to 256 pixels" exe_icon
check "vorline.exe: no link time in its header" exe_no_link_time
