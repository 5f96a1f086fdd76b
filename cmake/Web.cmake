# The browser build (included from the top CMakeLists.txt under emcmake): merrow.js, merrow.wasm
# and merrow.data, the data being the assets alone (the pictures and the text table), and
# merrow-late.data, the pictures the first frame does without, both packed by cmake/WebData.py;
# the page draws, writes and sounds with what the browser has (engine/web). The page around them
# (index.html, manifest, service worker, icons, the compressed copies) is written by
# scripts/web-page.

set(MERROW_WEB_DIR "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "where the browser build is written")

set(MERROW_PAGE_JS "${CMAKE_SOURCE_DIR}/src/engine/web/page.js")
set(MERROW_BACKEND_JS "${CMAKE_SOURCE_DIR}/src/engine/web/backend.js")
set(MERROW_STORE_JS "${CMAKE_SOURCE_DIR}/src/engine/web/store.js")
file(GLOB_RECURSE MERROW_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)

# The pictures a first visit's first frame draws: the menu's. Every other picture (the other
# themes, the game's and the other panels' icons, the promotions, the seasonal logo) is late:
# the data a phone on a slow link waits for before it sees anything is a quarter smaller, and
# until they are in they are drawn blank, which no screen a player reaches that soon shows.
set(MERROW_FIRST_FRAME_PICTURES icons/logo.svg icons/palette.svg icons/play.svg icons/settings.svg
    themes/theme0.svg)
file(GLOB_RECURSE MERROW_LATE_ASSETS RELATIVE ${CMAKE_SOURCE_DIR}/assets CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/assets/*.svg)
list(REMOVE_ITEM MERROW_LATE_ASSETS ${MERROW_FIRST_FRAME_PICTURES})
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(MERROW_DATA ${MERROW_WEB_DIR}/merrow.data)
set(MERROW_LATE_DATA ${MERROW_WEB_DIR}/merrow-late.data)
add_custom_command(OUTPUT ${MERROW_DATA} ${MERROW_LATE_DATA}
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/cmake/WebData.py
            ${CMAKE_SOURCE_DIR}/assets ${MERROW_DATA} ${MERROW_LATE_DATA} ${MERROW_LATE_ASSETS}
    DEPENDS ${MERROW_ASSET_FILES} ${CMAKE_SOURCE_DIR}/cmake/WebData.py
    COMMENT "Packing the assets and the late pictures")
add_custom_target(merrow_web_assets DEPENDS ${MERROW_DATA} ${MERROW_LATE_DATA})

add_executable(merrow src/app/WebMain.cpp)
target_link_libraries(merrow PRIVATE merrow_game)
add_dependencies(merrow merrow_web_assets)
set_target_properties(merrow PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${MERROW_WEB_DIR}
    LINK_DEPENDS
        "${MERROW_PAGE_JS};${MERROW_BACKEND_JS};${MERROW_STORE_JS};${CMAKE_SOURCE_DIR}/scripts/web-names.js")
target_link_options(merrow PRIVATE
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=16MB
    -sEXPORTED_FUNCTIONS=['_main','_malloc','_free']
    # The glue reads from Module only what the page's Module sets (web/index.html), and
    # decodes text with the TextDecoder every browser has, with no fallback of its own.
    "-sINCOMING_MODULE_JS_API=[canvas,print,printErr,preInit,preRun,instantiateWasm,onRuntimeInitialized,onAbort]"
    -sTEXTDECODER=2
    # No file system: the game keeps its files in memory (engine/MemoryFiles), taken from the
    # data files the page fetched, and its stdout and stderr go to the console all the same.
    -sFILESYSTEM=0
    # The page holds the start for what it reads beside the game's files (the store's durable
    # copy, the late file on a visit the worker serves), which the file packager's glue offered.
    "-sEXPORTED_RUNTIME_METHODS=['addRunDependency','removeRunDependency']"
    "SHELL:--js-library ${MERROW_PAGE_JS}"
    "SHELL:--js-library ${MERROW_BACKEND_JS}"
    "SHELL:--js-library ${MERROW_STORE_JS}")

# The script's names shortened once it is linked (scripts/web-names.js), with emcc's own copy of
# terser: 26 KB of brotli down to 22.
find_program(MERROW_NODE NAMES node nodejs REQUIRED)
add_custom_command(TARGET merrow POST_BUILD
    COMMAND ${MERROW_NODE} ${CMAKE_SOURCE_DIR}/scripts/web-names.js ${MERROW_WEB_DIR}/merrow.js
    COMMENT "Shortening the names of merrow.js")
