// Animators play authored controllers: states with clips, transitions on bool parameters and at
// the end of a clip, and events at chosen clip times. A clip moves, turns, scales, recolours or
// re-sprites named children ("Pivot/Image"); an event calls OnAnimationEvent on every behaviour
// of the animator's object. Animators advance after the routine phase by frame time x speed, so
// they freeze at time scale 0.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/math.h"

struct AnimatorController;  // authored data, shared by every animator of a kind
struct AnimationClip;

class Animator : public Cloneable<Animator> {
public:
    std::shared_ptr<const AnimatorController> controller;
    float speed = 1;

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    // Jumps to a state at a normalised time (0 = its start).
    void Play(std::string_view stateName, float normalizedTime = 0);
    const std::string& currentStateName() const;  // layer 0
    bool IsInState(std::string_view name) const { return currentStateName() == name; }
    float normalizedTime() const;

    void OnEnable() override;   // (re)starts at the default state
    void OnDisable() override;

    // Advanced by the animation system; public for tests that step one animator by hand.
    void Advance(float dt);

private:
    struct Runtime;
    std::shared_ptr<Runtime> runtime_;  // per animator; not shared by copies (see Clone)
};

// Named clips played directly, for widgets (the opening, the lobby, cards).
class AnimationPlayer : public Cloneable<AnimationPlayer> {
public:
    std::unordered_map<std::string, std::shared_ptr<const AnimationClip>> clips;
    void Play(std::string_view clipName, float startTime = 0, float speed = 1);
    void Stop();
    bool isPlaying() const;
    void Advance(float dt);

private:
    struct Runtime;
    std::shared_ptr<Runtime> runtime_;
};

// Loads controllers and clips from content/animators/*.json once; keyed by file stem.
class AnimatorLibrary {
public:
    // On a bad file: false and one line naming the file and the field.
    bool Load(const std::string& directory, std::string& error);
    std::shared_ptr<const AnimatorController> Controller(std::string_view name) const;
    std::shared_ptr<const AnimationClip> Clip(std::string_view name) const;
};
