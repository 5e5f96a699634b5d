// The game's music and sound effects by SoundType. One music channel (channel 0 of the music
// players) and a ring of effect channels used in turn, so overlapping effects only cut each other
// off once the ring wraps. Music and effects obey the profile's two switches; with music off the
// clip is still exchanged, so switching it back on plays the music of the current screen.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/Enums.h"
#include "platform/behaviour.h"
#include "platform/routine.h"

class AudioPlayer;

class SoundSystem_Manager : public Cloneable<SoundSystem_Manager> {
public:
    static SoundSystem_Manager* Instance;

    // Authored.
    std::int32_t maxSfxNum = 16;  // effect channels
    std::int32_t maxBgmNum = 1;   // music channels made; only channel 0 plays
    // The clip of each SoundType value, indexed by the value: by default the clip named after it.
    std::vector<std::string> audioClipArr = ClipNamesBySoundType();

    // Made by Init_Cor, children of the manager's object.
    std::vector<AudioPlayer*> sfxSourceArr;
    std::vector<AudioPlayer*> bgmSourceArr;
    std::int32_t currentSfxID = 0;  // the effect channel used next
    std::int32_t currentBgmID = 0;

    ~SoundSystem_Manager() override;

    Routine Init_Cor();
    void InitManager_Func();

    void PlayBGM_Func(SoundType _soundType);
    void PlayBGM_Func(std::int32_t _soundTypeID);
    void PlayBGM_Func();  // the music channel's clip again from its start (music switched back on)
    void StopBGM_Func();
    void PlaySFX_Func(SoundType _soundType);
    // One of the effects, chosen uniformly from the shared random stream; nothing for none.
    void PlaySFX_Func(std::span<const SoundType> _soundTypeArr);
    void PlaySFX_Func(const std::vector<SoundType>& _soundTypeArr) { PlaySFX_Func(std::span<const SoundType>(_soundTypeArr)); }
    void CheckPlaySfxID_Func();
    void CheckPlayBgmID_Func();
    // The profile's volumes and switches as they stand now, heard at once: the channels take the
    // levels, music switched on starts the current screen's music (unless it already plays), music
    // switched off stops. The settings panel and the pause panel's switches call it after a change.
    void ApplySoundSettings_Func();
    // Channel volumes (0..1) the profile asks for; 1 without a profile.
    // A level (0..100) heard on the music or the effect channels for now, saving nothing: a
    // slider being dragged. The next ApplySoundSettings_Func goes back to the profile's.
    void PreviewVolume_Func(bool music, std::int32_t level);
    static float MusicLevel();
    static float EffectLevel();

    // Every SoundType name in value order: the game's clips are named after their sound.
    static std::vector<std::string> ClipNamesBySoundType();

    void RemapReferences(const CloneMap& map) override;

private:
    void InitAudio_Func();
    const std::string* ClipOf(std::int32_t soundTypeID) const;
};
