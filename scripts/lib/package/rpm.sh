# shellcheck shell=sh disable=SC2154 # the settings are scripts/test-package's
# Sourced by scripts/test-package: the .rpm CPack makes, and
# packaging/vorline.spec built as a distribution would.

# The RPM package's files: the system's folders are left to the system.
{
    cat <<'TREE'
bin/vorline
share/applications/vorline.desktop
share/doc/vorline
share/doc/vorline/CHANGELOG.md
share/doc/vorline/LICENSE
share/doc/vorline/README.md
share/doc/vorline/SECURITY.md
share/doc/vorline/doc
share/doc/vorline/doc/guide.md
share/doc/vorline/doc/images
share/doc/vorline/doc/images/page.png
share/doc/vorline/doc/images/phone.png
share/doc/vorline/doc/images/terminal.png
share/doc/vorline/doc/packaging.md
share/doc/vorline/doc/web.md
share/doc/vorline/doc/windows.md
share/man/man1/vorline.1.gz
share/metainfo/invalid.vorline.vorline.metainfo.xml
TREE
    grep '^share/icons/.*/vorline\.' "$scratch/tree"
} | sort >"$scratch/rpm_tree"
rpm_files() {
    rpm -qlp "$rpm" | sed -n 's|^/usr/||p' | sort >"$scratch/rpm_list"
    same_list "$scratch/rpm_tree" "$scratch/rpm_list"
}
rpm_field() {  # QUERYFORMAT PATTERN
    value=$(rpm -qp --queryformat "$1" "$rpm")
    echo "$1: $value"
    printf '%s\n' "$value" | grep -Eq "$2"
}
rpm_marked() {  # PACKAGE
    rpm -qp --licensefiles "$1" | grep -qx /usr/share/doc/vorline/LICENSE &&
        rpm -qp --docfiles "$1" | grep -qx /usr/share/doc/vorline/README.md &&
        rpm -qp --docfiles "$1" | grep -qx /usr/share/doc/vorline/doc/guide.md
}
rpm_requirements() {
    rpm -qp --requires "$rpm" >"$scratch/requires"
    cat "$scratch/requires"
    for library in $(objdump -p "$rpm_root/usr/bin/vorline" | awk '/NEEDED/ {print $2}'); do
        grep -q "^$library(" "$scratch/requires" || return 1
    done
}
rpm_root=$scratch/rpm_root
rpm_dialogue() {
    mkdir -p "$rpm_root"
    rpm2cpio "$rpm" | (cd "$rpm_root" && cpio -idm --quiet)
    dialogue_expected "$rpm_root/usr/bin/vorline"
}

check "the .rpm holds bin/vorline, the manual and the documents" rpm_files
check "rpm: name" rpm_field '%{NAME}' '^vorline$'
check "rpm: version and release" rpm_field '%{VERSION}-%{RELEASE}' "^$version_pattern-1\$"
check "rpm: licence" rpm_field '%{LICENSE}' '^MIT$'
check "rpm: a short and a long description" rpm_field '%{SUMMARY}\n%{DESCRIPTION}' 'extended-precision'
check "rpm: the licence and the documents are marked so" rpm_marked "$rpm"
check "rpm: installed program: redirected dialogue, byte for byte" rpm_dialogue
check "rpm: every shared library it needs is a requirement" rpm_requirements
check "rpm: homepage" rpm_field '%{URL}' '^https?://'
check "rpm: a capitalised summary" rpm_field '%{SUMMARY}' '^[A-Z]'
# With the settings for what this RPM is on purpose (cmake/rpmlint.toml).
rpm_lint() {
    rpmlint -c cmake/rpmlint.toml "$rpm" >"$scratch/rpmlint" 2>&1 || true
    cat "$scratch/rpmlint"
    grep -q ' 0 errors, 0 warnings' "$scratch/rpmlint"
}
check "rpm: rpmlint finds no error or warning" rpm_lint

