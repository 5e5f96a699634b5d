/*
 * Turns calls on a player into AudioRequest values, stamped with the player's id and the current
 * frame, and hands them to the one back end that all players share. The headless back end logs
 * each request and updates a voice kept per player id. Nothing ticks: whether a player still
 * sounds is worked out when asked, by comparing stored end times with the clock. A back end has to
 * be installed before players start, since requests made earlier are not replayed to it.
 */
#include "platform/audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

namespace {
// Not owned: a back end must be uninstalled before it dies, or ~AudioPlayer would call through a
// dangling pointer.
AudioBackend* g_backend = nullptr;

std::int64_t CurrentFrame() { return Engine::HasCurrent() ? Engine::Current().time().frameCount : 0; }
}  // namespace

std::string_view ClipNameOf(std::string_view name) {
    // Nodes never move, so the views stay good; the set holds each distinct name once.
    static std::unordered_set<std::string, ClipNameHash, std::equal_to<>> names;
    // The transparent hash and comparison let the view be looked up directly, so a string is built
    // only for a new name.
    auto it = names.find(name);
    if (it == names.end()) it = names.emplace(name).first;
    return *it;
}

const char* ToName(AudioRequest::Kind kind) {
    switch (kind) {
        case AudioRequest::Kind::Play: return "Play";
        case AudioRequest::Kind::Stop: return "Stop";
        case AudioRequest::Kind::OneShot: return "OneShot";
        case AudioRequest::Kind::Volume: return "Volume";
    }
    return "?";
}

std::string ToString(const AudioRequest& r) {
    char tail[96];
    // Only parts of bounded length go through the buffer; the clip name can be any length, so it
    // is appended as a string.
    std::snprintf(tail, sizeof tail, "%s vol %.2f @f%lld", r.loop ? " loop" : "", static_cast<double>(r.volume),
                  static_cast<long long>(r.frame));
    return std::string(ToName(r.kind)) + " p" + std::to_string(r.player) + " " + std::string(r.clip) + tail;
}

// ---- AudioPlayer ----

int AudioPlayer::NextId() {
    static int next = 0;
    return ++next;
}

// id_ and playCount_ are left to their initialisers, so the copy gets a fresh id and a count of 0.
// With a shared id, destroying one player would release the other's voice.
AudioPlayer::AudioPlayer(const AudioPlayer& other)
    : Cloneable<AudioPlayer>(other),
      clip(other.clip),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      volume_(other.volume_) {}

AudioPlayer::~AudioPlayer() {
    if (g_backend) g_backend->Release(id_);
}

void AudioPlayer::Awake() {
    if (playOnAwake) Play();
}

void AudioPlayer::OnDisable() {
    if (isPlaying()) Stop();
}

void AudioPlayer::SetBackend(AudioBackend* backend) { g_backend = backend; }
AudioBackend* AudioPlayer::Backend() { return g_backend; }

float AudioPlayer::ClipLength(const std::string& clipName) {
    return g_backend && !clipName.empty() ? g_backend->ClipLength(clipName) : 0.f;
}

bool AudioPlayer::LoadClip(const std::string& clipName) {
    return g_backend && !clipName.empty() && g_backend->LoadClip(clipName);
}

void AudioPlayer::Send(AudioRequest::Kind kind, const std::string& clipName, float volume) {
    if (!g_backend) return;
    // The request may outlive the caller's string in the back end's log, so it carries the
    // interned name.
    g_backend->Apply({kind, id_, ClipNameOf(clipName), volume, kind == AudioRequest::Kind::Play && loop, CurrentFrame()});
}

void AudioPlayer::Play() {
    if (clip.empty()) return;  // nothing to play, as a player without a clip stays silent
    // Counted before Send, so a start counts even when no back end hears it.
    ++playCount_;
    Send(AudioRequest::Kind::Play, clip, volume_);
}

void AudioPlayer::Stop() { Send(AudioRequest::Kind::Stop, clip, volume_); }

void AudioPlayer::PlayOneShot(const std::string& oneShotClip, float volumeScale) {
    if (oneShotClip.empty()) return;
    ++playCount_;
    Send(AudioRequest::Kind::OneShot, oneShotClip, volumeScale);
}

void AudioPlayer::SetVolume(float v) {
    // NaN needs its own case: clamp would pass it through, and as NaN never equals itself the
    // check below would send a request every time.
    v = std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f);
    if (v == volume_) return;  // a fade sets the same value often once it has ended
    volume_ = v;
    Send(AudioRequest::Kind::Volume, clip, volume_);
}

