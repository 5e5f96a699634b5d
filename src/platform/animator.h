// Animators play authored controllers: states with clips, transitions on bool parameters and at
// the end of a clip, and events at chosen clip times. A clip moves, turns, scales, recolours or
// re-sprites named children ("Pivot/Image"); an event calls OnAnimationEvent on every behaviour
// of the animator's object. Animators advance after the routine phase by frame time x speed, so
// they freeze at time scale 0. Controllers and clips are immutable and shared by every animator
// of a kind; each animator keeps its own state, parameters and resolved children, so a frame
// allocates nothing. Transition order and event rules: content/animators/README.md.
#pragma once
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/math.h"

enum class AnimatedProperty : std::uint8_t {
    PositionX, PositionY, PositionZ,  // local position
    EulerX, EulerY, EulerZ,           // local Euler angles, degrees
    ScaleX, ScaleY, ScaleZ,           // local scale
    ColorR, ColorG, ColorB, ColorA,   // sprite renderer colour
    Sprite,                           // sprite renderer picture (held until the next key)
};

struct AnimationClip {
    struct Key {
        float time, value;
    };
    struct SpriteKey {
        float time;
        std::string sprite;
    };
    struct Track {
        int path = 0;  // index into paths
        AnimatedProperty property = AnimatedProperty::PositionX;
        // Transform properties only: the keys are added to (position, angles) or multiply
        // (scale) the value the target had when the animator bound it.
        bool offset = false;
        std::vector<Key> keys;          // by time; linear between keys
        std::vector<SpriteKey> sprites; // Sprite tracks
        float Sample(float t) const;
        // The same value; `cursor` remembers the key found last time, so a playhead that stays
        // between the same two keys (or moves on by one) is answered without a search.
        float Sample(float t, std::uint16_t& cursor) const;
        const std::string& SpriteAt(float t) const;

    private:
        std::size_t KeyAfter(float t) const;  // the first key later than t
    };
    struct Event {
        float time;
        std::string name;
    };

    std::string name;
    float length = 1;  // seconds at speed 1
    bool loop = false;
    std::vector<std::string> paths;  // children relative to the animated object, "" = itself
    std::vector<Track> tracks;
    std::vector<Event> events;       // by time; equal times keep their authored order

    const Event* FindEvent(std::string_view eventName) const;
};

// Inline into the animators' frame loop; only a missed cursor pays a call.
[[gnu::always_inline]] inline float AnimationClip::Track::Sample(float t, std::uint16_t& cursor) const {
    const std::size_t n = keys.size();
    if (n == 0) return 0;
    const Key* k = keys.data();
    if (t <= k[0].time) return k[0].value;
    if (t >= k[n - 1].time) return k[n - 1].value;
    // The key after t is the first later than t: the remembered one when the key before it is
    // not (keys never decrease), or the next one; else a search.
    std::size_t i = cursor;
    if (!(i > 0 && i < n && k[i - 1].time <= t && t < k[i].time)) {
        ++i;
        if (!(i > 0 && i < n && k[i - 1].time <= t && t < k[i].time)) i = KeyAfter(t);
        if (i <= std::numeric_limits<std::uint16_t>::max()) cursor = static_cast<std::uint16_t>(i);
    }
    const Key& b = k[i];
    const Key& a = k[i - 1];
    float span = b.time - a.time;
    if (span <= 0) return b.value;
    return a.value + (b.value - a.value) * ((t - a.time) / span);
}

struct AnimatorController {
    struct Condition {
        int parameter;
        bool value;
    };
    struct Transition {
        int to = 0;
        bool atEnd = false;  // also needs the state's once clip to have reached its end
        std::vector<Condition> conditions;  // all must hold
    };
    struct State {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;
        std::vector<Transition> transitions;  // tried in authored order
        std::vector<int> targetOfPath;        // clip path -> index into targets
    };

    std::string name;
    std::vector<std::string> parameters;
    std::vector<bool> parameterDefaults;
    std::vector<State> states;
    std::vector<Transition> anyState;  // tried before the current state's own
    int defaultState = 0;
    std::vector<std::string> targets;  // every path any state's clip animates
    // The attack clip that Retimed() fits to a kind's figures.
    int attackState = -1;
    std::string hitEvent;

    int FindState(std::string_view stateName) const;
    int FindParameter(std::string_view parameterName) const;
    // A copy whose attack clip lasts clipLength with the hit event at hitTime; keys and events
    // before the hit stretch onto [0, hitTime], the rest onto [hitTime, clipLength], so the
    // lunge still lands on the hit. Null without an attack clip or with figures out of range.
    std::shared_ptr<const AnimatorController> Retimed(float clipLength, float hitTime) const;
};

class AnimationSystem;

class Animator : public Cloneable<Animator> {
public:
    bool UsesFrameHooks() const override { return false; }
    std::shared_ptr<const AnimatorController> controller;
    float speed = 1;  // a speed of 0 or below holds the animator still

