# Read by cpack before it makes each package. Every time in the archives is
# SOURCE_DATE_EPOCH: as given, else the last commit's (the sources' own time
# outside git); and the zip's local times are written as UTC.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND git log -1 --format=%ct WORKING_DIRECTORY ${CPACK_VORLINE_SOURCE_DIR}
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE no_commit ERROR_QUIET)
    if(no_commit OR NOT epoch MATCHES "^[0-9]+$")
        file(TIMESTAMP ${CPACK_VORLINE_SOURCE_DIR}/CMakeLists.txt epoch "%s" UTC)
        message(STATUS "No commit to date the packages by: CMakeLists.txt's time is used")
    endif()
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
set(ENV{TZ} UTC0)