bool AudioPlayer::isPlaying() const { return g_backend && g_backend->IsPlaying(id_); }

// ---- HeadlessAudio ----

HeadlessAudio* HeadlessAudio::Install(Engine& engine) {
    auto owned = std::make_unique<HeadlessAudio>(&engine);
    // Taken before the move empties `owned`; from then on the engine owns the object.
    HeadlessAudio* raw = owned.get();
    engine.AddSystem(std::move(owned));
    AudioPlayer::SetBackend(raw);
    return raw;
}

HeadlessAudio::~HeadlessAudio() {
    // A back end installed later must stay in place when this one goes.
    if (AudioPlayer::Backend() == this) AudioPlayer::SetBackend(nullptr);
}

std::int64_t HeadlessAudio::NowUs() const {
    if (clock_) return clock_->time().unscaledUs;
    return Engine::HasCurrent() ? Engine::Current().time().unscaledUs : 0;
}

std::int64_t HeadlessAudio::EndUs(std::string_view clip) const {
    auto it = lengths_.find(clip);
    if (it == lengths_.end()) return -1;
    // A 1.5 s clip started at 2,000,000 us ends at 3,500,000 us.
    return NowUs() + std::llround(static_cast<double>(it->second) * 1e6);
}

bool HeadlessAudio::LoadClip(const std::string& name) {
    if (std::find(loaded_.begin(), loaded_.end(), name) == loaded_.end()) loaded_.push_back(name);
    return true;
}

float HeadlessAudio::ClipLength(const std::string& name) const {
    auto it = lengths_.find(name);
    return it == lengths_.end() ? 0.f : it->second;
}

// Affects later starts only, as Apply fixes the end time when a clip starts.
void HeadlessAudio::SetClipLength(const std::string& name, float seconds) { lengths_[name] = seconds; }

void HeadlessAudio::Apply(const AudioRequest& request) {
    // Full: the older half goes, so keeping a request costs the same however long the run.
    if (requests_.size() >= 2 * kKeptRequests) requests_.erase(requests_.begin(), requests_.end() - kKeptRequests);
    // Reserved once, the storage is reused: at 4096 requests the trim leaves 2048 and the push
    // makes 2049, without reallocating.
    if (requests_.capacity() < 2 * kKeptRequests) requests_.reserve(2 * kKeptRequests);
    requests_.push_back(request);
    ++requestCount_;
    // Creates the voice on a player's first request of any kind, so a volume set before the first
    // Play is kept.
    Voice& v = voices_[request.player];
    switch (request.kind) {
        case AudioRequest::Kind::Play:
            v.clip = request.clip;
            v.loop = request.loop;
            v.volume = request.volume;
            v.playing = true;
            v.endUs = request.loop ? -1 : EndUs(request.clip);
            break;
        case AudioRequest::Kind::Stop:
            v.playing = false;
            v.oneShotEndsUs.clear();
            break;
        case AudioRequest::Kind::OneShot: {
            std::int64_t now = NowUs();  // ended one-shots go, so a long run does not pile them up
            // One-shots of unknown length (-1) are kept, since only Stop or Release ends them.
            std::erase_if(v.oneShotEndsUs, [now](std::int64_t endUs) { return endUs >= 0 && endUs <= now; });
            v.oneShotEndsUs.push_back(EndUs(request.clip));
            break;
        }
        case AudioRequest::Kind::Volume:
            v.volume = request.volume;
            break;
    }
}

bool HeadlessAudio::IsPlaying(int player) const {
    auto it = voices_.find(player);
    if (it == voices_.end()) return false;
    const Voice& v = it->second;
    std::int64_t now = NowUs();
    auto sounding = [now](std::int64_t endUs) { return endUs < 0 || now < endUs; };
    // `playing` stays true after a clip runs out, so it counts only together with the end time.
    if (v.playing && sounding(v.endUs)) return true;
    return std::any_of(v.oneShotEndsUs.begin(), v.oneShotEndsUs.end(), sounding);
}

void HeadlessAudio::Release(int player) { voices_.erase(player); }

float HeadlessAudio::VolumeOf(int player) const {
    auto it = voices_.find(player);
    return it == voices_.end() ? 1.f : it->second.volume;
}
