# Run by CPack on each package once it is made. CPack gives the members of a
# .deb's ar archive the modes the umask leaves; dpkg-deb gives 0644, as
# here: the members are packed again, in their order, by ar's deterministic
# mode (times, owners and modes fixed).
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    set(members ${package}.members)
    file(REMOVE_RECURSE ${members})
    file(MAKE_DIRECTORY ${members})
    execute_process(COMMAND ar t ${package} OUTPUT_VARIABLE names RESULT_VARIABLE failed)
    if(NOT failed)
        execute_process(COMMAND ar x ${package} WORKING_DIRECTORY ${members} RESULT_VARIABLE failed)
    endif()
    string(REPLACE "\n" ";" names "${names}")
    list(FILTER names EXCLUDE REGEX "^$")
    if(NOT failed)
        file(REMOVE ${package})
        execute_process(COMMAND ar rcD ${package} ${names} WORKING_DIRECTORY ${members}
                        RESULT_VARIABLE failed)
    endif()
    if(failed)
        message(FATAL_ERROR "${package}: its members could not be packed again with ar")
    endif()
    file(REMOVE_RECURSE ${members})
endforeach()
