#pragma once
// Fonts for text labels: SDL_ttf faces by file and pixel size, opened on first use and kept
// (the least recently used are closed past a few dozen). The default face is DejaVu Sans; the
// environment variable HAYLOFT_FONT names another file, and SetDefaultPath overrides both.
// Languages whose letters DejaVu Sans lacks have a face of their own in the assets
// (fonts/<language>.otf or .ttf, cut at build time from the Noto fonts to the glyphs of that language's
// texts), so only the faces a shown language needs are opened.
#include <string>
#include <vector>

struct _TTF_Font;

namespace engine {

class Font {
public:
    static constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // SetDefaultPath's file, else HAYLOFT_FONT, else DejaVu Sans.
    static std::string DefaultPath();
    // "" goes back to HAYLOFT_FONT or DejaVu Sans.
    static void SetDefaultPath(std::string path);
    // The bold face beside a regular one ("X.ttf" -> "X-Bold.ttf", "X.otf" -> "X-Bold.otf"); ""
    // when there is none.
    static std::string BoldPath(const std::string& regular);
    // The files that write language's texts, in the order glyphs are looked for: the language's
    // own face when the assets have one (Application::assetPath() + "/fonts/<language>.otf" or
    // .ttf, else that of its language part: "pt" for "pt_BR"), then the default face.
    static std::vector<std::string> FacesFor(const std::string& language);

    // The face at pixelSize (raised to at least 1); bold takes BoldPath's file, or emboldens the
    // regular face when there is none. Null when the file cannot be opened; that is logged once
    // per file as "Cannot open font PATH: REASON".
    static _TTF_Font* Get(const std::string& path, int pixelSize, bool bold = false);
    // Closes every open face, then SDL_ttf if Get started it. Faces returned before are invalid
    // afterwards; a later Get opens them again. Called at shutdown, and at exit at the latest.
    static void CloseAll();
};

}  // namespace engine
