// Audio players behind one interface: the game asks a player to play a clip (by name, looped or
// not, at a volume), to play a one-shot over whatever it plays, to change its volume or to stop.
// Each player is one channel of the back end. The back end is chosen at start: HeadlessAudio
// (records every request, models how long clips play; tests and `sim`) or SDL_mixer (real sound).
// With no back end installed every request is dropped and nothing counts as playing.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/behaviour.h"
#include "platform/engine.h"

// A clip name kept for the whole run, so a request can name its clip without building a string:
// equal names give the same characters at the same address.
std::string_view ClipNameOf(std::string_view name);

// Finds a std::string key by a view without building one.
struct ClipNameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// What a player asks of the back end; the headless back end keeps the latest in order.
struct AudioRequest {
    enum class Kind { Play, Stop, OneShot, Volume } kind;
    int player;              // the player's id
    std::string_view clip;   // (from ClipNameOf) Play, OneShot: the clip started; Stop, Volume: the player's clip
    float volume;        // Play, Volume: the player's volume; OneShot: the scale on top of it
    bool loop;           // Play: whether the clip loops
    std::int64_t frame;  // the frame the request was made in
};

const char* ToName(AudioRequest::Kind kind);
std::string ToString(const AudioRequest& request);  // "Play p3 BGM_Lobby loop vol 1.00 @f12"

// What a real mixer needs: clips loaded by name, one channel per player, volume per channel,
// one-shots layered over a channel (they end with it on Stop), the playing state of a channel.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Makes the clip ready; false when there is no clip of that name.
    virtual bool LoadClip(const std::string& name) = 0;
    // Seconds the clip lasts; 0 when unknown.
    virtual float ClipLength(const std::string& name) const = 0;
    virtual void Apply(const AudioRequest& request) = 0;
    // The clip or a one-shot of the player is still sounding.
    virtual bool IsPlaying(int player) const = 0;
    // The player is gone; its channel may be given to another.
    virtual void Release(int /*player*/) {}
};

class AudioPlayer : public Cloneable<AudioPlayer> {
public:
    bool UsesFrameHooks() const override { return false; }
    std::string clip;          // clip name; "" = none
    bool loop = false;
    bool playOnAwake = false;  // authored players that start by themselves

    AudioPlayer() = default;
    AudioPlayer(const AudioPlayer& other);  // a copy is a player of its own
    ~AudioPlayer() override;

    void Awake() override;
    void OnDisable() override;  // a deactivated player falls silent

    // Starts `clip` from its beginning, cutting off what the player was playing.
    void Play();
    void Stop();
    // Plays a clip once on top of whatever the player plays, at volume() * volumeScale.
    void PlayOneShot(const std::string& oneShotClip, float volumeScale = 1);
    float volume() const { return volume_; }
    void SetVolume(float v);  // clamped to 0..1, heard at once
    bool isPlaying() const;
    int id() const { return id_; }
    // Plays started so far (Play and PlayOneShot); tells a delayed stop whether the player has
    // been given something newer in the meantime.
    std::uint32_t playCount() const { return playCount_; }

    static float ClipLength(const std::string& clipName);
    static bool LoadClip(const std::string& clipName);
    static void SetBackend(AudioBackend* backend);  // null: requests are dropped
    static AudioBackend* Backend();

private:
    void Send(AudioRequest::Kind kind, const std::string& clipName, float volume);

    float volume_ = 1;
    std::uint32_t playCount_ = 0;
    int id_ = NextId();
    static int NextId();
};

// Records requests and models playback on the engine's real clock, as a sound card would keep
// playing through a pause: a non-looping clip of known length (SetClipLength) stops by itself
// that long after it started; a clip of unknown length plays until stopped. The record is
// bounded: it holds at least the latest kKeptRequests requests (so a test reads what the last
// frames asked for), and a long run's memory does not grow with its sounds.
class HeadlessAudio : public AudioBackend, public EngineSystem {
public:
    // Makes a back end owned by the engine and installs it; it uninstalls itself when the
    // engine goes.
    static HeadlessAudio* Install(Engine& engine);

    explicit HeadlessAudio(Engine* clock = nullptr) : clock_(clock) {}
    ~HeadlessAudio() override;

    bool LoadClip(const std::string& name) override;
    float ClipLength(const std::string& name) const override;
    void Apply(const AudioRequest& request) override;
    bool IsPlaying(int player) const override;
    void Release(int player) override;

    void SetClipLength(const std::string& name, float seconds);
    // The player's volume as the back end last heard it (1 for a player never heard of).
    float VolumeOf(int player) const;
    static constexpr std::size_t kKeptRequests = 2048;
    // Oldest first; at most 2 x kKeptRequests.
    const std::vector<AudioRequest>& requests() const { return requests_; }
    // Every request since the start or the last Clear, the dropped ones included.
    std::uint64_t requestCount() const { return requestCount_; }
    void Clear() {
        requests_.clear();
        requestCount_ = 0;
    }
    const std::vector<std::string>& loadedClips() const { return loaded_; }

private:
    struct Voice {
        std::string_view clip;
        bool loop = false;
        bool playing = false;
        std::int64_t endUs = -1;  // -1: until stopped
        std::vector<std::int64_t> oneShotEndsUs;  // -1: until stopped
        float volume = 1;
    };
    std::int64_t NowUs() const;
    std::int64_t EndUs(std::string_view clip) const;

    Engine* clock_;
    std::vector<AudioRequest> requests_;
    std::uint64_t requestCount_ = 0;
    std::unordered_map<int, Voice> voices_;
    std::unordered_map<std::string, float, ClipNameHash, std::equal_to<>> lengths_;
    std::vector<std::string> loaded_;
};
