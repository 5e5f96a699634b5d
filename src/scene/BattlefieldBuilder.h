// The battle half of the scene: the battle manager with its placement values, the battle field
// (the parents of spawned characters, the live hero and the enemy building), the battle screen
// (clock, armed drinks) and the result panel with its four cards.
#pragma once
#include <functional>

class Battle_Manager;
class Player_Data;
class SceneObject;
class TemplateRegistry;
struct ContentData;

struct Battlefield {
    Battle_Manager* battle = nullptr;
    SceneObject* field = nullptr;
    class Camera* camera = nullptr;  // "Main Camera", a scene root
};

// Builds what needs no templates; the returned hook places the hero and the building once the
// pool has built the templates (it is the pool's "templates built" callback).
Battlefield BuildBattlefield(SceneObject* managers, SceneObject* canvas, const ContentData& content, Player_Data* profile,
                             std::function<void(const TemplateRegistry&)>& onTemplatesBuilt);
