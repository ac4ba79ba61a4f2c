# The Windows release: a zip with vorline.exe, and the README and the licence
# as text files with CR LF line ends, as Windows' own editors expect.
set(windows_texts ${PROJECT_BINARY_DIR}/windows-texts)
# Copies that take no substitution: the texts hold no @ or ${.
file(READ ${PROJECT_SOURCE_DIR}/README.md readme_text)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license_text)
# Who unpacks the zip wants to know how to use vorline.exe, not how to build
# it on Linux: README.txt opens with the Windows section up to its build
# steps, and the whole README follows.
string(FIND "${readme_text}" "\n## Windows\n" usage_start)
string(FIND "${readme_text}" "\nIt is cross-built here" usage_end)
if(usage_start EQUAL -1 OR usage_end LESS usage_start)
    message(FATAL_ERROR "README.md: no Windows section to open README.txt with")
endif()
math(EXPR usage_start "${usage_start} + 13")
math(EXPR usage_length "${usage_end} - ${usage_start}")
string(SUBSTRING "${readme_text}" ${usage_start} ${usage_length} windows_usage)
string(CONCAT readme_text "# vorline.exe\n\n" "${windows_usage}" "\n" "${readme_text}")
file(CONFIGURE OUTPUT ${windows_texts}/README.txt CONTENT "${readme_text}" NEWLINE_STYLE CRLF)
file(CONFIGURE OUTPUT ${windows_texts}/LICENSE.txt CONTENT "${license_text}" NEWLINE_STYLE CRLF)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE)

install(TARGETS vorline RUNTIME DESTINATION .)
install(FILES ${windows_texts}/README.txt ${windows_texts}/LICENSE.txt DESTINATION .)

set(CPACK_PACKAGE_NAME vorline)
set(CPACK_PACKAGE_VENDOR "the vorline authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small interactive calculator on an emulated PC text screen")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-win64")
set(CPACK_GENERATOR ZIP)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
set(CPACK_VERBATIM_VARIABLES ON)

include(CPack)
