/*
 * Plays music and sound effects through AudioPlayer children that Init_Cor creates a single time.
 * A play call turns its SoundType into a clip name through ClipOf, puts the clip on a channel and
 * starts it only if the matching switch is on. Volumes are read from Player_Data and not cached
 * here, so a changed volume reaches the channels only when ApplySoundSettings_Func pushes it.
 * Init_Cor has to run before the first play call, which otherwise finds no channel, logs and
 * returns.
 */
#include "services/SoundSystem_Manager.h"

#include <algorithm>

#include "data/Player_Data.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene_object.h"

SoundSystem_Manager* SoundSystem_Manager::Instance = nullptr;

namespace {

// Without a profile (tools, debug scenes) the switches read as a new profile's: on.
bool BgmOn() { return !Player_Data::Instance || Player_Data::Instance->isBgmOn; }
bool SfxOn() { return !Player_Data::Instance || Player_Data::Instance->isSfxOn; }

}  // namespace

float SoundSystem_Manager::MusicLevel() {
    // The cast to float comes before the division: between integers, 50 of 100 would give 0 rather
    // than 0.5.
    return Player_Data::Instance ? static_cast<float>(Player_Data::Instance->musicVolume) / Player_Data::kMaxVolume : 1.f;
}

float SoundSystem_Manager::EffectLevel() {
    return Player_Data::Instance ? static_cast<float>(Player_Data::Instance->effectVolume) / Player_Data::kMaxVolume : 1.f;
}

void SoundSystem_Manager::ApplySoundSettings_Func() {
    for (AudioPlayer* p : bgmSourceArr) p->SetVolume(MusicLevel());
    for (AudioPlayer* p : sfxSourceArr) p->SetVolume(EffectLevel());
    // The volumes are set by now, so without a music channel only the switch is left out; index 0
    // below needs this check.
    if (bgmSourceArr.empty()) return;
    AudioPlayer* music = bgmSourceArr[0];
    // A clip that already plays is left alone, so a mere volume change does not restart the music
    // from its beginning.
    if (!BgmOn())
        music->Stop();
    else if (!music->isPlaying())
        music->Play();
}

void SoundSystem_Manager::PreviewVolume_Func(bool music, std::int32_t level) {
    // Levels out of range are clamped before scaling: with a maximum of 100, a level of 130 gives
    // 1.0 and -5 gives 0.
    const float v = static_cast<float>(std::clamp(level, 0, Player_Data::kMaxVolume)) / Player_Data::kMaxVolume;
    for (AudioPlayer* p : music ? bgmSourceArr : sfxSourceArr) p->SetVolume(v);
}

SoundSystem_Manager::~SoundSystem_Manager() {
    // Only the manager still registered clears the pointer; if a later one has taken over
    // Instance, destroying this one leaves it in place.
    if (Instance == this) Instance = nullptr;
}

std::vector<std::string> SoundSystem_Manager::ClipNamesBySoundType() {
    std::vector<std::string> names;
    // The list ends at the first value with an empty name, so the values have to run on from 0
    // without a gap: a nameless one in the middle would cut off the clips after it. An entry's
    // position equals its SoundType value, which is what ClipOf indexes by.
    for (std::int32_t v = 0; *ToName(static_cast<SoundType>(v)) != '\0'; ++v)
        names.emplace_back(ToName(static_cast<SoundType>(v)));
    return names;
}

void SoundSystem_Manager::InitManager_Func() { Instance = this; }

Routine SoundSystem_Manager::Init_Cor() {
    InitManager_Func();
    InitAudio_Func();
    co_return;
}

void SoundSystem_Manager::InitAudio_Func() {
    // Without this check a repeated Init_Cor would add a second set of children behind the first.
    if (!bgmSourceArr.empty() || !sfxSourceArr.empty()) return;  // channels live for the run
    for (std::int32_t i = 0; i < maxBgmNum; ++i) {
        AudioPlayer* player = gameObject()->CreateChild("BgmAudio_" + std::to_string(i))->AddComponent<AudioPlayer>();
        player->loop = true;
        bgmSourceArr.push_back(player);
    }
    currentBgmID = 0;
    for (std::int32_t i = 0; i < maxSfxNum; ++i) {
        AudioPlayer* player = gameObject()->CreateChild("SfxAudio_" + std::to_string(i))->AddComponent<AudioPlayer>();
        player->loop = false;
        sfxSourceArr.push_back(player);
    }
    currentSfxID = 0;
    for (AudioPlayer* p : bgmSourceArr) p->SetVolume(MusicLevel());
    for (AudioPlayer* p : sfxSourceArr) p->SetVolume(EffectLevel());
    for (const std::string& clip : audioClipArr) AudioPlayer::LoadClip(clip);
}

