# The browser host, and the site that runs the program in a web page: the
# page, its script and style, the program as WebAssembly, the screen font,
# and what installs it and keeps it working offline.
# For emscripten (the web preset, which also turns exceptions on in every
# layer: the program throws across the waits).

add_library(vorline_host_browser OBJECT
    browser_host.cpp
    browser_keyboard.cpp
    browser_screen.cpp)
target_link_libraries(vorline_host_browser PUBLIC vorline_platform)
# Waits hand the browser its event loop back (Asyncify).
target_link_options(vorline_host_browser INTERFACE
    -fexceptions
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=16384
    -sMODULARIZE -sEXPORT_NAME=createVorline
    -sENVIRONMENT=web -sFILESYSTEM=0 -sEXIT_RUNTIME=0
    -sTOTAL_STACK=262144 -sINITIAL_MEMORY=2097152 -sALLOW_MEMORY_GROWTH=1)

set(VORLINE_SCREEN_FONT /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
    CACHE FILEPATH "Monospace font with every glyph of the PC character set")
set(site ${PROJECT_BINARY_DIR}/site)
set(web ${PROJECT_SOURCE_DIR}/web)

set(site_files)
foreach(name index.html page.js page.css offline.js manifest.webmanifest)
    add_custom_command(OUTPUT ${site}/${name}
        COMMAND ${CMAKE_COMMAND} -E copy ${web}/${name} ${site}/${name}
        DEPENDS ${web}/${name})
    list(APPEND site_files ${site}/${name})
endforeach()

# The program, defined later at the top of the sources.
add_custom_command(OUTPUT ${site}/vorline.js ${site}/vorline.wasm
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:vorline> ${site}/vorline.js
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE_DIR:vorline>/vorline.wasm ${site}/vorline.wasm
    DEPENDS vorline)
list(APPEND site_files ${site}/vorline.js ${site}/vorline.wasm)

# Debian's fonttools; the python3 first on PATH may lack it.
find_program(VORLINE_FONT_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
add_custom_command(OUTPUT ${site}/screen-font.woff2
    COMMAND ${VORLINE_FONT_PYTHON} ${web}/subset_font.py ${VORLINE_SCREEN_FONT}
            ${CMAKE_CURRENT_SOURCE_DIR}/cp437_glyphs.cpp ${site}/screen-font.woff2
    DEPENDS ${web}/subset_font.py ${CMAKE_CURRENT_SOURCE_DIR}/cp437_glyphs.cpp
    COMMENT "Subsetting the screen font")
list(APPEND site_files ${site}/screen-font.woff2)

# The installed page's icons, drawn with Debian's python3-pil.
set(icons ${site}/icon-192.png ${site}/icon-512.png ${site}/icon-maskable-512.png)
add_custom_command(OUTPUT ${icons}
    COMMAND ${VORLINE_FONT_PYTHON} ${web}/make_icons.py ${VORLINE_SCREEN_FONT} ${site}
    DEPENDS ${web}/make_icons.py ${VORLINE_SCREEN_FONT}
    COMMENT "Drawing the icons")
list(APPEND site_files ${icons})
# Last: the worker is named by a hash of every other file.
add_custom_command(OUTPUT ${site}/service-worker.js
    COMMAND ${VORLINE_FONT_PYTHON} ${web}/stamp_worker.py ${web}/service-worker.js
            ${site}/service-worker.js ${site_files}
    DEPENDS ${web}/stamp_worker.py ${web}/service-worker.js ${site_files}
    COMMENT "Stamping the service worker with the site's hash")
list(APPEND site_files ${site}/service-worker.js)
add_custom_target(vorline_site ALL DEPENDS ${site_files})
