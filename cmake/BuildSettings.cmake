# Values the game treats as settings of the build. A release build sets them on the cmake command
# line (-DMERROW_STORE_SALT=...) without touching code; they end up in one generated header.
set(MERROW_STORE_SALT "m3rr0w-s4lt-2026x" CACHE STRING "17-character salt of the signed preference store")
set(MERROW_HOST_CONFIG "desktop" CACHE STRING "host configuration text sent at start-up on Android")
set(MERROW_ANDROID_LEADERBOARD "CgkI_merrow_best" CACHE STRING "leaderboard identifier off iOS")
set(MERROW_OTHER_GAME0_IOS "1000000001" CACHE STRING "store id of promoted game 0 on iOS")
set(MERROW_OTHER_GAME0_ANDROID "com.tarn.stackblocks" CACHE STRING "package of promoted game 0")
set(MERROW_OTHER_GAME1_IOS "1000000002" CACHE STRING "store id of promoted game 1 on iOS")
set(MERROW_OTHER_GAME1_ANDROID "com.tarn.planethop" CACHE STRING "package of promoted game 1")
set(MERROW_SHARE_LINK "" CACHE STRING "link appended to the shared text")
set(MERROW_URL_RATE "" CACHE STRING "store rating page opened by the desktop host")
set(MERROW_URL_STORE_PREFIX "" CACHE STRING "store page prefix for promoted games on the desktop")
set(MERROW_URL_FBLIKE "" CACHE STRING "first social page")
set(MERROW_URL_TWITTER "" CACHE STRING "second social page")
set(MERROW_URL_MOREGAMES "" CACHE STRING "catalogue of the maker's games")

string(LENGTH "${MERROW_STORE_SALT}" _salt_length)
if(NOT _salt_length EQUAL 17)
    message(FATAL_ERROR "MERROW_STORE_SALT must be 17 characters, got ${_salt_length}")
endif()

set(MERROW_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/config/BuildSettings.h.in ${MERROW_GENERATED_DIR}/BuildSettings.h @ONLY)
