# The browser build (included from the top CMakeLists.txt under emcmake): merrow.js, merrow.wasm
# and merrow.data, the data being the assets alone (the pictures and the text table), and
# merrow-late.data, the pictures the first frame does without; the page draws, writes and sounds
# with what the browser has (engine/web). The page around them (index.html, manifest, service
# worker, icons, the compressed copies) is written by scripts/web-page.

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
set(MERROW_STAGED_ASSETS ${CMAKE_BINARY_DIR}/web-assets)
set(MERROW_LATE_DATA ${MERROW_WEB_DIR}/merrow-late.data)
add_custom_command(OUTPUT ${MERROW_LATE_DATA} ${MERROW_STAGED_ASSETS}.staged
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MERROW_WEB_DIR}
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/cmake/WebLateAssets.py
            ${CMAKE_SOURCE_DIR}/assets ${MERROW_STAGED_ASSETS} ${MERROW_LATE_DATA}
            ${MERROW_LATE_ASSETS}
    COMMAND ${CMAKE_COMMAND} -E touch ${MERROW_STAGED_ASSETS}.staged
    DEPENDS ${MERROW_ASSET_FILES} ${CMAKE_SOURCE_DIR}/cmake/WebLateAssets.py
    COMMENT "Setting the late pictures apart")
add_custom_target(merrow_web_assets DEPENDS ${MERROW_LATE_DATA} ${MERROW_STAGED_ASSETS}.staged)

add_executable(merrow src/app/WebMain.cpp)
target_link_libraries(merrow PRIVATE merrow_game)
add_dependencies(merrow merrow_web_assets)
set_target_properties(merrow PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${MERROW_WEB_DIR}
    LINK_DEPENDS
        "${MERROW_PAGE_JS};${MERROW_BACKEND_JS};${MERROW_STORE_JS};${MERROW_STAGED_ASSETS}.staged;${CMAKE_SOURCE_DIR}/scripts/web-names.js")
target_link_options(merrow PRIVATE
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=16MB
    -sEXPORTED_FUNCTIONS=['_main','_malloc','_free']
    # The glue reads from Module only what the page's Module sets (web/index.html), and
    # decodes text with the TextDecoder every browser has, with no fallback of its own.
    "-sINCOMING_MODULE_JS_API=[canvas,print,printErr,preInit,preRun,instantiateWasm,getPreloadedPackage,onRuntimeInitialized,onAbort]"
    -sTEXTDECODER=2
    "SHELL:--js-library ${MERROW_PAGE_JS}"
    "SHELL:--js-library ${MERROW_BACKEND_JS}"
    "SHELL:--js-library ${MERROW_STORE_JS}"
    "SHELL:--preload-file ${MERROW_STAGED_ASSETS}@/assets")

# The script's names shortened once it is linked (scripts/web-names.js), with emcc's own copy of
# terser: 26 KB of brotli down to 22.
find_program(MERROW_NODE NAMES node nodejs REQUIRED)
add_custom_command(TARGET merrow POST_BUILD
    COMMAND ${MERROW_NODE} ${CMAKE_SOURCE_DIR}/scripts/web-names.js ${MERROW_WEB_DIR}/merrow.js
    COMMENT "Shortening the names of merrow.js")
