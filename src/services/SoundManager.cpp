/*
 * Plays music and effects by clip name on players it creates as child objects. A name is first
 * resolved through the sound library; music then alternates between two looping players, while
 * effects take the next player of a ring. Anything that lasts, such as a fade, a delayed stop or a
 * repeat, runs as a routine that steps once a frame or waits out a delay. The two indices are
 * shared state: they tell those routines which player is current, so they are moved before a
 * routine is started.
 */
#include "services/SoundManager.h"

#include <algorithm>
#include <cmath>

#include "platform/audio.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/time.h"
#include "services/SoundLibrary.h"

SoundManager* SoundManager::Instance = nullptr;

SoundManager::~SoundManager() {
    // Destroying an older manager must not clear the pointer to a newer one that has since taken
    // over.
    if (Instance == this) Instance = nullptr;
}

void SoundManager::Awake() {
    Instance = this;
    // Leaving here also skips the library lookup and keeps both indices; FindClip fetches the
    // library later if it is still null.
    if (!musicSources.empty()) return;  // a copy of a built manager keeps its own players
    for (int i = 1; i <= kMusicSources; ++i) {
        AudioPlayer* p = gameObject()->CreateChild("Music source_" + std::to_string(i))->AddComponent<AudioPlayer>();
        p->loop = true;
        musicSources.push_back(p);
    }
    for (int i = 1; i <= kFxSources; ++i) {
        AudioPlayer* p = gameObject()->CreateChild("FX source_" + std::to_string(i))->AddComponent<AudioPlayer>();
        p->loop = false;
        fxSources.push_back(p);
    }
    activeMusicIndex = 0;
    currentFXIndex = 0;
    soundLibrary = gameObject()->GetComponent<SoundLibrary>();
}

const std::string* SoundManager::FindClip(const std::string& name) {
    if (!soundLibrary) soundLibrary = gameObject()->GetComponent<SoundLibrary>();
    if (!soundLibrary) {
        LogBug("사운드 라이브러리가 없습니다 : " + name);
        return nullptr;
    }
    return soundLibrary->GetClipFromName(name);
}

bool SoundManager::HasMusicSources() const {
    if (musicSources.size() == static_cast<std::size_t>(kMusicSources)) return true;
    LogBug("음악 플레이어가 없습니다");
    return false;
}

AudioPlayer* SoundManager::PlayOnNextFx(const std::string& clip, float volume) {
    if (fxSources.empty()) {
        LogBug("효과음 플레이어가 없습니다 : " + clip);
        return nullptr;
    }
    // The index moves before playing, so the first sound after Awake uses index 1 and index 9 is
    // followed by 0. A player still busy when its turn comes is used again all the same.
    currentFXIndex = (currentFXIndex + 1) % static_cast<int>(fxSources.size());
    AudioPlayer* fx = fxSources[static_cast<std::size_t>(currentFXIndex)];
    // Recorded so that PlayMusicOnce can ask for the length of the clip just started.
    fx->clip = clip;
    fx->PlayOneShot(clip, volume);
    return fx;
}

void SoundManager::PlayMusic(const std::string& _musicName, float _fadeDuration) {
    const std::string* clip = FindClip(_musicName);
    if (!clip || !HasMusicSources()) return;
    StopRoutine("MusicRestartCo");  // the new music takes over from a pending one-shot's restart
    // Flips between 0 and 1. It comes after the checks, so an unknown name leaves the current
    // music as it is, and before the fade starts, because the fade reads the index to tell the new
    // player from the old.
    activeMusicIndex = 1 - activeMusicIndex;
    AudioPlayer* next = musicSources[static_cast<std::size_t>(activeMusicIndex)];
    next->clip = *clip;
    next->Play();
    // Two fades running together would both set the volumes each frame and pull them against each
    // other.
    StopRoutine("AnimateMusicCrossFadeCo");
    // No fade time: hand over at once (a zero duration in a paused frame would divide 0 by 0).
    if (!(_fadeDuration > 0)) {
        musicSources[static_cast<std::size_t>(1 - activeMusicIndex)]->SetVolume(0);
        next->SetVolume(1);
        return;
    }
    StartRoutine("AnimateMusicCrossFadeCo", AnimateMusicCrossFadeCo(_fadeDuration));
}

