# What a release of vorline carries: its version on the command line, the
# install tree, and the Debian package and tarball made from that tree.
include(GNUInstallDirs)

# The same bytes from the same commit, whatever the clock, umask, time zone or
# folder: cpack reads PackageTimes.cmake first, which takes every time in
# the archives from the commit.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackageTimes.cmake)
set(CPACK_VORLINE_SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
# Modes set, not left to the umask.
set(dir_mode OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
             WORLD_EXECUTE)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${dir_mode})
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${dir_mode})


# The Windows build is packed as a zip of its own.
if(VORLINE_HOST STREQUAL "windows")
    include(${CMAKE_CURRENT_LIST_DIR}/WindowsPackaging.cmake)
    return()
endif()

install(TARGETS vorline RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES doc/vorline.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
# What menus and software centres list: a terminal program.
install(FILES cmake/desktop/vorline.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES cmake/desktop/invalid.vorline.vorline.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_PACKAGE_NAME vorline)
set(CPACK_PACKAGE_VENDOR "the vorline authors")
set(CPACK_PACKAGE_CONTACT "the vorline authors <authors@vorline.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${PROJECT_HOMEPAGE_URL}")
# Lines as they stand in the package's control file.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "vorline asks for two whole numbers on an emulated 80x25 PC text\n"
       "screen, derives four values from them with exact extended-precision\n"
       "arithmetic and shows them with their total. Entries are typed with the\n"
       "PC editing keys and checked whole; redirected input and output are\n"
       "plain bytes, so the dialogue can be scripted.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_INSTALL_DIRECTORY vorline)
set(CPACK_STRIP_FILES ON)
set(CPACK_VERBATIM_VARIABLES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The RPM package (cpack --preset rpm, needs rpmbuild) for the distributions
# that install those: its requirements found from the binary as rpmbuild
# does, the system's folders left to the system's own packages.
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_RELEASE 1)
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_GROUP "Applications/Engineering")
set(CPACK_RPM_PACKAGE_AUTOREQ ON)
set(CPACK_RPM_PACKAGE_AUTOPROV OFF)
set(CPACK_RPM_COMPRESSION_TYPE xz)
set(CPACK_RPM_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
list(APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/man /usr/share/man/man1
     /usr/share/applications /usr/share/metainfo)
# Marked so that rpm -qd and --excludedocs and the licence queries know them.
set(CPACK_RPM_USER_FILELIST "%doc /usr/share/doc/vorline/README.md"
                            "%license /usr/share/doc/vorline/LICENSE"
                            "%doc /usr/share/man/man1/vorline.1.gz")
# The build-id links belong to debuginfo packages, which this one has none of.
# rpmbuild's clock and host name are kept out: the build time and every
# file's time are SOURCE_DATE_EPOCH's. Its own steps after the install are
# left out: the program is packed as built and tested, stripped once.
set(CPACK_RPM_SPEC_MORE_DEFINE
    "%define _build_id_links none
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1
%define _buildhost reproducible
%define packager ${CPACK_PACKAGE_CONTACT}
%define __os_install_post %{nil}")

# What the distributions' policies add to the tree in the packages alone.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackagePolicy.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageModes.cmake)

# The package goes under /usr; the tarball holds the same tree (bin, share)
# in one folder, to unpack wherever it is wanted.
set(CPACK_PACKAGE_FILE_NAME
    "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}")
# The Debian package is for the release it is built on; the portable program
# goes where no one system is known: the tarball and the RPM.
if(VORLINE_PORTABLE)
    set(CPACK_GENERATOR TGZ RPM)
else()
    set(CPACK_GENERATOR DEB)
endif()
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/build/" "/build-[^/]*/" "/\\.cache/")

include(CPack)
