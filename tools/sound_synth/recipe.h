// A sound recipe as the synthesiser reads it from content/sounds/<Name>.json: either an effect (a
// few timed layers) or a music loop (instruments, step patterns and the order they play in).
// Parsing checks every field and rejects unknown ones, so a typo in a recipe stops the build with
// one line naming the file and the field instead of quietly sounding wrong.
#pragma once
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace synth {

inline constexpr int kSampleRate = 44100;

// "file: field: problem"
class RecipeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value over time: breakpoints (seconds, value), held flat before the first and after the last.
// Each segment is bent by the curve of the point it runs to: 0 straight, negative moves fast
// first and then settles (natural decays), positive the other way.
struct Envelope {
    struct Point {
        float time;
        float value;
        float curve;
    };
    std::vector<Point> points;
    bool logScale = false;  // frequencies glide evenly in pitch, not in Hz

    static Envelope Constant(float value, bool logScale = false);
    float At(float t) const;
};

enum class Wave { Sine, Triangle, Square, Saw, Noise, ChipNoise, MetalNoise };
enum class FilterType { LowPass, HighPass, BandPass };

struct Filter {
    FilterType type = FilterType::LowPass;
    Envelope cutoff;  // Hz
    float q = 0.7071f;
};

// One band of a vowel-like resonance; several in parallel make a squawk out of a buzz.
struct Formant {
    Envelope freq;  // Hz
    float q = 8;
    float gain = 1;
};

// Vibrato (depth in semitones) or tremolo (depth 0..1 of the level), faded in after `delay`.
struct Wobble {
    float rate = 0;
    float depth = 0;
    float delay = 0;
};

// How one voice sounds apart from its pitch and level over time.
struct Timbre {
    Wave wave = Wave::Square;
    Envelope duty = Envelope::Constant(0.5f);  // square only
    int bits = 0;    // quantise the raw wave to 2^bits levels (0 = smooth); 4 gives a chip triangle
    int crush = 1;   // hold every sample this many samples: lo-fi grit
    float drive = 0; // soft saturation before the filters
    Wobble vibrato;
    Wobble tremolo;
    std::vector<Filter> filters;    // in series
    std::vector<Formant> formants;  // in parallel, after the filters
};

struct Echo {
    float delay = 0;  // seconds
    float feedback = 0;
    float mix = 0;
};

struct Repeat {
    int count = 1;
    float interval = 0;     // seconds between triggers
    float pitchJitter = 0;  // up to this many semitones up or down per trigger
    float levelJitter = 0;  // up to this share quieter per trigger
    float fade = 1;         // each trigger's level times this
};

struct EffectLayer {
    Timbre timbre;
    float start = 0;   // seconds into the sound
    float length = 0;  // seconds
    Envelope freq = Envelope::Constant(440, true);
    Envelope amp = Envelope::Constant(1);
    std::vector<float> arp;  // semitone offsets stepped through at arpRate
    float arpRate = 0;
    Repeat repeat;
    float gain = 1;
};

struct EffectRecipe {
    std::vector<EffectLayer> layers;
    float length = 0;  // 0: until the last layer ends
    Echo echo;
    float peakDb = -1;
};

struct Adsr {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.7f;
    float release = 0.05f;
};

struct InstrumentLayer {
    Timbre timbre;
    Adsr amp;
    Envelope pitch = Envelope::Constant(0);  // semitones added to the note over its life
    float transpose = 0;                     // semitones
    float gain = 1;
};

struct Instrument {
    std::string name;
    std::vector<InstrumentLayer> layers;
    float volume = 1;
    float pan = 0;      // -1 left .. 1 right
    float gate = 0.9f;  // share of the written length the key is held
    float arpRate = 0;  // chords are stepped through at this rate; 0 = played together
    int note = 60;      // MIDI key of "x" and "o"
    float echoSteps = 0;
    Echo echo;          // delay filled in from echoSteps and the tempo
};

struct Note {
    int step = 0;    // from the start of the pattern
    int length = 1;  // steps
    std::vector<int> keys;  // MIDI keys; more than one is a chord
    float velocity = 1;
};

struct Pattern {
    std::string name;
    int instrument = 0;
    int steps = 0;
    std::vector<Note> notes;
};

struct SongPart {
    struct Play {
        int pattern = 0;
        int transpose = 0;
    };
    std::vector<Play> plays;
    int steps = 0;  // the longest pattern; shorter ones loop to fill it
    int repeat = 1;
};

struct MusicRecipe {
    float tempo = 120;  // beats per minute
    int stepsPerBeat = 4;
    int beatsPerBar = 4;
    float swing = 0;  // odd steps start this share of a step late
    std::vector<Instrument> instruments;
    std::vector<Pattern> patterns;
    std::vector<SongPart> song;
    float peakDb = -6;

    int TotalSteps() const;
    double StepSamples() const;
};

struct Recipe {
    std::string name;       // the clip name, the recipe file's stem
    std::uint32_t seed = 0; // noise seed; from the name unless the recipe sets one
    std::variant<EffectRecipe, MusicRecipe> body;

    bool IsMusic() const { return std::holds_alternative<MusicRecipe>(body); }
};

// `source` names the text in error messages (usually the file path).
Recipe ParseRecipe(std::string_view jsonText, const std::string& name, const std::string& source);
Recipe LoadRecipe(const std::filesystem::path& file);
// Every *.json of the folder, sorted by name.
std::vector<Recipe> LoadRecipes(const std::filesystem::path& dir);

// "C4" = 60, "A4" = 69, "F#3", "Bb2"; -1 when the text is no note.
int ParseNoteName(std::string_view text);
float KeyToHz(float key);

}  // namespace synth
