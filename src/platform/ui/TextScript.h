#pragma once
// What text layout needs to know of a character or a language: its script (for shaping), where
// a line may break, which characters belong to the cluster before them, and which languages are
// written from right to left. Small tables for the scripts the game ships; characters of other
// scripts are laid out as common ones (Latin-like: breaks at spaces only).
#include <string>

namespace engine::TextScript {

// ISO 15924 code HarfBuzz shapes with: "Latn", "Arab", "Deva", "Hani", "Hira", "Kana", "Hang",
// "Cyrl", "Grek", "Hebr", "Thai"; "Zyyy" for characters common to all scripts (spaces, digits,
// punctuation), which take the script of their neighbours.
const char* ScriptOf(char32_t c);
inline bool IsCommon(char32_t c) { return ScriptOf(c)[0] == 'Z'; }

// Ideographs, kana and the punctuation written with them: lines may break between any two of
// them (Chinese and Japanese put no spaces between words).
bool IsCjk(char32_t c);
// Closing punctuation and small kana that never start a line ("、", "。", "）", "ー").
bool NoBreakBefore(char32_t c);
// Opening brackets that never end a line ("（", "「").
bool NoBreakAfter(char32_t c);
// Whether a line may break between a and b (b follows a): after spaces, and around CJK text.
bool BreakAllowed(char32_t a, char32_t b);

// Combining marks, joiners and variation selectors: drawn with the character before them, so
// never separated from it (nor a consonant from the virama that joins it to the next).
bool ContinuesCluster(char32_t previous, char32_t c);
// Characters that draw nothing and need no glyph (joiners, direction marks, variation selectors).
bool IsDefaultIgnorable(char32_t c);

// Whether language ("ar", "he_IL") is written from right to left.
bool IsRightToLeft(const std::string& language);

}  // namespace engine::TextScript
