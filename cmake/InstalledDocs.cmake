# The documents installed beside the program: the README, the user guides it
# links to and the pictures it shows, at the paths they have in the source,
# so that their links lead to one another in the installed copy too. A link
# to a file not installed (the developers' documents, the manual's source)
# leads to the homepage instead, where the whole source is.
set(VORLINE_DOCS README.md LICENSE CHANGELOG.md SECURITY.md doc/guide.md doc/windows.md doc/web.md
                 doc/packaging.md doc/images/terminal.png doc/images/page.png doc/images/phone.png)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${VORLINE_DOCS})

# vorline_installed_doc(NAME OUTPUT PREFIX): NAME's text with each link to a
# file rewritten, PREFIX put before the installed ones (for a copy that is
# not in the documents' folder).
function(vorline_installed_doc name output prefix)
    file(READ ${PROJECT_SOURCE_DIR}/${name} rest)
    get_filename_component(folder ${name} DIRECTORY)
    set(text "")
    # One link at a time, as strings: a list of them would split at each "]".
    while(rest MATCHES "(\\]\\(|<img [^>]*src=\")([^()\" \t\n]+)([)\"])")
        set(link "${CMAKE_MATCH_0}")
        set(opening "${CMAKE_MATCH_1}")
        set(target "${CMAKE_MATCH_2}")
        set(closing "${CMAKE_MATCH_3}")
        string(FIND "${rest}" "${link}" at)
        string(LENGTH "${link}" length)
        string(SUBSTRING "${rest}" 0 ${at} before)
        math(EXPR after "${at} + ${length}")
        string(SUBSTRING "${rest}" ${after} -1 rest)
        string(REGEX REPLACE "#.*" "" file_part "${target}")
        string(REGEX MATCH "#.*" anchor "${target}")
        cmake_path(APPEND folder "${file_part}" OUTPUT_VARIABLE resolved)
        cmake_path(NORMAL_PATH resolved)
        if(target MATCHES "^([a-z]+:|#)")
            set(new "${target}")
        elseif(resolved IN_LIST VORLINE_DOCS)
            set(new "${prefix}${file_part}${anchor}")
        else()
            set(new "${VORLINE_HOMEPAGE}")
        endif()
        string(APPEND text "${before}${opening}${new}${closing}")
    endwhile()
    string(APPEND text "${rest}")
    # Written only when it changed, as configure_file does.
    file(WRITE ${output}.new "${text}")
    configure_file(${output}.new ${output} COPYONLY)
    file(REMOVE ${output}.new)
endfunction()

set(installed_docs ${PROJECT_BINARY_DIR}/generated/docs)
foreach(name IN LISTS VORLINE_DOCS)
    if(name MATCHES "\\.md$")
        vorline_installed_doc(${name} ${installed_docs}/${name} "")
    else()
        configure_file(${name} ${installed_docs}/${name} COPYONLY)
    endif()
    get_filename_component(folder ${name} DIRECTORY)
    install(FILES ${installed_docs}/${name} DESTINATION ${CMAKE_INSTALL_DOCDIR}/${folder})
endforeach()
# The tarball's own README at its top, its links into share/doc/vorline/.
vorline_installed_doc(README.md ${PROJECT_BINARY_DIR}/generated/top/README.md
                      "${CMAKE_INSTALL_DOCDIR}/")
