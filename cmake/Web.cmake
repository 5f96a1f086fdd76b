# The browser build (included from the top CMakeLists.txt under emcmake): merrow.js, merrow.wasm
# and merrow.data, the data being the assets alone (the pictures and the text table); the page
# draws, writes and sounds with what the browser has (engine/web). The page around them
# (index.html, manifest, service worker, icons, the compressed copies) is written by
# scripts/web-page.

set(MERROW_WEB_DIR "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "where the browser build is written")

set(MERROW_PAGE_JS "${CMAKE_SOURCE_DIR}/src/engine/web/page.js")
set(MERROW_BACKEND_JS "${CMAKE_SOURCE_DIR}/src/engine/web/backend.js")
set(MERROW_STORE_JS "${CMAKE_SOURCE_DIR}/src/engine/web/store.js")
file(GLOB_RECURSE MERROW_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)

add_executable(merrow src/app/WebMain.cpp)
target_link_libraries(merrow PRIVATE merrow_game)
set_target_properties(merrow PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${MERROW_WEB_DIR}
    LINK_DEPENDS "${MERROW_PAGE_JS};${MERROW_BACKEND_JS};${MERROW_STORE_JS};${MERROW_ASSET_FILES}")
target_link_options(merrow PRIVATE
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=16MB
    -sEXPORTED_FUNCTIONS=['_main','_malloc','_free']
    "SHELL:--js-library ${MERROW_PAGE_JS}"
    "SHELL:--js-library ${MERROW_BACKEND_JS}"
    "SHELL:--js-library ${MERROW_STORE_JS}"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets")
