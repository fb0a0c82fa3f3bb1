/*
 * Classifies single characters by comparing code points with fixed ranges and short lists, keeping
 * no state between calls. BreakAllowed is the only function built on others here: it combines
 * IsCjk, NoBreakBefore and NoBreakAfter, while script, cluster, glyph and language tests each
 * stand alone. A character outside the ranges falls through to the neutral answer: common script,
 * not CJK, starts its own cluster.
 */
#include "platform/ui/TextScript.h"

#include <algorithm>

namespace engine::TextScript {

namespace {

// Both ends are included, so a single character can be written as a range with equal ends.
bool In(char32_t c, char32_t from, char32_t to) { return c >= from && c <= to; }

}  // namespace

// The first matching range wins, and exceptions inside a range are picked out on the spot. The
// result is a string literal that nobody frees. IsCommon looks only at the first letter, so a new
// tag starting with Z would count as common.
const char* ScriptOf(char32_t c) {
    if (c < 0x80) return (In(c, 'A', 'Z') || In(c, 'a', 'z')) ? "Latn" : "Zyyy";
    // The multiplication and division signs sit among the accented letters but belong to no
    // script.
    if (In(c, 0x00C0, 0x024F) || In(c, 0x1E00, 0x1EFF)) return c == 0x00D7 || c == 0x00F7 ? "Zyyy" : "Latn";
    if (In(c, 0x0370, 0x03FF)) return "Grek";
    if (In(c, 0x0400, 0x052F)) return "Cyrl";
    if (In(c, 0x0590, 0x05FF)) return "Hebr";
    if (In(c, 0x0600, 0x06FF) || In(c, 0x0750, 0x077F) || In(c, 0x08A0, 0x08FF) || In(c, 0xFB50, 0xFDFF) ||
        In(c, 0xFE70, 0xFEFF)) {
        // Arabic punctuation and digits are common to the text around them.
        if (c == 0x060C || c == 0x061B || c == 0x061F || In(c, 0x0660, 0x0669)) return "Zyyy";
        return "Arab";
    }
    if (In(c, 0x0900, 0x097F) || In(c, 0xA8E0, 0xA8FF)) return c == 0x0964 || c == 0x0965 ? "Zyyy" : "Deva";
    if (In(c, 0x0E00, 0x0E7F)) return "Thai";
    if (In(c, 0x3040, 0x309F)) return "Hira";
    // The middle dot and the long-vowel mark are written with hiragana too, so they take their
    // neighbours' script.
    if (In(c, 0x30A0, 0x30FF) || In(c, 0x31F0, 0x31FF)) return c == 0x30FB || c == 0x30FC ? "Zyyy" : "Kana";
    if (In(c, 0x4E00, 0x9FFF) || In(c, 0x3400, 0x4DBF) || In(c, 0xF900, 0xFAFF) || In(c, 0x20000, 0x2FFFF))
        return "Hani";
    if (In(c, 0xAC00, 0xD7AF) || In(c, 0x1100, 0x11FF)) return "Hang";
    return "Zyyy";
}

// Hangul syllables are left out, so Korean text breaks at its spaces.
bool IsCjk(char32_t c) {
    return In(c, 0x2E80, 0x2FFF) ||   // radicals
           In(c, 0x3000, 0x303F) ||   // CJK punctuation
           In(c, 0x3040, 0x30FF) ||   // kana
           In(c, 0x3400, 0x4DBF) || In(c, 0x4E00, 0x9FFF) || In(c, 0xF900, 0xFAFF) ||
           In(c, 0xFF00, 0xFF60) ||   // full-width forms
           In(c, 0x20000, 0x2FFFF);
}

bool NoBreakBefore(char32_t c) {
    static constexpr char32_t kClosing[] = {
        U'、', U'。', U'，', U'．', U'：', U'；', U'！', U'？', U'）', U'」', U'』', U'】', U'〕', U'〉', U'》',
        U'〙', U'〗', U'ー', U'々', U'ゝ', U'ゞ', U'ヽ', U'ヾ', U'・', U'ぁ', U'ぃ', U'ぅ', U'ぇ', U'ぉ', U'っ',
        U'ゃ', U'ゅ', U'ょ', U'ゎ', U'ァ', U'ィ', U'ゥ', U'ェ', U'ォ', U'ッ', U'ャ', U'ュ', U'ョ', U'ヮ', U'ヵ',
        U'ヶ', U'…', U'‥', U'〜', U'～', U')', U']', U'}', U',', U'.', U':', U';', U'!', U'?', U'%', U'’', U'”'};
    return std::find(std::begin(kClosing), std::end(kClosing), c) != std::end(kClosing);
}

bool NoBreakAfter(char32_t c) {
    static constexpr char32_t kOpening[] = {U'（', U'「', U'『', U'【', U'〔', U'〈', U'《', U'〘', U'〖',
                                            U'(',  U'[',  U'{',  U'‘',  U'“'};
    return std::find(std::begin(kOpening), std::end(kOpening), c) != std::end(kOpening);
}

// The order of tests matters: between two spaces the first test answers false, so the break falls
// after the last one. One CJK side is enough to pass the third test: "a" before "字" may break, "字"
// before "。" may not, "。" before "字" may.
bool BreakAllowed(char32_t a, char32_t b) {
    if (b == U' ') return false;  // spaces hang at the end of the line they follow
    if (a == U' ' || a == 0x200B) return true;
    if (!IsCjk(a) && !IsCjk(b)) return false;
    return !NoBreakBefore(b) && !NoBreakAfter(a);
}

// Only a virama makes the previous character matter. In U+0915 U+094D U+0937 the virama joins as a
// mark, then U+0937 joins because it follows the virama, giving one cluster.
bool ContinuesCluster(char32_t previous, char32_t c) {
    if (previous == 0x094D) return true;  // a virama joins the next consonant to its own
    return In(c, 0x0300, 0x036F) || In(c, 0x0483, 0x0489) || In(c, 0x0591, 0x05C7) ||   // marks
           In(c, 0x0610, 0x061A) || In(c, 0x064B, 0x065F) || c == 0x0670 || In(c, 0x06D6, 0x06ED) ||
           In(c, 0x0900, 0x0903) || In(c, 0x093A, 0x094F) || In(c, 0x0951, 0x0957) || In(c, 0x0962, 0x0963) ||
           In(c, 0x0E31, 0x0E31) || In(c, 0x0E34, 0x0E3A) || In(c, 0x0E47, 0x0E4E) ||
           In(c, 0x3099, 0x309A) || In(c, 0x200C, 0x200D) || In(c, 0xFE00, 0xFE0F) || In(c, 0x1F3FB, 0x1F3FF);
}

bool IsDefaultIgnorable(char32_t c) {
    return c == 0x00AD || In(c, 0x200B, 0x200F) || In(c, 0x202A, 0x202E) || In(c, 0x2060, 0x2064) ||
           In(c, 0xFE00, 0xFE0F) || c == 0xFEFF;
}

// Only the part before the first "_" or "-" counts, and it must match a whole entry in lower case:
// "he_IL" gives "he" and true, "AR" gives false. Without a separator the full string is compared.
bool IsRightToLeft(const std::string& language) {
    const std::string code = language.substr(0, language.find_first_of("_-"));
    static const char* const kRightToLeft[] = {"ar", "fa", "he", "ur", "ps", "yi", "dv", "ckb", "sd", "ug"};
    return std::any_of(std::begin(kRightToLeft), std::end(kRightToLeft), [&](const char* c) { return code == c; });
}

}  // namespace engine::TextScript
