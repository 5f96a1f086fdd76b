# Installing the game as a desktop expects it: the program in bin, its data in share/merrow, a
# desktop entry with icons, AppStream metadata, and a Debian package made by CPack. The program
# finds its data from its own place, so any prefix (and an unpacked package) works. Tools for
# designers and testers are not installed.
include(GNUInstallDirs)

set(MERROW_APP_ID "com.tarn.merrow")
set(MERROW_VENDOR "Tarn")
# The date of the release that project() names.
set(MERROW_RELEASE_DATE "2026-12-24")
set(MERROW_URL_HOMEPAGE "" CACHE STRING "home page named by the AppStream metadata and the package")
set(MERROW_URL_SCREENSHOT "https://tarn.example/merrow/screenshots/menu.png"
    CACHE STRING "published screenshot of the menu, named by the AppStream metadata")
set(MERROW_PACKAGE_MAINTAINER "Tarn <merrow@tarn.example>"
    CACHE STRING "maintainer of the Debian package")

set(MERROW_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/merrow)
file(RELATIVE_PATH MERROW_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/merrow)
configure_file(${CMAKE_SOURCE_DIR}/config/InstallLayout.h.in
               ${MERROW_GENERATED_DIR}/InstallLayout.h @ONLY)
# The browser build is served, not installed.
if(EMSCRIPTEN)
    return()
endif()

# The name and the tagline, in every language of the text table, for the desktop entry and the
# AppStream metadata. Only the table's rows of those two keys are read.
set(_table ${CMAKE_SOURCE_DIR}/assets/binaryData/localization)
set(_desktop_in ${CMAKE_SOURCE_DIR}/desktop/merrow.desktop.in)
set(_metainfo_in ${CMAKE_SOURCE_DIR}/desktop/merrow.metainfo.xml.in)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${_table} ${_desktop_in} ${_metainfo_in} ${CMAKE_SOURCE_DIR}/assets/icons/logo.svg)

# Locale of each language column, by its heading; English is the untranslated text.
set(_locale_French fr)
set(_locale_German de)
set(_locale_Italian it)
set(_locale_Spanish es)
set(_locale_Portuguese pt)
set(_locale_Japanese ja)
set(_locale_Korean ko)
set(_locale_ChineseSimplified zh_CN)
set(_locale_ChineseTraditional zh_TW)
set(_locale_Russian ru)
set(_locale_Indonesian id)

function(merrow_table_row key out)
    file(STRINGS ${_table} _line ENCODING UTF-8 REGEX "^${key}\\|")
    list(LENGTH _line _count)
    if(NOT _count EQUAL 1)
        message(FATAL_ERROR "the text table has ${_count} rows of ${key}, expected one")
    endif()
    # A cell's line break (backslash n) becomes a space: both files want one line.
    string(REPLACE "\\n" " " _line "${_line}")
    string(REPLACE "|" ";" _cells "${_line}")
    list(POP_FRONT _cells)
    set(${out} "${_cells}" PARENT_SCOPE)
endfunction()

function(merrow_xml_escape text out)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

merrow_table_row(key _languages)
merrow_table_row(txtTitle _names)
merrow_table_row(txtTagline _taglines)
list(GET _names 0 MERROW_NAME)
list(GET _taglines 0 MERROW_TAGLINE)
merrow_xml_escape("${MERROW_NAME}" MERROW_NAME_XML)
merrow_xml_escape("${MERROW_TAGLINE}" MERROW_TAGLINE_XML)
set(MERROW_DESKTOP_NAMES "")
set(MERROW_DESKTOP_COMMENTS "")
set(MERROW_METAINFO_NAMES "")
set(MERROW_METAINFO_SUMMARIES "")
list(LENGTH _languages _language_count)
math(EXPR _last "${_language_count} - 1")
foreach(i RANGE 1 ${_last})
    list(GET _languages ${i} _language)
    set(_locale "${_locale_${_language}}")
    if(NOT _locale)
        message(WARNING "the text table's language ${_language} has no locale; left out")
        continue()
    endif()
    list(GET _names ${i} _name)
    list(GET _taglines ${i} _tagline)
    merrow_xml_escape("${_name}" _name_xml)
    merrow_xml_escape("${_tagline}" _tagline_xml)
    # A name that is the same in a language is no translation.
    if(NOT _name STREQUAL MERROW_NAME)
        string(APPEND MERROW_DESKTOP_NAMES "Name[${_locale}]=${_name}\n")
        string(APPEND MERROW_METAINFO_NAMES "  <name xml:lang=\"${_locale}\">${_name_xml}</name>\n")
    endif()
    string(APPEND MERROW_DESKTOP_COMMENTS "Comment[${_locale}]=${_tagline}\n")
    string(APPEND MERROW_METAINFO_SUMMARIES
           "  <summary xml:lang=\"${_locale}\">${_tagline_xml}</summary>\n")
