// LIMITATIONS: see sdl_audio.h.
// DEPENDENCIES: SDL2, SDL2_mixer.
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/log.h"

#ifdef COOPRAID_SOUNDS_DIR
// Plays named WAV clips for numbered players through SDL_mixer, or keeps only their timing when no
// device opens. Requests arrive in Apply, which finds the player's voice, loads the clip through
// Find and takes mixer channels from a shared free list. With a device, a channel is in that list,
// held by one voice or held by one one-shot, and Sweep, Stop and Release hand channels back. When
// muted, no channels are used and end times stand in for them, so IsPlaying can answer either way.
static const char* const kSoundsDir = COOPRAID_SOUNDS_DIR;
#else
static const char* const kSoundsDir = "";
#endif

namespace {
// Maps 0..1 to the mixer's 0..128, clamping first: 0.5 gives 64, and 1.7 gives 128.
int MixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME)); }

// Bytes divided by frame size, then by rate: 176400 bytes of 16-bit stereo at 44100 Hz are 4 bytes
// a frame, so 1 second. A zero rate or frame size gives 0 instead of dividing by zero.
float Seconds(Uint32 bytes, int freq, Uint16 format, int channels) {
    int frame = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    return freq > 0 && frame > 0 ? static_cast<float>(bytes) / static_cast<float>(frame) / static_cast<float>(freq) : 0.f;
}
}  // namespace

namespace {
// ALSA's library writes its own lines to stderr while SDL probes for a card; the game says what
// matters in one line of its own.
class QuietStderr {
public:
    QuietStderr() {
        // Flushed first, so text already buffered still reaches the real stderr.
        std::fflush(stderr);
        saved_ = dup(2);
        int null = open("/dev/null", O_WRONLY);
        // Redirects only if the old descriptor was saved, since otherwise it could not be put
        // back. This affects the whole process, so other threads' stderr output is lost too while
        // the object lives.
        if (saved_ >= 0 && null >= 0) dup2(null, 2);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        // Sends anything buffered meanwhile to /dev/null before the real stderr returns.
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, 2);
            close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};
}  // namespace

SdlMixerAudio::SdlMixerAudio(std::string soundsDir) : dir_(soundsDir.empty() ? kSoundsDir : std::move(soundsDir)) {
    std::string why;
    {
        // The inner scope ends before the warning is logged, so stderr is back by then.
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            why = SDL_GetError();
        } else {
            // Remembered apart from muted_: the subsystem can start and the mixer still fail to
            // open, and the destructor must then quit the subsystem.
            subsystem_ = true;
            if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) why = Mix_GetError();
        }
    }
    if (!why.empty()) {
        muted_ = true;
        LogWarning("audio: no sound device (" + why + "); playing muted");
        return;
    }
    channels_ = Mix_AllocateChannels(32);
    // Pushed from high to low, so that taking from the back hands out channel 0 first.
    for (int c = channels_ - 1; c >= 0; --c) freeChannels_.push_back(c);
}

