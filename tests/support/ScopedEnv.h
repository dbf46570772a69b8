// Sets or unsets environment variables for one test and puts the old values back.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace test {

class ScopedEnv {
public:
    ScopedEnv() = default;
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    // A null value unsets the variable.
    void set(const std::string& name, const char* value);

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

} // namespace test