endforeach()
set(MERROW_METAINFO_URL "")
if(MERROW_URL_HOMEPAGE)
    merrow_xml_escape("${MERROW_URL_HOMEPAGE}" _homepage)
    set(MERROW_METAINFO_URL "  <url type=\"homepage\">${_homepage}</url>\n")
endif()

set(MERROW_DESKTOP_DIR ${CMAKE_BINARY_DIR}/desktop)
configure_file(${_desktop_in} ${MERROW_DESKTOP_DIR}/${MERROW_APP_ID}.desktop @ONLY)
configure_file(${_metainfo_in} ${MERROW_DESKTOP_DIR}/${MERROW_APP_ID}.metainfo.xml @ONLY)

# The icon is the logo's hexagon of dots, centred in a square with a small margin: the same
# drawing as a scalable SVG, and PNGs drawn from it at build time.
file(READ ${CMAKE_SOURCE_DIR}/assets/icons/logo.svg _logo)
string(REGEX REPLACE "<svg[^>]*>"
       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"116 -10 280 280\">"
       _icon "${_logo}")
file(WRITE ${MERROW_DESKTOP_DIR}/${MERROW_APP_ID}.svg "${_icon}")

set(MERROW_ICON_SIZES 16 24 32 48 64 128 256 512)
add_executable(merrow_iconpng tools/IconPng.cpp)
target_link_libraries(merrow_iconpng PRIVATE SDL2::SDL2 SDL2_image::SDL2_image)
# The engine's number reader is header-only; the tool links nothing of the game.
target_include_directories(merrow_iconpng PRIVATE ${CMAKE_SOURCE_DIR}/src)
set(_icon_args "")
set(_icon_pngs "")
foreach(size ${MERROW_ICON_SIZES})
    set(_png ${MERROW_DESKTOP_DIR}/icon-${size}.png)
    list(APPEND _icon_args ${size} ${_png})
    list(APPEND _icon_pngs ${_png})
endforeach()
add_custom_command(OUTPUT ${_icon_pngs}
    COMMAND merrow_iconpng ${MERROW_DESKTOP_DIR}/${MERROW_APP_ID}.svg ${_icon_args}
    DEPENDS merrow_iconpng ${MERROW_DESKTOP_DIR}/${MERROW_APP_ID}.svg
    COMMENT "Drawing the desktop icons")
add_custom_target(merrow_icons ALL DEPENDS ${_icon_pngs})

install(TARGETS merrow RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${MERROW_INSTALL_DATADIR})
install(FILES ${MERROW_CLIP_FILES} DESTINATION ${MERROW_INSTALL_DATADIR}/music)
install(FILES ${MERROW_DESKTOP_DIR}/${MERROW_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${MERROW_DESKTOP_DIR}/${MERROW_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${MERROW_DESKTOP_DIR}/${MERROW_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size ${MERROW_ICON_SIZES})
    install(FILES ${MERROW_DESKTOP_DIR}/icon-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${MERROW_APP_ID}.png)
endforeach()

# Installing and packaging take what the build made; they never start a build of everything
# (tests and benchmarks included) on their own.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME merrow)
set(CPACK_PACKAGE_VENDOR ${MERROW_VENDOR})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "puzzle game of linking and merging numbered dots")
set(CPACK_PACKAGE_DESCRIPTION "A puzzle of numbered dots on a hexagonal board: drag across\n\
neighbouring dots to link a chain, which merges into its last dot and scores\n\
its sum. Three helps and a revive once per game keep a good run going.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${MERROW_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Fonts are looked up through fontconfig at run time, so no library names them; SDL_mixer and
# SDL_image are loaded at run time (the sound, the first picture rasterised or saved), so the
# program does not name them either.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-dejavu-core, fonts-wqy-microhei, libsdl2-mixer-2.0-0, libsdl2-image-2.0-0")
if(MERROW_URL_HOMEPAGE)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${MERROW_URL_HOMEPAGE})
endif()
include(CPack)
