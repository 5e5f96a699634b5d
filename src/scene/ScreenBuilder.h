// Builds a screen from its file under content/screens/: a tree of named widgets (rectangles with
// anchors, images, texts with a caption key and a fit rule, buttons with an action name) turned
// into scene objects under a parent. Behaviours then find their widgets by path
// ("Drinks/2/Mark") and bind the button actions by name. The format: content/screens/README.md.
#pragma once
#include <functional>
#include <string>
#include <string_view>

class SceneObject;

struct ScreenRules {
    // True for a caption key the translation tables know; a text naming another key is refused.
    std::function<bool(std::string_view)> captionExists;
};

// Reads `<contentDir>/screens/<name>.json` and builds it under parent. On a bad file: null and
// one line "<file>: <path>: <what>" in error; nothing is left under parent.
SceneObject* BuildScreen(SceneObject* parent, const std::string& contentDir, const std::string& name,
                         const ScreenRules& rules, std::string& error);
