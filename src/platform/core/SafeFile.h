#pragma once
// SafeFile: the one way the engine reads a data file it did not write itself (art, sounds,
// recipes, clips, texts). A damaged install or a hostile copy of the assets can put a folder, a
// FIFO, a device such as /dev/zero, a link loop or a file of gigabytes where a picture should be;
// each of those is refused with a reason, without blocking and without reading more than the cap
// of its kind. Links are followed (packages share files through them): what counts is the file
// they lead to.
#include <cstddef>
#include <string>

namespace engine {

class SafeFile {
public:
    // Largest file of each kind, in bytes: far above anything the game ships, far below what
    // would hurt a phone.
    static constexpr size_t kMaxSvgBytes = 4u << 20;
    static constexpr size_t kMaxImageBytes = 32u << 20;   // PNG and other decoded pictures
    static constexpr size_t kMaxWavBytes = 32u << 20;     // about three minutes of stereo 16-bit at 48 kHz
    static constexpr size_t kMaxDataBytes = 1u << 20;     // JSON sound recipes, sound events, animation clips
    static constexpr size_t kMaxLocaleBytes = 1u << 20;   // one language's texts
    static constexpr size_t kMaxFontBytes = 64u << 20;

    // Reads the whole file into out. Returns empty on success, otherwise why it cannot be used,
    // worded to follow the file's name: "does not exist", "is a folder", "is not a regular file",
    // "is too large (N bytes, at most M)", "cannot be opened: <system reason>", "cannot be read: ...".
    static std::string Read(const std::string& path, size_t maxBytes, std::string& out);
    // The same checks without reading, for libraries that insist on opening the path themselves.
    static std::string Check(const std::string& path, size_t maxBytes);
    // True when the reason from Read or Check means the file is simply not there.
    static bool IsMissing(const std::string& reason);
};

}  // namespace engine
