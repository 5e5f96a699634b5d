// Audio players behind one interface: the game asks a player to play a clip (by name, looped or
// not, at a volume) or to play a one-shot over whatever it plays. The back end behind it is
// headless (records every request, for tests) or SDL_mixer (real sound).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/behaviour.h"

// What the back end is asked to do; the headless back end keeps these in order.
struct AudioRequest {
    enum class Kind { Play, Stop, OneShot, Volume } kind;
    int player;          // the player's id
    std::string clip;
    float volume;
    bool loop;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void Apply(const AudioRequest& request) = 0;
    virtual bool IsPlaying(int player) const = 0;
};

class AudioPlayer : public Cloneable<AudioPlayer> {
public:
    std::string clip;
    bool loop = false;
    float volume = 1;

    void Play();
    void Stop();
    void PlayOneShot(const std::string& oneShotClip, float volumeScale = 1);
    void SetVolume(float v);
    bool isPlaying() const;
    int id() const { return id_; }

    static void SetBackend(AudioBackend* backend);  // null: requests are dropped
    static AudioBackend* Backend();

private:
    int id_ = NextId();
    static int NextId();
};

// Records requests and models playback time (a clip of known length stops by itself).
class HeadlessAudio : public AudioBackend {
public:
    void Apply(const AudioRequest& request) override;
    bool IsPlaying(int player) const override;
    const std::vector<AudioRequest>& requests() const { return requests_; }
    void Clear() { requests_.clear(); }

private:
    std::vector<AudioRequest> requests_;
    std::vector<int> playing_;
};