// Both players are picked once at the start. With a 2 second fade and frames of 0.5 seconds, p
// runs 0.25, 0.5, 0.75, 1 while the old player falls 0.75, 0.5, 0.25, 0. The volumes are set
// before the end test, so a long last frame still finishes at exactly 0 and 1.
Routine SoundManager::AnimateMusicCrossFadeCo(float _fadeDuration) {
    AudioPlayer* next = musicSources[static_cast<std::size_t>(activeMusicIndex)];
    AudioPlayer* previous = musicSources[static_cast<std::size_t>(1 - activeMusicIndex)];
    float p = 0;
    for (;;) {
        p += Time::deltaTime() / _fadeDuration;
        previous->SetVolume(std::clamp(1 - p, 0.f, 1.f));
        next->SetVolume(std::clamp(p, 0.f, 1.f));
        if (p >= 1) co_return;
        co_await NextFrame();
    }
}

void SoundManager::PlaySound(const std::string& _soundName, float _volume) {
    const std::string* clip = FindClip(_soundName);
    if (!clip) return;
    PlayOnNextFx(*clip, _volume);
}

void SoundManager::PlayMusicOnce(const std::string& _soundName, float _volume) {
    // An unknown name leaves the music alone rather than silencing it for a stale clip's length.
    const std::string* clip = FindClip(_soundName);
    // Everything that could prevent the one-shot is tested before the music is stopped, since only
    // the routine started below brings the music back.
    if (!clip || !HasMusicSources() || fxSources.empty()) return;
    musicSources[static_cast<std::size_t>(activeMusicIndex)]->Stop();
    AudioPlayer* fx = PlayOnNextFx(*clip, _volume);
    StopRoutine("MusicRestartCo");  // only the latest one-shot hands back to the music
    StartRoutine("MusicRestartCo", MusicRestartCo(AudioPlayer::ClipLength(fx->clip)));
}

Routine SoundManager::MusicRestartCo(float _delay) {
    co_await WaitSeconds(_delay);
    // The index is read after the wait, so the player that is active at that moment is the one
    // restarted.
    musicSources[static_cast<std::size_t>(activeMusicIndex)]->Play();
}

void SoundManager::PlaySoundLimitTime(const std::string& _soundName, float _limitTime, float _volume) {
    const std::string* clip = FindClip(_soundName);
    if (!clip) return;
    if (!PlayOnNextFx(*clip, _volume)) return;
    // PlayOnNextFx has just moved currentFXIndex to the player in use; the routine takes the
    // number by value, so later sounds do not redirect it.
    StartRoutine("StopAfterDelayCo", StopAfterDelayCo(currentFXIndex, _limitTime));
}

Routine SoundManager::StopAfterDelayCo(int _fxIndex, float _delay) {
    AudioPlayer* fx = fxSources[static_cast<std::size_t>(_fxIndex)];
    std::uint32_t play = fx->playCount();
    co_await WaitSeconds(_delay);
    // Once the ring has come round, the player sounds something newer that is not ours to cut.
    if (fx->playCount() == play) fx->Stop();
}

void SoundManager::PlaySoundRepeat(const std::string& _soundName, float _repeatTime, float _term, float _volume) {
    StartRoutine("RepeatSoundCo", RepeatSoundCo(_soundName, _repeatTime, _term, _volume));
}

// The name is taken by value because the routine outlives the call that started it, and a
// reference could dangle. With a repeat time of 3, a term of 1 and frames of 0.5 seconds, the clip
// plays at 1, 2 and 3 seconds; a repeat time of zero or less plays nothing.
Routine SoundManager::RepeatSoundCo(std::string _soundName, float _repeatTime, float _term, float _volume) {
    float delay = 0;
    while (_repeatTime > 0) {
        float dt = Time::deltaTime();
        delay += dt;
        _repeatTime -= dt;
        if (delay >= _term) {
            PlaySound(_soundName, _volume);
            delay = 0;
        }
        co_await NextFrame();
    }
}

// Points a cloned manager at its own library and players rather than those of the original, which
// is what lets Awake skip creating them.
void SoundManager::RemapReferences(const CloneMap& map) {
    map.Remap(soundLibrary);
    for (AudioPlayer*& p : fxSources) map.Remap(p);
    for (AudioPlayer*& p : musicSources) map.Remap(p);
}
