#pragma once
// Reads fields off a text the way sscanf's conversions do (%Nd, %Ns, %c, an ordinary character
// of the format, a space that takes any run of white space), so that a parser keeps what it
// accepts without linking scanf: in the browser build scanf is code the first frame waits for.
// The text ends at its first NUL, as a C string would. Once a read fails the later ones do
// nothing, and Fields() is the number of conversions made, as sscanf's result (0 where sscanf
// says EOF).

#include <string_view>

namespace engine {

class TextScan {
public:
    explicit TextScan(std::string_view text);

    // %Nd: white space skipped, then at most `width` characters of an optional sign and digits.
    TextScan& Int(int width, int& out);
    // %Ns: white space skipped, then 1 to `width` characters up to the next white space, written
    // with a NUL into `out`, which holds width + 1.
    TextScan& Word(int width, char* out);
    // %c: the next character, white space or not.
    TextScan& Char(char& out);
    // An ordinary character of the format, which must come next.
    TextScan& Literal(char c);
    // A space of the format: any run of white space, none included.
    TextScan& Space();

    int Fields() const { return fields_; }

private:
    static bool IsSpace(char c);

    std::string_view text_;
    size_t at_ = 0;
    int fields_ = 0;
    bool failed_ = false;
};

}  // namespace engine
