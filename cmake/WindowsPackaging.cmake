# The Windows release: a zip with vorline.exe, a short guide and the licence
# as text files with CR LF line ends, as Windows' own editors expect; its
# times from SOURCE_DATE_EPOCH as the other packages' (Packaging.cmake).
set(windows_texts ${PROJECT_BINARY_DIR}/windows-texts)
# A short guide in plain text for whoever unpacks the zip; the licence as
# it is (it holds no @ or ${).
file(READ ${PROJECT_SOURCE_DIR}/cmake/windows/README.txt readme_text)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license_text)
file(CONFIGURE OUTPUT ${windows_texts}/README.txt CONTENT "${readme_text}" @ONLY NEWLINE_STYLE CRLF)
file(CONFIGURE OUTPUT ${windows_texts}/LICENSE.txt CONTENT "${license_text}" NEWLINE_STYLE CRLF)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/cmake/windows/README.txt ${PROJECT_SOURCE_DIR}/LICENSE)

install(TARGETS vorline RUNTIME DESTINATION .)
install(FILES ${windows_texts}/README.txt ${windows_texts}/LICENSE.txt DESTINATION .)

set(CPACK_PACKAGE_NAME vorline)
set(CPACK_PACKAGE_VENDOR "the vorline authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-win64")
set(CPACK_GENERATOR ZIP)
# One folder, named as the zip, as the tarballs have.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_VERBATIM_VARIABLES ON)

include(CPack)
