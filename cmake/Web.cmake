# The browser build (included from the top CMakeLists.txt under emcmake): merrow.js, merrow.wasm
# and merrow.data, the data being the assets, the sound effects and the fonts cut down to the
# characters the game draws. The page around them (index.html, manifest, service worker, icons)
# is written by scripts/web-page.

set(MERROW_WEB_DIR "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "where the browser build is written")
set(MERROW_FONT_LATIN "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" CACHE FILEPATH
    "Latin and Cyrillic font of the browser build")
set(MERROW_FONT_LATIN_BOLD "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf" CACHE FILEPATH
    "bold Latin and Cyrillic font of the browser build")
set(MERROW_FONT_CJK "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc" CACHE FILEPATH
    "Japanese, Korean and Chinese font of the browser build (face 0)")
find_program(MERROW_PYFTSUBSET pyftsubset REQUIRED)

# The sound synthesiser runs at build time under node, on the build machine's files.
target_link_options(merrow_sfxsynth PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node)
set_target_properties(merrow_sfxsynth PROPERTIES
    CROSSCOMPILING_EMULATOR "node;--no-experimental-fetch")

# Every character of the text table, the printable ASCII range (numbers, their group separators
# and the K/M/B of the dot labels) and nothing more; hinting is dropped, as labels are drawn with
# light hinting, which ignores a font's own.
set(MERROW_TEXT_TABLE "${CMAKE_SOURCE_DIR}/assets/binaryData/localization")
set(MERROW_FONT_DIR "${CMAKE_BINARY_DIR}/fonts")
set(MERROW_SUBSET_ARGS --text-file=${MERROW_TEXT_TABLE} --unicodes=U+0020-007E --no-hinting
    --layout-features=* --name-IDs=* --notdef-outline)
add_custom_command(
    OUTPUT ${MERROW_FONT_DIR}/latin.ttf ${MERROW_FONT_DIR}/latin-bold.ttf ${MERROW_FONT_DIR}/cjk.ttf
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MERROW_FONT_DIR}
    COMMAND ${MERROW_PYFTSUBSET} ${MERROW_FONT_LATIN} ${MERROW_SUBSET_ARGS}
            --output-file=${MERROW_FONT_DIR}/latin.ttf
    COMMAND ${MERROW_PYFTSUBSET} ${MERROW_FONT_LATIN_BOLD} ${MERROW_SUBSET_ARGS}
            --output-file=${MERROW_FONT_DIR}/latin-bold.ttf
    COMMAND ${MERROW_PYFTSUBSET} ${MERROW_FONT_CJK} --font-number=0 ${MERROW_SUBSET_ARGS}
            --output-file=${MERROW_FONT_DIR}/cjk.ttf
    DEPENDS ${MERROW_TEXT_TABLE} ${MERROW_FONT_LATIN} ${MERROW_FONT_LATIN_BOLD} ${MERROW_FONT_CJK}
    COMMENT "Cutting the fonts down to the characters of the text table")
add_custom_target(merrow_fonts DEPENDS
    ${MERROW_FONT_DIR}/latin.ttf ${MERROW_FONT_DIR}/latin-bold.ttf ${MERROW_FONT_DIR}/cjk.ttf)

set(MERROW_PAGE_JS "${CMAKE_SOURCE_DIR}/src/engine/web/page.js")
set(MERROW_STORE_JS "${CMAKE_SOURCE_DIR}/src/engine/web/store.js")
file(GLOB_RECURSE MERROW_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)

add_executable(merrow src/app/WebMain.cpp)
target_link_libraries(merrow PRIVATE merrow_game merrow_platform)
add_dependencies(merrow merrow_music merrow_fonts)
set_target_properties(merrow PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${MERROW_WEB_DIR}
    LINK_DEPENDS "${MERROW_PAGE_JS};${MERROW_STORE_JS};${MERROW_ASSET_FILES};${MERROW_CLIP_FILES}")
target_link_options(merrow PRIVATE
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=32MB
    -sMAX_WEBGL_VERSION=2
    # SDL's renderer uses no WebGL extension, and enabling every one the browser offers at the
    # context's creation costs 20 to 30 ms of the start under SwiftShader.
    -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
    -sEXPORTED_FUNCTIONS=['_main','_malloc','_free']
    "SHELL:--js-library ${MERROW_PAGE_JS}"
    "SHELL:--js-library ${MERROW_STORE_JS}"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${CMAKE_BINARY_DIR}/music@/music"
    "SHELL:--preload-file ${MERROW_FONT_DIR}@/fonts")
