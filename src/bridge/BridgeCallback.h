#pragma once
// Decoding of a host callback text "type,text": the type is the decimal number before the first
// comma, the text everything after it (it may be empty and hold further commas).

#include <string>
#include <string_view>

namespace com::tarn {

// False (nothing decoded) without a comma or when the type is not a 32-bit decimal number.
bool DecodeCallback(std::string_view msg, int& type, std::string& text);

}  // namespace com::tarn
