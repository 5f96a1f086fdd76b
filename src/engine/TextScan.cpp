/*
 * Walks one cursor over a text and converts a field per call, each call returning the scanner so
 * that reads can be chained. The failure flag is never cleared, so a chain needs checking only
 * once, at its end; literals and spaces move the cursor without adding to the count.
 */
#include "engine/TextScan.h"

namespace engine {

TextScan::TextScan(std::string_view text) : text_(text.substr(0, text.find('\0'))) {}

bool TextScan::IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

TextScan& TextScan::Space() {
    while (!failed_ && at_ < text_.size() && IsSpace(text_[at_])) {
        ++at_;
    }
    return *this;
}

// The sign counts toward the width: a width of 3 on "-1234" gives -12 and leaves "34". Without a
// digit the read fails, and `out` keeps its old value.
TextScan& TextScan::Int(int width, int& out) {
    Space();
    if (failed_) {
        return *this;
    }
    size_t end = at_ + static_cast<size_t>(width) < text_.size() ? at_ + width : text_.size();
    size_t i = at_;
    bool negative = false;
    if (i < end && (text_[i] == '-' || text_[i] == '+')) {
        negative = text_[i] == '-';
        ++i;
    }
    size_t digits = i;
    int value = 0;
    for (; i < end && text_[i] >= '0' && text_[i] <= '9'; ++i) {
        value = value * 10 + (text_[i] - '0');
    }
    if (i == digits) {
        failed_ = true;
        return *this;
    }
    out = negative ? -value : value;
    at_ = i;
    ++fields_;
    return *this;
}

// White space ends the word and stays unread for the next call.
TextScan& TextScan::Word(int width, char* out) {
    Space();
    if (failed_ || at_ == text_.size()) {
        failed_ = true;
        return *this;
    }
    int n = 0;
    for (; n < width && at_ < text_.size() && !IsSpace(text_[at_]); ++n) {
        out[n] = text_[at_++];
    }
    out[n] = '\0';
    ++fields_;
    return *this;
}

TextScan& TextScan::Char(char& out) {
    if (failed_ || at_ == text_.size()) {
        failed_ = true;
        return *this;
    }
    out = text_[at_++];
    ++fields_;
    return *this;
}

// A mismatch leaves the cursor where it was.
TextScan& TextScan::Literal(char c) {
    if (failed_ || at_ == text_.size() || text_[at_] != c) {
        failed_ = true;
        return *this;
    }
    ++at_;
    return *this;
}

}  // namespace engine
