# Run by CPack on the staged tree before each package is made. The Debian
# and RPM packages get the manual page compressed, as both policies ask; the
# Debian package also the copyright file and the changelog. The tarball
# keeps the tree that cmake --install gives, with the README and the LICENSE
# at its top too, where whoever unpacks it looks first: that README's links
# lead into share/doc/vorline/.
if(CPACK_GENERATOR STREQUAL "TGZ")
    set(top ${CPACK_TEMPORARY_INSTALL_DIRECTORY})
    file(COPY_FILE ${CPACK_VORLINE_BINARY_DIR}/generated/top/README.md ${top}/README.md)
    file(COPY_FILE ${CPACK_VORLINE_SOURCE_DIR}/LICENSE ${top}/LICENSE)
    file(CHMOD ${top}/README.md ${top}/LICENSE PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    return()
endif()
if(NOT CPACK_GENERATOR MATCHES "^(DEB|RPM)$")
    return()
endif()

set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(doc ${root}/share/doc/vorline)

# -n keeps the name and time out of the archives: the same bytes every build.
function(compress_beside file)
    execute_process(COMMAND gzip -9nf ${file} RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "gzip ${file} failed")
    endif()
endfunction()

compress_beside(${root}/share/man/man1/vorline.1)
if(CPACK_GENERATOR STREQUAL "RPM")
    # rpmbuild keeps a file's time when it is older than SOURCE_DATE_EPOCH,
    # such as a checkout's: every one made newer here is set back to it.
    file(GLOB_RECURSE staged LIST_DIRECTORIES true ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*)
    file(TOUCH_NOCREATE ${staged})
    return()
endif()

# Modes set, not taken from the checkout or the umask.
file(COPY_FILE ${CPACK_VORLINE_BINARY_DIR}/debian-changelog ${doc}/changelog)
file(CHMOD ${doc}/changelog PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
compress_beside(${doc}/changelog)

# The machine-readable copyright format, from LICENSE: its copyright line
# as the Copyright field, the text after it as the licence, each line
# indented and blank lines as " .".
file(READ ${CPACK_VORLINE_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "\nCopyright \\(c\\) ([^\n]*)\n\n" notice "${licence}")
set(holders ${CMAKE_MATCH_1})
string(FIND "${licence}" "${notice}" at)
string(LENGTH "${notice}" length)
math(EXPR at "${at} + ${length}")
string(SUBSTRING "${licence}" ${at} -1 licence)
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REGEX REPLACE "\n([^\n])" "\n \\1" licence " ${licence}")
file(WRITE ${doc}/copyright
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: vorline\n"
     "\n"
     "Files: *\n"
     "Copyright: ${holders}\n"
     "License: Expat\n"
     "${licence}")
file(CHMOD ${doc}/copyright PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
