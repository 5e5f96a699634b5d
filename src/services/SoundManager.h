// The name-based sound player: music cross-faded between two players, one-shot music that hands
// back to the music afterwards, and effects by clip name on a ring of ten players, optionally cut
// after a time or repeated at a fixed term. Nothing of the game calls it; authored events do.
// Build its object inactive with a SoundLibrary beside it, fill the library, then activate it.
#pragma once
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/routine.h"

class AudioPlayer;
class SoundLibrary;

class SoundManager : public Cloneable<SoundManager> {
public:
    static SoundManager* Instance;
    static constexpr int kMusicSources = 2;
    static constexpr int kFxSources = 10;

    SoundLibrary* soundLibrary = nullptr;  // the library on the same object
    std::vector<AudioPlayer*> fxSources;
    std::vector<AudioPlayer*> musicSources;
    int activeMusicIndex = 0;
    int currentFXIndex = 0;

    ~SoundManager() override;
    void Awake() override;

    // Starts the music on the other music player and cross-fades to it over the duration.
    void PlayMusic(const std::string& _musicName, float _fadeDuration);
    void PlaySound(const std::string& _soundName, float _volume = 1);
    // Stops the music, plays the clip once, and restarts the music when the clip has ended.
    void PlayMusicOnce(const std::string& _soundName, float _volume = 1);
    void PlaySoundLimitTime(const std::string& _soundName, float _limitTime, float _volume = 1);
    // Plays the clip every `_term` seconds for `_repeatTime` seconds, the first after one term.
    void PlaySoundRepeat(const std::string& _soundName, float _repeatTime, float _term, float _volume = 1);

    void RemapReferences(const CloneMap& map) override;

private:
    const std::string* FindClip(const std::string& name);
    bool HasMusicSources() const;
    AudioPlayer* PlayOnNextFx(const std::string& clip, float volume);
    Routine AnimateMusicCrossFadeCo(float _fadeDuration);
    Routine MusicRestartCo(float _delay);
    Routine StopAfterDelayCo(int _fxIndex, float _delay);
    Routine RepeatSoundCo(std::string _soundName, float _repeatTime, float _term, float _volume);
};