    Animator();
    Animator(const Animator& other);  // authored fields only; the copy has its own runtime state
    ~Animator() override;

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    // Jumps to a state at a normalised time (0 = its start). Without a time, a state that is
    // already playing goes on where it is (the hero's walk asks for "Move" every frame) and any
    // other starts from its beginning.
    static constexpr float kGoOn = -std::numeric_limits<float>::infinity();
    void Play(std::string_view stateName, float normalizedTime = kGoOn);
    const std::string& currentStateName() const;  // layer 0
    bool IsInState(std::string_view name) const { return currentStateName() == name; }
    // Passes of a looping clip count in the integer part; a once clip stops at 1.
    float normalizedTime() const;

    void OnEnable() override;   // (re)starts at the default state with the default parameters
    void OnDisable() override;  // puts what the current clip moved back to rest

    // Advanced by the animation system; public for tests that step one animator by hand.
    void Advance(float dt);
    // Resolves the animated children again (the system does it when one of them is retired).
    void Rebind();

private:
    friend class AnimationSystem;
    struct Runtime;
    // The system's pass: an animator is in its list only while enabled on an active object (it
    // leaves as it is disabled), so the object need not be read.
    void AdvanceLive(float dt);
    void PrefetchState() const;
    void PrefetchTargets() const;
    void PrefetchChildren() const;
    void Reset();
    bool Bound() const;
    // The runtime, first set up for a controller assigned since the last use.
    Runtime& Live() const;
    void Enter(int state, float time);
    bool TryTransitions();
    std::unique_ptr<Runtime> runtime_;
};

// Named clips played directly, for widgets (the opening, the lobby, cards).
class AnimationPlayer : public Cloneable<AnimationPlayer> {
public:
    bool UsesFrameHooks() const override { return false; }
    std::unordered_map<std::string, std::shared_ptr<const AnimationClip>> clips;

    AnimationPlayer();
    AnimationPlayer(const AnimationPlayer& other);
    ~AnimationPlayer() override;

    // startTime is in seconds; a negative speed plays backwards (a once clip then stops at 0).
    void Play(std::string_view clipName, float startTime = 0, float speed = 1);
    void Stop();
    bool isPlaying() const;
    const std::string& currentClipName() const;
    float time() const;
    void SetTime(float seconds);  // jumps within the current clip
    float speed() const;
    void SetSpeed(float speed);

    void OnEnable() override;
    void OnDisable() override;  // stops
    void Advance(float dt);
    void Rebind();

private:
    friend class AnimationSystem;
    struct Runtime;
    std::unique_ptr<Runtime> runtime_;
};

// Advances every enabled animator, then every animation player, in the order they were
// enabled; found with Engine::FindSystem<AnimationSystem>() and created on first use by Of().
class AnimationSystem : public EngineSystem {
public:
    static AnimationSystem& Of(Engine& engine);
    void AnimationUpdate(float dt) override;
    void OnObjectRetired(SceneObject* root) override;
    int animatorCount() const;

private:
    friend class Animator;
    friend class AnimationPlayer;
    // Each runtime keeps its slot in the list: taking one out leaves a hole, closed up after a
    // pass once holes are many, so removal costs the same with ten animators or ten thousand.
    void Add(Animator* a);
    void Add(AnimationPlayer* p);
    void Remove(Animator* a);
    void Remove(AnimationPlayer* p);
    void Compact();

    std::vector<Animator*> animators_;
    std::vector<AnimationPlayer*> players_;
    int holes_ = 0;
};

// Loads controllers and clips from content/animators/*.json once; keyed by file stem.
class AnimatorLibrary {
public:
    // On a bad file: false and one line naming the file and the field.
    bool Load(const std::string& directory, std::string& error);
    std::shared_ptr<const AnimatorController> Controller(std::string_view name) const;
    // The controller fitted to a kind's attack clip (cached: kinds with equal figures share it).
    std::shared_ptr<const AnimatorController> Controller(std::string_view name, float attackClipLength,
                                                         float attackHitTime) const;
    // "<file stem>/<clip>".
    std::shared_ptr<const AnimationClip> Clip(std::string_view name) const;
    // Every clip of one file by clip name, ready for AnimationPlayer::clips.
    std::unordered_map<std::string, std::shared_ptr<const AnimationClip>> Clips(std::string_view stem) const;
    // The controller a character kind uses (kinds.json): family "units", "monsters", "hero" or
    // "house"; id picks a per-kind entry before the family's default. Empty when none.
    std::string_view ControllerNameForKind(std::string_view family, int id = -1) const;

private:
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers_;
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips_;
    // family -> (id or -1 for the default) -> controller name
    std::map<std::string, std::map<int, std::string>, std::less<>> kinds_;
    mutable std::map<std::tuple<std::string, float, float>, std::shared_ptr<const AnimatorController>> fitted_;
};
