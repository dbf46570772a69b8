// Collects the engine's log lines for the lifetime of the object.
#pragma once

#include <string>
#include <vector>

namespace test {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& text) const;
    size_t count(const std::string& text) const;

private:
    std::vector<std::string> lines_;
};

} // namespace test
