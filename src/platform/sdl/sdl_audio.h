// LIMITATIONS: clips are WAV files "<clip>.wav" in one folder, decoded whole into memory on first
//   use; one mixer channel per player plus one per sounding one-shot; no streaming, no pitch.
//   Without a sound device (no card, or SDL picking ALSA on a server) it plays muted after one
//   warning line, and still models how long clips play from their WAV headers, so the game
//   behaves the same.
// DEPENDENCIES: SDL2 (audio), SDL2_mixer; this header includes no SDL.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio.h"

struct Mix_Chunk;

class SdlMixerAudio : public AudioBackend {
public:
    // Opens the default device; `soundsDir` "" = the folder the build generated.
    explicit SdlMixerAudio(std::string soundsDir = "");
    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    bool muted() const { return muted_; }

    bool LoadClip(const std::string& name) override;
    float ClipLength(const std::string& name) const override;
    void Apply(const AudioRequest& request) override;
    bool IsPlaying(int player) const override;
    void Release(int player) override;

private:
    struct Clip {
        Mix_Chunk* chunk = nullptr;
        float seconds = 0;
    };
    struct OneShot {
        int channel;
        float scale;
        double endS;  // muted model
    };
    struct Voice {
        int channel = -1;
        float volume = 1;
        bool playing = false;  // muted model
        double endS = -1;      // muted model; -1 = until stopped
        std::vector<OneShot> oneShots;
    };
    const Clip* Find(std::string_view name);
    int TakeChannel();
    void Sweep(Voice& v);
    double Now() const;

    std::string dir_;
    bool muted_ = false;
    bool subsystem_ = false;
    std::unordered_map<std::string, Clip, ClipNameHash, std::equal_to<>> clips_;
    std::unordered_map<int, Voice> voices_;
    std::vector<int> freeChannels_;
    int channels_ = 0;
};