# packaging/vorline.spec as a distribution would use it: rpmbuild -bb from
# the source tarball, every test in its %check; the build steps after the
# install as Fedora's are (Debian's brp-compress needs bash, and Fedora
# strips into a debuginfo package), signed with a key made for the check.
rpmbuild_top=$scratch/rpmbuild
rpmbuild_rpm=$rpmbuild_top/RPMS/$(uname -m)/vorline-$version-1.$(uname -m).rpm
rpmbuild_built() {
    mkdir -p "$rpmbuild_top/SOURCES"
    tree=$(git stash create)
    git archive --prefix="vorline-$version/" "${tree:-HEAD}" | gzip -n >"$rpmbuild_top/SOURCES/vorline-$version.tar.gz"
    rpmbuild -bb --nodeps --define "_topdir $rpmbuild_top" --define "_smp_build_ncpus 8" \
        --define "packager $(sed -n 's/^Maintainer: //p' packaging/debian/control)" \
        --define "screen_font /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf" \
        --define "__os_install_post bash /usr/lib/rpm/brp-compress; find %{buildroot}%{_bindir} -type f -exec strip {} +" \
        packaging/vorline.spec >"$scratch/rpmbuild.log" 2>&1 || { tail -n 40 "$scratch/rpmbuild.log"; return 1; }
    grep 'tests passed' "$scratch/rpmbuild.log"
}
# In a subshell: the key's folder and the keyring rpm reads are the check's.
rpmbuild_lint() (
    GNUPGHOME=$scratch/gnupg HOME=$scratch/rpm-home
    export GNUPGHOME HOME
    mkdir -p "$HOME" "$scratch/rpmdb" && mkdir -m 700 "$GNUPGHOME" || exit 1
    echo "%_dbpath $scratch/rpmdb" >"$HOME/.rpmmacros"
    signed=false
    gpg --batch --quiet --passphrase '' --quick-gen-key "vorline check <check@vorline.invalid>" ed25519 sign never &&
        gpg --export --armor check@vorline.invalid >"$scratch/check-key.asc" &&
        rpmkeys --import "$scratch/check-key.asc" &&
        rpmsign --addsign --define "__gpg /usr/bin/gpg" --define "_gpg_name check@vorline.invalid" \
            --define "_gpg_sign_cmd_extra_args --batch" "$rpmbuild_rpm" </dev/null >/dev/null 2>&1 && signed=true
    gpgconf --kill gpg-agent
    $signed || exit 1
    rpmlint -c packaging/rpmlint.toml "$rpmbuild_rpm" >"$scratch/rpmbuild_rpmlint" 2>&1 || true
    cat "$scratch/rpmbuild_rpmlint"
    grep -q ' 0 errors, 0 warnings' "$scratch/rpmbuild_rpmlint"
)
rpmbuild_dynamic() {
    rpm -qp --requires "$rpmbuild_rpm" | grep -q '^libstdc++\.so\.6' &&
        rpm -qlp "$rpmbuild_rpm" | grep -qx /usr/share/icons/hicolor/scalable/apps/vorline.svg
}
# The packaging files write out what CMake knows: the version, the homepage
# and the contact, as cmake/ProjectFacts.cmake has them by default.
packaging_facts() {
    homepage=$(sed -n 's/^set(VORLINE_HOMEPAGE "\(.*\)"$/\1/p' cmake/ProjectFacts.cmake)
    contact=$(sed -n 's/^set(VORLINE_CONTACT "\(.*\)"$/\1/p' cmake/ProjectFacts.cmake)
    echo "version $version, homepage $homepage, contact $contact"
    [ -n "$homepage" ] && [ -n "$contact" ] &&
        grep -qx "Version: *$version_pattern" packaging/vorline.spec &&
        grep -qx "URL: *$homepage" packaging/vorline.spec &&
        dpkg-parsechangelog -l packaging/debian/changelog -S Version | grep -qx "$version_pattern-[0-9.]*" &&
        grep -qx "Homepage: $homepage" packaging/debian/control &&
        grep -qx "Maintainer: $contact" packaging/debian/control
}
check "packaging/: the project's version, homepage and contact" packaging_facts
check "packaging/vorline.spec: rpmbuild -bb, every test in %check" rpmbuild_built
check "packaging/vorline.spec: signed, rpmlint with Fedora's settings finds nothing" rpmbuild_lint
check "packaging/vorline.spec: the program on the system's libstdc++, the icons" rpmbuild_dynamic
check "packaging/vorline.spec: the licence and the documents are marked so" rpm_marked "$rpmbuild_rpm"
rpmbuild_links() {
    mkdir -p "$scratch/rpmbuild_root"
    rpm2cpio "$rpmbuild_rpm" | (cd "$scratch/rpmbuild_root" && cpio -idm --quiet) &&
        package_links "$scratch/rpmbuild_root" usr/share/doc/vorline/README.md
}
check "packaging/vorline.spec: the README's and the guides' links lead to its own files" rpmbuild_links
