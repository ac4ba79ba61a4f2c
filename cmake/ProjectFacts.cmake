# What every package and the program say about the project, each in one
# place: the version (project() in CMakeLists.txt), its date (CHANGELOG.md's
# newest section, which must be that version), the homepage and the contact.
# The placeholders are .invalid on purpose: a release sets the real ones
# (doc/releasing.md).
set(VORLINE_HOMEPAGE "https://vorline.invalid/"
    CACHE STRING "The project's homepage, in the packages, the manual and AppStream")
set(VORLINE_CONTACT "the vorline authors <authors@vorline.invalid>"
    CACHE STRING "Who answers for the packages, as NAME <ADDRESS>")
if(NOT VORLINE_HOMEPAGE MATCHES "^https?://([^/]+)/")
    message(FATAL_ERROR "VORLINE_HOMEPAGE is not an http(s) address ending in /: ${VORLINE_HOMEPAGE}")
endif()
set(homepage_host ${CMAKE_MATCH_1})
if(NOT VORLINE_CONTACT MATCHES "^([^<]+) <([^>]+@[^>]+)>$")
    message(FATAL_ERROR "VORLINE_CONTACT is not NAME <ADDRESS>: ${VORLINE_CONTACT}")
endif()
set(VORLINE_CONTACT_ADDRESS ${CMAKE_MATCH_2})

# AppStream's id: the homepage's host reversed, then the name
# (vorline.invalid gives invalid.vorline.vorline).
string(REPLACE "." ";" host_parts ${homepage_host})
list(REVERSE host_parts)
list(JOIN host_parts "." reversed_host)
string(REPLACE "-" "_" reversed_host ${reversed_host})
set(VORLINE_APPSTREAM_ID ${reversed_host}.vorline)

# The changelog's sections: "## VERSION (YYYY-MM-DD)", newest first.
set(VORLINE_CHANGELOG ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${VORLINE_CHANGELOG})
file(STRINGS ${VORLINE_CHANGELOG} changelog_headings REGEX "^## ")
list(GET changelog_headings 0 newest)
if(NOT newest MATCHES "^## ([0-9.]+) \\(([0-9]+-[0-9]+-[0-9]+)\\)$")
    message(FATAL_ERROR "CHANGELOG.md's first section is not \"## VERSION (YYYY-MM-DD)\": ${newest}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "CHANGELOG.md's newest section is ${CMAKE_MATCH_1}, the project ${PROJECT_VERSION}")
endif()
set(VORLINE_RELEASE_DATE ${CMAKE_MATCH_2})
