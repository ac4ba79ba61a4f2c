# Read by cpack before it makes each package: the archives' times are the
# release's (a SOURCE_DATE_EPOCH given to cpack itself wins), and the zip's
# local times are written as UTC.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} ${CPACK_VORLINE_SOURCE_DATE_EPOCH})
endif()
set(ENV{TZ} UTC0)
