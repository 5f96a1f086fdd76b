#include "engine/TextLayout.h"

#include <algorithm>
#include <cstdint>

#include "engine/Utf8.h"

namespace engine::text {

namespace {

struct Char {
    uint32_t cp;
    size_t begin;  // byte offset
    size_t end;
};

std::vector<Char> Decode(std::string_view s) {
    std::vector<Char> out;
    for (size_t i = 0; i < s.size();) {
        size_t begin = i;
        uint32_t cp = utf8::Next(s, i);
        out.push_back({cp, begin, i});
    }
    return out;
}

bool IsSpace(uint32_t cp) {
    return cp == ' ' || cp == '\t' || cp == 0x3000;
}

bool IsKana(uint32_t cp) {
    return (cp >= 0x3041 && cp <= 0x30FF) || (cp >= 0x31F0 && cp <= 0x31FF) ||
           (cp >= 0xFF66 && cp <= 0xFF9F);
}

// Characters a line may not start with: small kana, the prolonged sound and iteration marks,
// closing brackets and punctuation that belongs to what comes before it.
bool NoBreakBefore(uint32_t cp) {
    static constexpr char32_t kList[] =
        U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶーゝゞヽヾ々〻"
        U"、。，．・：；？！）」』】〕〉》〙〗｝］〜…‥"
        U")]},.!?:;%»›";
    if (cp >= 0x31F0 && cp <= 0x31FF) {
        return true;
    }
    for (char32_t c : kList) {
        if (c != 0 && c == cp) {
            return true;
        }
    }
    return false;
}

// Characters a line may not end with: opening brackets.
bool NoBreakAfter(uint32_t cp) {
    static constexpr char32_t kList[] = U"（「『【〔〈《〘〖｛［([{«‹";
    for (char32_t c : kList) {
        if (c != 0 && c == cp) {
            return true;
        }
    }
    return false;
}

// Text written without spaces between words: Han characters, kana and their punctuation.
bool IsCjk(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF);
}

bool IsHan(uint32_t cp) {
    return (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || cp == 0x3005;
}

// Whether a line may start at character `i` (whose predecessor is `i - 1`) in ordinary
// breaking. In Japanese (text with kana) a line breaks between phrases: before a Han
// character that follows kana, and around punctuation, never inside a run of Han characters
// or between a Han character and the kana that end its word.
bool MayBreakBefore(const std::vector<Char>& c, size_t i, bool japanese) {
    uint32_t a = c[i - 1].cp;
    uint32_t b = c[i].cp;
    if (IsSpace(b)) {
        return false;
    }
    if (IsSpace(a)) {
        return !NoBreakBefore(b);
    }
    if (!IsCjk(a) && !IsCjk(b)) {
        return false;
    }
    if (NoBreakBefore(b) || NoBreakAfter(a)) {
        return false;
    }
    if (IsKana(a) && IsKana(b)) {
        return false;
    }
    return !(japanese && IsHan(a) && (IsHan(b) || IsKana(b)));
}

// Whether a run too wide for a line may be split before character `i`.
bool MaySplitBefore(const std::vector<Char>& c, size_t i) {
    return !IsSpace(c[i].cp) && !NoBreakBefore(c[i].cp) && !NoBreakAfter(c[i - 1].cp);
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    if (s.size() >= 3 && s.substr(s.size() - 3) == "\xE3\x80\x80") {
        s.remove_suffix(3);
    }
    return s;
}

// Breaks one paragraph (no line break characters) into lines.
void BreakParagraph(std::string_view text, const std::vector<Char>& chars, int maxWidth,
                    const Measure& measure, std::vector<std::string>& out, bool& split) {
    if (chars.empty()) {
        out.emplace_back();
        return;
    }
    auto slice = [&](size_t from, size_t to) {
        size_t b = chars[from].begin;
        size_t e = to < chars.size() ? chars[to].begin : text.size();
        return TrimRight(text.substr(b, e - b));
    };
    size_t start = 0;
    // Skip spaces that would open a line.
    auto skipSpaces = [&](size_t i) {
        while (i < chars.size() && IsSpace(chars[i].cp)) {
            ++i;
        }
        return i;
    };
    bool japanese = false;
    for (const Char& c : chars) {
        japanese = japanese || (c.cp >= 0x3041 && c.cp <= 0x30FF);
    }
    start = skipSpaces(0);
    while (start < chars.size()) {
        size_t end = start;  // the line so far is [start, end)
        size_t next = start + 1;
        while (true) {
            while (next < chars.size() && !MayBreakBefore(chars, next, japanese)) {
                ++next;
            }
            if (measure(slice(start, next)) <= maxWidth) {
                end = next;
                if (next >= chars.size()) {
                    break;
                }
                ++next;
                continue;
            }
            break;
        }
        if (end == start) {
            // The first run alone is too wide: split it where a split is allowed.
            split = true;
            end = start + 1;
            for (size_t i = start + 1; i < next && i < chars.size(); ++i) {
                if (MaySplitBefore(chars, i) && measure(slice(start, i)) <= maxWidth) {
                    end = i;
                } else if (measure(slice(start, i)) > maxWidth) {
                    break;
                }
            }
        }
        out.emplace_back(slice(start, end));
        start = skipSpaces(end);
    }
}

}  // namespace

namespace {

std::vector<std::string> Break(std::string_view text, int maxWidth, const Measure& measure,
                               bool& split) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (true) {
        size_t nl = text.find('\n', from);
        std::string_view para = text.substr(from, nl == std::string_view::npos ? nl : nl - from);
        BreakParagraph(para, Decode(para), maxWidth, measure, lines, split);
        if (nl == std::string_view::npos) {
            break;
        }
        from = nl + 1;
    }
    return lines;
}

}  // namespace

std::vector<std::string> BreakLines(std::string_view text, int maxWidth, const Measure& measure) {
    bool split = false;
    return Break(text, maxWidth, measure, split);
}

std::vector<std::string> BalancedLines(std::string_view text, int maxWidth, const Measure& measure,
                                       bool* splitWord) {
    bool split = false;
    std::vector<std::string> lines = Break(text, maxWidth, measure, split);
    if (splitWord) {
        *splitWord = split;
    }
    if (lines.size() < 2 || split) {
        return lines;
    }
    auto widest = [&](const std::vector<std::string>& ls) {
        int w = 0;
        for (const std::string& l : ls) {
            w = std::max(w, measure(l));
        }
        return w;
    };
    // The narrowest width that breaks into as many lines, none of them wider than it.
    int lo = 1;
    int hi = std::min(maxWidth, widest(lines));
    std::vector<std::string> best = lines;
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        bool trialSplit = false;
        std::vector<std::string> trial = Break(text, mid, measure, trialSplit);
        // Narrower lines may not cut a word that the full width kept whole.
        if (!trialSplit && trial.size() <= lines.size() && widest(trial) <= mid) {
            hi = mid;
            best = std::move(trial);
        } else {
            lo = mid + 1;
        }
    }
    return best;
}

}  // namespace engine::text
