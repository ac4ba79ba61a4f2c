# The browser host, and the site that runs the program in a web page: the
# page, its script and style, the program as WebAssembly, the screen font.
# Included by the top level when the compiler is emscripten.

file(GLOB browser_host_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/browser_*.cpp)
add_library(vorline_host_browser STATIC ${browser_host_sources})
target_include_directories(vorline_host_browser PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)

set(VORLINE_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(VORLINE_SCREEN_FONT /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
    CACHE FILEPATH "Monospace font with every glyph of the PC character set")
set(web_dir ${CMAKE_CURRENT_LIST_DIR}/../../web)

# Waits hand the browser its event loop back (Asyncify); the program throws
# across those waits, so exceptions are on everywhere.
function(vorline_browser_program target)
    set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${VORLINE_SITE_DIR})
    target_link_options(${target} PRIVATE
        -fexceptions
        -sASYNCIFY -sASYNCIFY_STACK_SIZE=16384
        -sMODULARIZE -sEXPORT_NAME=createVorline
        -sENVIRONMENT=web -sFILESYSTEM=0 -sEXIT_RUNTIME=0
        -sTOTAL_STACK=262144 -sINITIAL_MEMORY=2097152 -sALLOW_MEMORY_GROWTH=1)
endfunction()

set(site_files)
foreach(name index.html page.js page.css)
    add_custom_command(OUTPUT ${VORLINE_SITE_DIR}/${name}
        COMMAND ${CMAKE_COMMAND} -E copy ${web_dir}/${name} ${VORLINE_SITE_DIR}/${name}
        DEPENDS ${web_dir}/${name})
    list(APPEND site_files ${VORLINE_SITE_DIR}/${name})
endforeach()

# Debian's fonttools; the python3 first on PATH may lack it.
find_program(VORLINE_FONT_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
add_custom_command(OUTPUT ${VORLINE_SITE_DIR}/screen-font.woff2
    COMMAND ${VORLINE_FONT_PYTHON} ${web_dir}/subset_font.py ${VORLINE_SCREEN_FONT}
            ${CMAKE_CURRENT_LIST_DIR}/cp437_glyphs.cpp ${VORLINE_SITE_DIR}/screen-font.woff2
    DEPENDS ${web_dir}/subset_font.py ${CMAKE_CURRENT_LIST_DIR}/cp437_glyphs.cpp
    COMMENT "Subsetting the screen font")
list(APPEND site_files ${VORLINE_SITE_DIR}/screen-font.woff2)
add_custom_target(vorline_site ALL DEPENDS ${site_files})
