// The scenery half of the scene: the scenery manager with its templates (a tree, a mountain, a
// cloud) under an inactive holder, the parents of the rows and cloud layers, the ground strip, and
// on the camera its follow behaviour (disabled until start-up enables it) and the sky.
#pragma once
#include <functional>

class Battle_Manager;
class Camera;
class Enviroment_Manager;
class SceneObject;
class SmoothFollow_Script;
class TemplateRegistry;
struct Scenery_Data;

struct Scenery {
    Enviroment_Manager* manager = nullptr;
    SmoothFollow_Script* follow = nullptr;
    Camera* camera = nullptr;
};

// `camera` is the battle field's camera; without one a "Main Camera" is made.
Scenery BuildScenery(SceneObject* managers, const Scenery_Data& data, Camera* camera = nullptr);

// Wraps the "templates built" hook that places the hero so that the camera then follows it.
std::function<void(const TemplateRegistry&)> FollowHeroWhenPlaced(SmoothFollow_Script* follow, Battle_Manager* battle,
                                                                  std::function<void(const TemplateRegistry&)> placeHero);