SdlMixerAudio::~SdlMixerAudio() {
    // Playback stops before the chunks are freed, as the mixer would otherwise still be reading
    // them. The device is closed after that.
    if (!muted_) Mix_HaltChannel(-1);
    for (auto& [name, clip] : clips_)
        if (clip.chunk) Mix_FreeChunk(clip.chunk);
    if (!muted_) Mix_CloseAudio();
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

double SdlMixerAudio::Now() const { return static_cast<double>(SDL_GetTicks64()) / 1000.0; }

// Loads a clip on first use and caches the result, including a failure, so a missing file is not
// looked for again. Returned pointers stay valid as the map grows, because unordered_map does not
// move its elements.
const SdlMixerAudio::Clip* SdlMixerAudio::Find(std::string_view name) {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second.chunk || it->second.seconds > 0 ? &it->second : nullptr;
    Clip& c = clips_[std::string(name)];
    std::string path = dir_ + "/" + std::string(name) + ".wav";
    if (!muted_) {
        c.chunk = Mix_LoadWAV(path.c_str());
        if (c.chunk) {
            int freq = 0, channels = 0;
            Uint16 format = 0;
            // Mix_LoadWAV converts to the device's format, so the length is worked out from the
            // opened device's values and not the file's.
            Mix_QuerySpec(&freq, &format, &channels);
            c.seconds = Seconds(c.chunk->alen, freq, format, channels);
        }
    } else {
        SDL_AudioSpec wavFormat;
        Uint8* buf = nullptr;
        Uint32 len = 0;
        // Without a mixer the file is decoded only to measure it, and the samples are freed at
        // once.
        if (SDL_LoadWAV(path.c_str(), &wavFormat, &buf, &len)) {
            c.seconds = Seconds(len, wavFormat.freq, wavFormat.format, wavFormat.channels);
            SDL_FreeWAV(buf);
        }
    }
    return c.chunk || c.seconds > 0 ? &c : nullptr;
}

bool SdlMixerAudio::LoadClip(const std::string& name) { return Find(name) != nullptr; }

// Does not load anything: a clip not yet used or loaded gives 0.
float SdlMixerAudio::ClipLength(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? 0.f : it->second.seconds;
}

// Tries the free list, then collects finished one-shots from all voices, then doubles the mixer's
// channels: 32 become 64, and channel 32 is handed out next. Returns -1 if that adds none. Apply
// holds a Voice reference across this call, which stays valid because voices_ itself is not
// changed.
int SdlMixerAudio::TakeChannel() {
    if (freeChannels_.empty()) {
        for (auto& [id, v] : voices_) Sweep(v);
    }
    if (freeChannels_.empty()) {
        int before = channels_;
        channels_ = Mix_AllocateChannels(channels_ * 2);
        for (int c = channels_ - 1; c >= before; --c) freeChannels_.push_back(c);
    }
    if (freeChannels_.empty()) return -1;
    int c = freeChannels_.back();
    freeChannels_.pop_back();
    return c;
}

// Finished one-shots give their channels back.
void SdlMixerAudio::Sweep(Voice& v) {
    // Covers one-shots only. A voice's own channel stays with it after its clip ends, until
    // Release.
    double now = Now();
    std::erase_if(v.oneShots, [&](const OneShot& s) {
        bool done = muted_ ? (s.endS >= 0 && now >= s.endS) : !Mix_Playing(s.channel);
        if (done && !muted_) freeChannels_.push_back(s.channel);
        return done;
    });
}

void SdlMixerAudio::Apply(const AudioRequest& r) {
    // Creates the voice on a player's first request.
    Voice& v = voices_[r.player];
    Sweep(v);
    switch (r.kind) {
        case AudioRequest::Kind::Play: {
            const Clip* clip = Find(r.clip);
            v.volume = r.volume;
            if (!clip) {
                v.playing = false;
                if (!muted_ && v.channel >= 0) Mix_HaltChannel(v.channel);
                break;
            }
            if (muted_) {
                v.playing = true;
                // -1 marks a loop, which IsPlaying treats as playing until Stop.
                v.endS = r.loop ? -1 : Now() + clip->seconds;
                break;
            }
            // The channel is taken once and reused, so a new Play replaces this player's previous
            // clip but leaves its one-shots sounding.
            if (v.channel < 0) v.channel = TakeChannel();
            if (v.channel < 0) break;
            Mix_Volume(v.channel, MixVolume(v.volume));
            Mix_PlayChannel(v.channel, clip->chunk, r.loop ? -1 : 0);
            break;
        }
        case AudioRequest::Kind::Stop:
            v.playing = false;
            if (!muted_) {
                if (v.channel >= 0) Mix_HaltChannel(v.channel);
                for (const OneShot& s : v.oneShots) {
                    Mix_HaltChannel(s.channel);
                    freeChannels_.push_back(s.channel);
                }
            }
            // Needed after handing the channels back: entries left here would be swept later and
            // put the same channels in the free list twice.
            v.oneShots.clear();
            break;
        case AudioRequest::Kind::OneShot: {
            const Clip* clip = Find(r.clip);
            if (!clip) break;
            if (muted_) {
                v.oneShots.push_back({-1, r.volume, Now() + clip->seconds});
                break;
            }
            int c = TakeChannel();
            if (c < 0) break;
            // The voice's volume times the shot's own: 0.5 and 0.5 give 0.25, or 32 for the mixer.
            // The shot's part is stored as its scale, so a later Volume request can work out the
            // product again.
            Mix_Volume(c, MixVolume(v.volume * r.volume));
            Mix_PlayChannel(c, clip->chunk, 0);
            v.oneShots.push_back({c, r.volume, 0});
            break;
        }
        case AudioRequest::Kind::Volume:
            v.volume = r.volume;
            if (!muted_) {
                if (v.channel >= 0) Mix_Volume(v.channel, MixVolume(v.volume));
                for (const OneShot& s : v.oneShots) Mix_Volume(s.channel, MixVolume(v.volume * s.scale));
            }
            break;
    }
}

// Changes nothing, so finished one-shots may still be listed and each is checked. Their channels
// are not reused before a sweep, so a playing channel here is truly this player's sound.
bool SdlMixerAudio::IsPlaying(int player) const {
    auto it = voices_.find(player);
    if (it == voices_.end()) return false;
    const Voice& v = it->second;
    if (muted_) {
        double now = Now();
        if (v.playing && (v.endS < 0 || now < v.endS)) return true;
        return std::any_of(v.oneShots.begin(), v.oneShots.end(), [now](const OneShot& s) { return now < s.endS; });
    }
    if (v.channel >= 0 && Mix_Playing(v.channel)) return true;
    return std::any_of(v.oneShots.begin(), v.oneShots.end(), [](const OneShot& s) { return Mix_Playing(s.channel) != 0; });
}

// Unlike Stop, this also gives up the voice's own channel and forgets its volume. Channels are
// halted before they return to the list, and an unknown player is ignored.
void SdlMixerAudio::Release(int player) {
    auto it = voices_.find(player);
    if (it == voices_.end()) return;
    if (!muted_) {
        if (it->second.channel >= 0) {
            Mix_HaltChannel(it->second.channel);
            freeChannels_.push_back(it->second.channel);
        }
        for (const OneShot& s : it->second.oneShots) {
            Mix_HaltChannel(s.channel);
            freeChannels_.push_back(s.channel);
        }
    }
    voices_.erase(it);
}
