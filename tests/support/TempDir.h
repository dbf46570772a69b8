// A fresh directory under the system's temporary directory, removed with its contents.
#pragma once

#include <filesystem>
#include <string>

namespace test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Ends with a separator.
    std::string path() const { return path_.string() + "/"; }
    // Writes `text` to `relative` inside the directory, creating folders on the way.
    void write(const std::string& relative, const std::string& text) const;

private:
    std::filesystem::path path_;
};

} // namespace test
