// The battle screen as a player reads it, beyond the figures the battle keeps: the stage and the
// battle's kind, the dimmed screen of a pause, the backing of a special battle's clock, the first
// battle's hint, skill buttons dimmed while they cannot be used, the hero's bar warning when low,
// and the feedback of a hit (a flash on the body, a number that rises and fades, a small shake of
// the view on a heavy one). It only shows: it reads the battle and never changes a figure of it.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"

class Battle_Manager;
class Camera;
class CameraFeel_Script;
class Character_Script;
class Image;
class RectTransform;
class SceneObject;
class SpriteRenderer;
class Text;

class BattleHud_Script : public Cloneable<BattleHud_Script> {
public:
    static constexpr int kNumbers = 32;           // damage numbers shown at once at most
    static constexpr float kNumberTime = 0.75f;   // seconds a number rises and fades
    static constexpr float kNumberRise = 90.f;    // canvas pixels over that time
    static constexpr float kFlashTime = 0.12f;
    static constexpr int kFlashes = 48;
    static constexpr float kLowHealth = 0.3f;     // the hero's bar warns below this share
    static constexpr float kHintSeconds = 14.f;   // the first battle's hint stays this long
    static constexpr float kDepthSpread = 0.28f;  // world units fighters of one side spread downward

    // Set by the scene builder.
    Battle_Manager* battle = nullptr;
    Camera* camera = nullptr;
    CameraFeel_Script* cameraFeel = nullptr;
    SceneObject* stagePanel = nullptr;
    Text* stageText = nullptr;
    SceneObject* timerBack = nullptr;
    SceneObject* hint = nullptr;
    std::array<Text*, 3> hintLines{};  // walk, fight, skill
    SceneObject* numberLayer = nullptr;  // full-canvas parent of the damage numbers
    std::array<Text*, kNumbers> numbers{};
    struct SkillLook {
        Image* face = nullptr;
        Image* icon = nullptr;
        std::function<bool()> usable;
    };
    std::vector<SkillLook> skillLooks;
    std::vector<Image*> playLooks;  // the move and pause buttons: lit only while a battle is played
    // Authored colours, set by the builder: the hero's bar, and the damage numbers of a hit on a
    // monster, of a critical hit, of a hit on an ally.
    Color heroBarColor{0.2f, 0.85f, 0.6f, 1};
    Color numberColor{1, 1, 1, 1}, criticalNumberColor{1, 0.86f, 0.2f, 1}, allyHurtNumberColor{1, 0.78f, 0.74f, 1};

    ~BattleHud_Script() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The canvas point over a world point, through the battle camera.
    Vector2 WorldToCanvas(Vector3 world) const;
    // The downward depth offset a fighter of this object id stands at (a view only).
    static float DepthOffsetOf(std::uint32_t objectId);
    // Called for every hit (see Character_Script::damageHook).
    void OnHit(Character_Script& target, float damage, bool critical);

private:
    struct Number {
        Vector3 at;
        float age = -1;  // < 0: free
        bool critical = false;
    };
    struct Flash {
        SpriteRenderer* renderer = nullptr;
        const SpriteRenderer* body = nullptr;
        float left = 0;
    };
    void UpdateNumbers(float dt);
    void UpdateFlashes(float dt);
    void UpdateSkillLooks(bool usable);
    void UpdateHeroBar();
    // Each fighter's "Pivot", found again only when some object's children or names changed.
    struct SidePivots {
        const SceneObject* side = nullptr;
        std::uint64_t hierarchyChanges = 0;
        std::vector<SceneObject*> pivots;  // by child index
        std::vector<float> depths;         // DepthOffsetOf each child's id (an id never changes)
    };
    void SpreadInDepth(SceneObject* side, SidePivots& found);
    std::array<SidePivots, 2> sidePivots_{};
    std::array<Number, kNumbers> live_{};
    std::array<Flash, kFlashes> flashes_{};
    int nextNumber_ = 0;
    int stageKey_ = -1;  // the battle and language the stage panel was last written for
    float clock_ = 0;
};
