// A fresh directory per test, removed with everything in it afterwards.
#pragma once

#include <string>

namespace test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Absolute, ends with a separator.
    const std::string& path() const { return path_; }
    // Writes a file under the directory, creating the folders on the way.
    std::string write(const std::string& relative, const std::string& content) const;

private:
    std::string path_;
};

// Reads a whole file; empty when it cannot be read.
std::string readFile(const std::string& path);

} // namespace test
