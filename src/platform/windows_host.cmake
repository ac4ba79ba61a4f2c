# The Windows console host. Its table logic (key events, text conversion,
# error kinds) needs no Windows header and is built on every system, so
# that its tests run everywhere.
set(windows_dir ${CMAKE_CURRENT_LIST_DIR})
set(vorline_windows_logic_sources
    ${windows_dir}/windows_key_events.cpp
    ${windows_dir}/windows_text.cpp
    ${windows_dir}/windows_error_kinds.cpp)

if(WIN32)
    add_library(vorline_host_windows STATIC
                ${vorline_windows_logic_sources}
                ${windows_dir}/windows_console.cpp
                ${windows_dir}/windows_control.cpp
                ${windows_dir}/windows_draw.cpp
                ${windows_dir}/windows_host.cpp
                ${windows_dir}/windows_keyboard.cpp
                ${windows_dir}/windows_stdin.cpp
                ${windows_dir}/windows_stream.cpp
                $<TARGET_OBJECTS:vorline_platform_common>)
    target_include_directories(vorline_host_windows PUBLIC ${windows_dir}/..)
    # Windows 7's API level: CancelSynchronousIo, GetTickCount64.
    target_compile_definitions(vorline_host_windows PRIVATE _WIN32_WINNT=0x0601 WIN32_LEAN_AND_MEAN
                                                            NOMINMAX UNICODE)
endif()
