/*
 * Builds the battle field's surroundings in the world and hands their parts to the scenery
 * manager. Tree, mountain and cloud templates go under an inactive holder, while the rows and
 * cloud layers start as empty parents; the ground is laid out here as finished tiles. The camera,
 * given or made, receives its follow settings and the sky. Following is set up in two steps: the
 * behaviour is left disabled and without a target, and the hook from FollowHeroWhenPlaced sets the
 * target once the hero exists.
 */
#include "scene/SceneryBuilder.h"

#include <string>

#include "battle/Battle_Manager.h"
#include "battle/Enviroment_Manager.h"
#include "battle/Nature_Script.h"
#include "battle/SmoothFollow_Script.h"
#include "characters/Player_Script.h"
#include "data/ContentData.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/scene_object.h"
#include "platform/sprite_renderer.h"

namespace {

SpriteRenderer* AddSprite(SceneObject* parent, const std::string& name, const std::string& sprite, Vector2 size,
                          int order) {
    SpriteRenderer* r = parent->CreateChild(name)->AddComponent<SpriteRenderer>();
    r->sprite = sprite;
    r->size = size;
    r->sortingOrder = order;
    return r;
}

// A tree or mountain: the four variants sit beside "Control"; set-up moves the chosen two into it,
// so the look-change tweens of Control squash and hop them about their feet.
SceneObject* BuildNatureTemplate(SceneObject* holder, const char* name, const NatureRow_Data& row) {
    SceneObject* root = holder->CreateChild(name);
    Nature_Script* n = root->AddComponent<Nature_Script>();
    n->controlObj = root->CreateChild("Control");
    // Makes Devastated_0, Woody_0, Devastated_1 and Woody_1. They share the row's size and sorting
    // order, so a change of look alters neither.
    for (std::size_t i = 0; i < 2; ++i) {
        n->devastatedObjArr[i] =
            AddSprite(root, "Devastated_" + std::to_string(i), row.devastatedSpriteArr[i], row.size, row.sortingOrder)
                ->gameObject();
        n->woodyObjArr[i] =
            AddSprite(root, "Woody_" + std::to_string(i), row.woodySpriteArr[i], row.size, row.sortingOrder)->gameObject();
    }
    return root;
}

// A cloud: two hidden pictures, one of which each copy shows.
SceneObject* BuildCloudTemplate(SceneObject* holder, const Scenery_Data& d) {
    SceneObject* root = holder->CreateChild("Cloud");
    for (std::size_t i = 0; i < 2; ++i) {
        SpriteRenderer* r = AddSprite(root, "Cloud_" + std::to_string(i), d.cloudSpriteArr[i], d.cloudSize, 0);
        r->gameObject()->SetActive(false);
    }
    return root;
}

void BuildGround(SceneObject* scenery, const Scenery_Data& d) {
    SceneObject* ground = scenery->CreateChild("Ground");
    int tile = 0;
    // x is a tile's left edge, so the last tile may reach past groundTo: from 0 to 10 with a width
    // of 4, tiles stand at 0, 4 and 8 and the strip ends at 12. The width must be above 0, or x
    // would never reach the end.
    for (float x = d.groundFrom; x < d.groundTo; x += d.groundSize.x, ++tile) {
        SpriteRenderer* r = AddSprite(ground, "Ground_" + std::to_string(tile), d.groundSprite, d.groundSize,
                                      d.groundSortingOrder);
        r->pivot = {0.f, 1.f};  // tiles hang from the field's back edge
        r->transform().SetLocalPosition({x, d.groundTop, 0});
    }
}

}  // namespace

Scenery BuildScenery(SceneObject* managers, const Scenery_Data& d, Camera* camera) {
    Scene& scene = Engine::Current().scene();
    Scenery out;

    SceneObject* scenery = scene.Create("Enviroment");
    SceneObject* holder = scenery->CreateChild("Templates");
    holder->SetActive(false);
    Enviroment_Manager* m = managers->CreateChild("Enviroment_Manager")->AddComponent<Enviroment_Manager>();
    m->treeObj = BuildNatureTemplate(holder, "Tree", d.trees);
    m->mountainObj = BuildNatureTemplate(holder, "Mountain", d.mountains);
    m->cloudObj = BuildCloudTemplate(holder, d);

    for (std::size_t i = 0; i < d.cloudLayers.size(); ++i) {
        SceneObject* layer = scenery->CreateChild("CloudGroup_" + std::to_string(i));
        layer->transform().SetLocalPosition({0, d.cloudLayers[i].y, 0});
        // The two arrays run in parallel: entry i of both belongs to cloud layer i, so they must
        // grow together.
        m->cloudGroupTrfArr.push_back(layer);
        m->flowSpeedArr.push_back(d.cloudLayers[i].flowSpeed);
    }
    // Rows start at x 0: an object's x in its row is where the hero turns it.
    m->mountainGroupTrf = scenery->CreateChild("MountainGroup");
    m->mountainGroupTrf->transform().SetLocalPosition({0, d.mountains.y, 0});
    BuildGround(scenery, d);
    m->treeGroupTrf = scenery->CreateChild("TreeGroup");
    m->treeGroupTrf->transform().SetLocalPosition({0, d.trees.y, 0});
    out.manager = m;

    const SceneryCamera_Data& c = d.camera;
    // A made camera starts at the left limit, at z -10 while the rows stand at z 0. A camera
    // passed in is not moved here; it takes the size, the follow behaviour and the sky.
    if (!camera) {
        SceneObject* made = scene.Create("Main Camera");
        made->transform().SetPosition({c.limitPos_Left, c.offSet.y, -10});
        camera = made->AddComponent<Camera>();
    }
    SceneObject* cam = camera->gameObject();
    camera->orthographicSize = c.orthographicSize;
    out.camera = camera;
    SmoothFollow_Script* f = cam->AddComponent<SmoothFollow_Script>();
    f->smoothTime = c.smoothTime;
    f->isUseSmoothing = c.isUseSmoothing;
    f->isLockX = c.isLockX;
    f->isLockY = c.isLockY;
    f->isLockZ = c.isLockZ;
    f->offSetX = c.offSet.x;
    f->offSetY = c.offSet.y;
    f->offSetZ = c.offSet.z;
    f->limitPos_Left = c.limitPos_Left;
    f->limitPos_Right = c.limitPos_Right;
    f->shakeAmount = c.shakeAmount;
    f->decreaseFactor = c.decreaseFactor;
    f->SetEnabled(false);  // start-up enables it once the hero stands on the field
    out.follow = f;

    // The sky rides on the camera so it always fills the view; only its texture scrolls.
    SpriteRenderer* sky = AddSprite(cam, "Sky", d.skySpriteArr[0], d.skySize, d.skySortingOrder);
    sky->pivot = {0.5f, 0.5f};
    // Both fields point at the same renderer, so a change through one shows in the other.
    m->skyMat = sky;
    m->skyRend = sky;
    m->skySpriteArr = d.skySpriteArr;
    return out;
}

std::function<void(const TemplateRegistry&)> FollowHeroWhenPlaced(SmoothFollow_Script* follow, Battle_Manager* battle,
                                                                  std::function<void(const TemplateRegistry&)> placeHero) {
    // playerClass is read when the hook runs, not when it is made, and only after placeHero has
    // had its turn to put the hero there. follow and battle are captured as plain pointers and
    // must still be alive then.
    return [follow, battle, placeHero = std::move(placeHero)](const TemplateRegistry& built) {
        if (placeHero) placeHero(built);
        if (follow && battle && battle->playerClass) follow->target = &battle->playerClass->transform();
    };
}
