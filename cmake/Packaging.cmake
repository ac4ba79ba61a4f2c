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

include(${CMAKE_CURRENT_LIST_DIR}/Changelog.cmake)
# The manual and the software centres' data with the project's facts.
set(generated ${PROJECT_BINARY_DIR}/generated)
configure_file(doc/vorline.1.in ${generated}/vorline.1 @ONLY)
set(metainfo ${generated}/${VORLINE_APPSTREAM_ID}.metainfo.xml)
configure_file(cmake/desktop/vorline.metainfo.xml.in ${metainfo} @ONLY)

# The hicolor theme's folders make_hicolor.py draws into.
set(icon_sizes 16x16 24x24 32x32 48x48 64x64 128x128 256x256 scalable)

# Before anything is installed, the folders of the tree that are not there
# yet: the uninstall target removes those it made, once empty.
set(installed_folders ${PROJECT_BINARY_DIR}/install_folders.txt)
set(tree_folders ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1 ${CMAKE_INSTALL_DOCDIR}/doc/images
                 ${CMAKE_INSTALL_DATADIR}/applications ${CMAKE_INSTALL_DATADIR}/metainfo)
if(VORLINE_ICONS)
    foreach(size IN LISTS icon_sizes)
        list(APPEND tree_folders ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
    endforeach()
endif()
install(CODE "
    set(made)
    foreach(folder ${tree_folders})
        get_filename_component(path \"\${folder}\" ABSOLUTE BASE_DIR \"\${CMAKE_INSTALL_PREFIX}\")
        # Up to the first that is there; / always is.
        while(NOT IS_DIRECTORY \"\$ENV{DESTDIR}\${path}\")
            list(APPEND made \"\${path}\")
            get_filename_component(path \"\${path}\" DIRECTORY)
        endwhile()
    endforeach()
    list(REMOVE_DUPLICATES made)
    foreach(folder IN LISTS made)
        file(APPEND \"${installed_folders}\" \"\${folder}\\n\")
    endforeach()
")
install(TARGETS vorline RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${generated}/vorline.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
include(${CMAKE_CURRENT_LIST_DIR}/InstalledDocs.cmake)
# What menus and software centres list: a terminal program.
install(FILES cmake/desktop/vorline.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The menus' icon, drawn in the screen font as the page's and vorline.exe's
# are (Debian's python3-pil and python3-fonttools).
if(VORLINE_ICONS)
    find_program(VORLINE_ICON_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
    set(VORLINE_SCREEN_FONT /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
        CACHE FILEPATH "Monospace font with every glyph of the PC character set")
    set(hicolor ${generated}/hicolor)
    add_custom_command(OUTPUT ${hicolor}/scalable/apps/vorline.svg
        COMMAND ${VORLINE_ICON_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/icons/make_hicolor.py
                ${VORLINE_SCREEN_FONT} ${hicolor}
        DEPENDS ${CMAKE_CURRENT_LIST_DIR}/icons/make_hicolor.py
                ${CMAKE_CURRENT_LIST_DIR}/icons/screen_icon.py ${VORLINE_SCREEN_FONT}
        COMMENT "Drawing the menus' icons")
    add_custom_target(vorline_icons ALL DEPENDS ${hicolor}/scalable/apps/vorline.svg)
    install(DIRECTORY ${hicolor} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
endif()

# cmake --build BUILD --target uninstall: what the install wrote, and the
# folders it made once they are empty; folders that were there stay.
add_custom_target(uninstall
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt
            -DFOLDERS=${installed_folders} -P ${CMAKE_CURRENT_LIST_DIR}/Uninstall.cmake
    COMMENT "Removing what cmake --install wrote")

set(CPACK_PACKAGE_NAME vorline)
set(CPACK_PACKAGE_VENDOR "the vorline authors")
set(CPACK_PACKAGE_CONTACT "${VORLINE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${VORLINE_HOMEPAGE}")
set(CPACK_VORLINE_BINARY_DIR ${PROJECT_BINARY_DIR})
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
     /usr/share/applications /usr/share/metainfo /usr/share/icons /usr/share/icons/hicolor)
foreach(size IN LISTS icon_sizes)
    list(APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/icons/hicolor/${size}
         /usr/share/icons/hicolor/${size}/apps)
endforeach()
# Marked so that rpm -qd and --excludedocs and the licence queries know them.
set(CPACK_RPM_USER_FILELIST "%doc /usr/share/man/man1/vorline.1.gz")
foreach(name IN LISTS VORLINE_DOCS)
    if(name STREQUAL "LICENSE")
        list(APPEND CPACK_RPM_USER_FILELIST "%license /usr/share/doc/vorline/${name}")
    else()
        list(APPEND CPACK_RPM_USER_FILELIST "%doc /usr/share/doc/vorline/${name}")
    endif()
endforeach()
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