const std::string* SoundSystem_Manager::ClipOf(std::int32_t soundTypeID) const {
    if (soundTypeID < 0 || soundTypeID >= static_cast<std::int32_t>(audioClipArr.size())) {
        LogBug("사운드ID가 설정치를 벗어났슴다 : " + std::to_string(soundTypeID));
        return nullptr;
    }
    return &audioClipArr[static_cast<std::size_t>(soundTypeID)];
}

void SoundSystem_Manager::PlayBGM_Func(SoundType _soundType) {
    if (_soundType == SoundType::None) return;
    PlayBGM_Func(ToValue(_soundType));
}

void SoundSystem_Manager::PlayBGM_Func(std::int32_t _soundTypeID) {
    // None is dropped quietly here, before ClipOf could log it as a bad ID.
    if (_soundTypeID == ToValue(SoundType::None)) return;
    const std::string* clip = ClipOf(_soundTypeID);
    if (!clip) return;
    if (bgmSourceArr.empty()) {
        LogBug("배경음 채널이 없습니다");
        return;
    }
    AudioPlayer* channel = bgmSourceArr[0];
    channel->Stop();
    channel->clip = *clip;
    if (BgmOn()) channel->Play();
}

void SoundSystem_Manager::PlayBGM_Func() {
    if (bgmSourceArr.empty()) {
        LogBug("배경음 채널이 없습니다");
        return;
    }
    if (BgmOn()) bgmSourceArr[0]->Play();
}

void SoundSystem_Manager::StopBGM_Func() {
    if (bgmSourceArr.empty()) {
        LogBug("배경음 채널이 없습니다");
        return;
    }
    bgmSourceArr[0]->Stop();
}

void SoundSystem_Manager::PlaySFX_Func(SoundType _soundType) {
    if (_soundType == SoundType::None) return;
    const std::string* clip = ClipOf(ToValue(_soundType));
    if (!clip) return;
    if (sfxSourceArr.empty()) {
        LogBug("효과음 채널이 없습니다");
        return;
    }
    // currentSfxID is a public field, so it is checked against the real list before it serves as
    // an index.
    if (currentSfxID < 0 || currentSfxID >= static_cast<std::int32_t>(sfxSourceArr.size())) currentSfxID = 0;
    AudioPlayer* channel = sfxSourceArr[static_cast<std::size_t>(currentSfxID)];
    channel->clip = *clip;
    if (SfxOn()) channel->Play();
    CheckPlaySfxID_Func();  // the ring moves on with effects switched off too
}

void SoundSystem_Manager::PlaySFX_Func(std::span<const SoundType> _soundTypeArr) {
    if (_soundTypeArr.empty()) return;
    // The pick indexes the span directly, so it has to lie in 0 to size - 1; an empty span has no
    // such value and has already returned.
    int pick = Random::RangeInt(0, static_cast<int>(_soundTypeArr.size()));
    PlaySFX_Func(_soundTypeArr[static_cast<std::size_t>(pick)]);
}

void SoundSystem_Manager::CheckPlaySfxID_Func() {
    ++currentSfxID;
    // Wraps at the smaller of the two limits: with 16 channels, 15 goes on to 16 and back to 0,
    // while a maxSfxNum lowered to 8 after the channels were made keeps the ring to 0..7.
    if (currentSfxID >= static_cast<std::int32_t>(sfxSourceArr.size()) || currentSfxID >= maxSfxNum) currentSfxID = 0;
}

void SoundSystem_Manager::CheckPlayBgmID_Func() {
    ++currentBgmID;
    if (currentBgmID >= maxBgmNum) currentBgmID = 0;
}

void SoundSystem_Manager::RemapReferences(const CloneMap& map) {
    // The loops take the pointers by reference so that Remap can change the entries in the lists,
    // not local copies.
    for (AudioPlayer*& p : sfxSourceArr) map.Remap(p);
    for (AudioPlayer*& p : bgmSourceArr) map.Remap(p);
}
