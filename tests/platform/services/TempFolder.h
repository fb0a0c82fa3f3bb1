/*
 * Ties a scratch directory to an object's lifetime: the constructor makes it, the helpers build
 * their paths from the stored root, and the destructor deletes the tree.
 */
#pragma once
// A fresh folder under the test temp directory, removed with everything in it at the end.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace hayloft::test {

class TempFolder {
public:
    TempFolder() {
        // mkdtemp overwrites the six X's in place, so it needs a mutable buffer, and path_ is
        // taken only after the call.
        std::string pattern = (std::filesystem::path(::testing::TempDir()) / "hayloft-XXXXXX").string();
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed for " << pattern;
        path_ = pattern;
    }
    ~TempFolder() {
        // With an error_code, remove_all reports a failure there instead of throwing out of a
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    // An absolute name would replace the root, so pass relative ones.
    std::string operator/(const std::string& name) const { return (std::filesystem::path(path_) / name).string(); }

    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(*this / name, std::ios::binary) << text;
    }
    std::string Read(const std::string& name) const { return ReadFile(*this / name); }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(*this / name); }

private:
    std::string path_;
};

}  // namespace hayloft::test
