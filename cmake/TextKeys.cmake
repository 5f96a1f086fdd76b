# Writes the header of the text keys: one constant per key of the localisation table (the first
# cell of each row after the header), so that code naming a key the table lacks does not
# compile. Run at build time whenever the table changes:
#   cmake -DTABLE=assets/binaryData/localization -DOUT=.../services/TextKeys.h -P TextKeys.cmake
file(STRINGS "${TABLE}" rows ENCODING UTF-8)
set(constants "")
set(all "")
set(first TRUE)
foreach(row IN LISTS rows)
    # The header row names the languages.
    if(first)
        set(first FALSE)
        continue()
    endif()
    string(REGEX MATCH "^[^|]*" key "${row}")
    string(STRIP "${key}" key)
    if(key STREQUAL "")
        continue()
    endif()
    if(NOT key MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
        message(FATAL_ERROR "${TABLE}: the key '${key}' is not a name")
    endif()
    string(APPEND constants "inline constexpr char ${key}[] = \"${key}\";\n")
    string(APPEND all "    ${key},\n")
endforeach()
set(text "#pragma once
// Generated from the localisation table at build time (cmake/TextKeys.cmake): one constant per
// text key, so that a key the table does not have does not compile.

namespace TextKey {

${constants}
// Every key, in the table's order.
inline constexpr const char* kAll[] = {
${all}};

}  // namespace TextKey
")
# Rewritten only when it changes, so an edit of a translation rebuilds nothing.
file(WRITE "${OUT}.new" "${text}")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
