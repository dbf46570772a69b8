// Solid-colour PNG pictures in a fresh resource root, for controls that show pictures.
#pragma once

#include <string>

namespace test {

class Pictures {
public:
    // Makes the directory the resource root; restores the file utilities afterwards.
    Pictures();
    ~Pictures();
    Pictures(const Pictures&) = delete;
    Pictures& operator=(const Pictures&) = delete;

    // Writes `name` (a path under the root) as a w x h picture of one colour.
    void add(const std::string& name, int w, int h, unsigned rgba = 0xffffffff);
    const std::string& root() const { return root_; }

private:
    std::string root_;
};

} // namespace test
