// Scene dumps: the scene graph as JSON, one object per node with its type, geometry,
// opacity, colour, box in board-screen points, picture and text where it has them.
#pragma once

#include <string>

namespace engine {
class Node;
}

namespace desktop {

class SceneDumper {
public:
    // Boxes are the nodes' world boxes minus the visible origin.
    static std::string dump(engine::Node* root);
    // Written atomically; false and a log line on failure.
    static bool writeToFile(engine::Node* root, const std::string& path);
};

} // namespace desktop
