// Reads recipes. Every object is read through a Node that remembers which keys were asked for, so
// a key nobody reads (a misspelt "cutof") is reported instead of silently ignored.
#include "recipe.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace synth {
namespace {

using nlohmann::json;

// A view of one JSON value together with its path for error messages. It keeps references to the
// value and the source name, so both must outlive it. Child and Item return a new Node with an
// empty record of keys, so an object's fields must be read through the same Node on which Done is
// called.
class Node {
public:
    Node(const json& value, std::string path, const std::string& source)
        : value_(value), path_(std::move(path)), source_(source) {}

    // Builds messages such as "file: layers[0].length: missing ...", with (top) in place of the
    // path for the document itself.
    [[noreturn]] void Fail(const std::string& problem) const {
        throw RecipeError(source_ + ": " + (path_.empty() ? "(top)" : path_) + ": " + problem);
    }

    const json& value() const { return value_; }
    const std::string& path() const { return path_; }

    // Asking for a key marks it as known, even when it is absent. This is what keeps Done from
    // reporting it, so optional fields must be asked for as well.
    bool Has(const std::string& key) const {
        read_.insert(key);
        return value_.is_object() && value_.contains(key);
    }
    Node Child(const std::string& key) const {
        if (!Has(key)) Fail("missing field \"" + key + "\"");
        return Node(value_.at(key), Join(key), source_);
    }
    // Callers check the size first, because an index past the end raises the JSON library's own
    // error, which lacks the file and path.
    Node Item(std::size_t i) const {
        return Node(value_.at(i), path_ + "[" + std::to_string(i) + "]", source_);
    }

    void ExpectObject() const {
        if (!value_.is_object()) Fail("expected an object");
    }
    float AsNumber() const {
        if (!value_.is_number()) Fail("expected a number");
        return value_.get<float>();
    }
    // Strict about the way a number is written: 2 passes but 2.0 is refused.
    int AsInt() const {
        if (!value_.is_number_integer()) Fail("expected a whole number");
        return value_.get<int>();
    }
    std::string AsString() const {
        if (!value_.is_string()) Fail("expected a text");
        return value_.get<std::string>();
    }

    // With four arguments the field is optional and the second is its default, which is not
    // checked against the range. The three-argument form below makes the field required, so
    // dropping one number changes the meaning of a call.
    float Number(const std::string& key, float fallback, float lo, float hi) const {
        if (!Has(key)) return fallback;
        return Child(key).InRange(lo, hi);
    }
    float Number(const std::string& key, float lo, float hi) const { return Child(key).InRange(lo, hi); }
    int Int(const std::string& key, int fallback, int lo, int hi) const {
        if (!Has(key)) return fallback;
        Node n = Child(key);
        int v = n.AsInt();
        // Fails on the child, so that the message names the field and not the object around it.
        if (v < lo || v > hi) n.Fail("must be from " + std::to_string(lo) + " to " + std::to_string(hi));
        return v;
    }
    float InRange(float lo, float hi) const {
        float v = AsNumber();
        // Written as a negated test so that a NaN, which fails both comparisons, is refused too.
        if (!(v >= lo && v <= hi)) Fail("must be from " + Text(lo) + " to " + Text(hi));
        return v;
    }

    // Call once all fields are read: anything left over is a mistake in the recipe.
    void Done() const {
        if (!value_.is_object()) return;
        // Stops at the first unread key. Nested objects are not searched, so the reader of each
        // one must call Done itself.
        for (auto it = value_.begin(); it != value_.end(); ++it)
            if (!read_.count(it.key())) Node(it.value(), Join(it.key()), source_).Fail("unknown field");
    }

private:
    // Stream output keeps limits short in messages: 0.5 and not 0.500000.
    static std::string Text(float v) {
        std::ostringstream out;
        out << v;
        return out.str();
    }
    // Top-level keys stand alone and deeper ones are joined with a dot, as in "layers[0].freq".
    std::string Join(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }

    const json& value_;
    std::string path_;
    const std::string& source_;
    mutable std::set<std::string> read_;
};

// FNV-1a, written out because std::hash may differ between standard libraries and the default seed
// of a recipe comes from here. Going through unsigned char gives non-ASCII bytes the same result
// whether or not plain char is signed.
std::uint32_t HashName(std::string_view text) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

// A number, or [[time, value], [time, value, curve], ...] with times not going back.
Envelope ReadEnvelope(const Node& n, bool logScale, float lo, float hi) {
    Envelope env;
    env.logScale = logScale;
    // Logarithmic interpolation divides by a value and takes a power of the ratio, so 0 cannot be
    // allowed even where the caller's range includes it.
    if (logScale) lo = std::max(lo, 1e-3f);
    if (n.value().is_number()) {
        // A bare number becomes a single point, which holds its value at all times.
        env.points.push_back({0, n.InRange(lo, hi), 0});
        return env;
    }
    if (!n.value().is_array() || n.value().empty())
        n.Fail("expected a number or a list of [time, value] points");
    for (std::size_t i = 0; i < n.value().size(); ++i) {
        Node p = n.Item(i);
        if (!p.value().is_array() || p.value().size() < 2 || p.value().size() > 3)
            p.Fail("expected [time, value] or [time, value, curve]");
        Envelope::Point point{p.Item(0).InRange(0, 60), p.Item(1).InRange(lo, hi), 0};
        if (p.value().size() == 3) point.curve = p.Item(2).InRange(-20, 20);
        // Equal times are allowed and make a jump: after [1, 2], [1, 5] the value from 1 s on
        // starts at 5.
        if (!env.points.empty() && point.time < env.points.back().time) p.Fail("time goes back");
        env.points.push_back(point);
    }
    return env;
}

// The fallback also decides whether interpolation is logarithmic, so it matters even when the
// recipe gives the field.
Envelope EnvelopeField(const Node& n, const std::string& key, Envelope fallback, float lo, float hi) {
    if (!n.Has(key)) return fallback;
    return ReadEnvelope(n.Child(key), fallback.logScale, lo, hi);
}

// Frequencies may be written as note names too: "C5".
Envelope FrequencyField(const Node& n, const std::string& key, float fallbackHz) {
    // Only text is taken as a note name; "A4" becomes a constant 440 Hz. Numbers and point lists
    // go on to the plain envelope reader.
    if (n.Has(key) && n.Child(key).value().is_string()) {
        Node c = n.Child(key);
        int k = ParseNoteName(c.AsString());
        if (k < 0) c.Fail("not a note name");
        return Envelope::Constant(KeyToHz(static_cast<float>(k)), true);
    }
    return EnvelopeField(n, key, Envelope::Constant(fallbackHz, true), 1, 40000);
}

// Looks a word up in a table and, if it is unknown, lists the words that would have been accepted.
// Fail does not return, so the end of the function needs no value.
template <class T>
T Choose(const Node& n, const std::map<std::string, T>& names) {
    std::string text = n.AsString();
    auto it = names.find(text);
    if (it != names.end()) return it->second;
    std::string known;
    for (const auto& [name, value] : names) known += (known.empty() ? "" : ", ") + name;
    n.Fail("unknown value \"" + text + "\" (expected " + known + ")");
}

// The depth limit comes from the caller because the unit differs: semitones for vibrato, a share
// of the level for tremolo.
Wobble ReadWobble(const Node& n, float maxDepth) {
    n.ExpectObject();
    Wobble w;
    w.rate = n.Number("rate", 0, 200);
    w.depth = n.Number("depth", 0, maxDepth);
    w.delay = n.Number("delay", 0, 0, 60);
    n.Done();
    return w;
}

// A single object or a list of them.
template <class F>
void ForEachOne(const Node& n, F&& read) {
    // An empty list is accepted and calls `read` not once.
    if (n.value().is_array()) {
        for (std::size_t i = 0; i < n.value().size(); ++i) read(n.Item(i));
    } else {
        read(n);
    }
}

// The timbre fields, which effect layers and instrument layers share.
Timbre ReadTimbre(const Node& n) {
    static const std::map<std::string, Wave> waves{
        {"sine", Wave::Sine},   {"triangle", Wave::Triangle},   {"square", Wave::Square},
        {"saw", Wave::Saw},     {"noise", Wave::Noise},         {"chipnoise", Wave::ChipNoise},
        {"metalnoise", Wave::MetalNoise}};
    static const std::map<std::string, FilterType> filterTypes{
        {"lowpass", FilterType::LowPass}, {"highpass", FilterType::HighPass}, {"bandpass", FilterType::BandPass}};
    Timbre t;
    // The timbre fields sit beside the layer's own, so this function leaves Done to its caller,
    // which still has fields to read.
    t.wave = Choose(n.Child("wave"), waves);
    // The duty stays off 0 and 1, so a square wave always has both a high and a low stretch.
    t.duty = EnvelopeField(n, "duty", t.duty, 0.01f, 0.99f);
    // The defaults here switch each stage off in RenderVoice: 0 bits, a crush of 1 and a drive of
    // 0.
    t.bits = n.Int("bits", 0, 0, 16);
    t.crush = n.Int("crush", 1, 1, 64);
    t.drive = n.Number("drive", 0, 0, 50);
    if (n.Has("vibrato")) t.vibrato = ReadWobble(n.Child("vibrato"), 24);
    if (n.Has("tremolo")) t.tremolo = ReadWobble(n.Child("tremolo"), 1);
    if (n.Has("filter")) {
        // List order is kept, and it is the order in which RenderVoice chains the filters.
        ForEachOne(n.Child("filter"), [&](const Node& f) {
            f.ExpectObject();
            Filter filter;
            filter.type = Choose(f.Child("type"), filterTypes);
            filter.cutoff = ReadEnvelope(f.Child("cutoff"), true, 10, 22000);
            // The lower limit keeps q away from 0, which Svf::SetCutoff divides by.
            filter.q = f.Number("q", filter.q, 0.1f, 40);
            f.Done();
            t.filters.push_back(std::move(filter));
        });
    }
    if (n.Has("formants")) {
        ForEachOne(n.Child("formants"), [&](const Node& f) {
            f.ExpectObject();
            Formant formant;
            formant.freq = ReadEnvelope(f.Child("freq"), true, 20, 20000);
            formant.q = f.Number("q", formant.q, 0.5f, 60);
            formant.gain = f.Number("gain", 1, 0, 10);
            f.Done();
            t.formants.push_back(std::move(formant));
        });
    }
    return t;
}

// An effect gives its echo delay in seconds, an instrument in steps. In the second case the delay
// stays unset until ReadMusic converts it from the tempo. The key of the other kind is never asked
// for, so Done reports it as unknown.
Echo ReadEcho(const Node& n, bool inSteps, float& steps) {
    n.ExpectObject();
    Echo e;
    if (inSteps)
        steps = n.Number("steps", 0.25f, 64);
    else
        e.delay = n.Number("delay", 0.001f, 2);
    // Kept below 1 so that every repeat is weaker than the one before and the echo dies away.
    e.feedback = n.Number("feedback", 0, 0.95f);
    e.mix = n.Number("mix", 0, 1);
    n.Done();
    return e;
}

// Reads its fields straight from the top object and leaves Done to ParseRecipe, which still has
// shared fields to ask for.
EffectRecipe ReadEffect(const Node& top) {
    EffectRecipe fx;
    fx.peakDb = top.Number("peak_db", fx.peakDb, -40, 0);
    // 0 tells RenderEffect to work the length out from the layers.
    fx.length = top.Number("length", 0, 0, 10);
    if (top.Has("echo")) {
        float unused = 0;
        fx.echo = ReadEcho(top.Child("echo"), false, unused);
    }
    Node layers = top.Child("layers");
    if (!layers.value().is_array() || layers.value().empty()) layers.Fail("expected a list of layers");
    for (std::size_t i = 0; i < layers.value().size(); ++i) {
        Node n = layers.Item(i);
        n.ExpectObject();
        EffectLayer layer;
        layer.timbre = ReadTimbre(n);
        layer.start = n.Number("start", 0, 0, 10);
        layer.length = n.Number("length", 0.001f, 10);
        layer.freq = FrequencyField(n, "freq", 440);
        layer.amp = EnvelopeField(n, "amp", layer.amp, 0, 4);
        layer.gain = n.Number("gain", 1, 0, 10);
        if (n.Has("arp")) {
            Node a = n.Child("arp");
            a.ExpectObject();
            Node notes = a.Child("notes");
            if (!notes.value().is_array() || notes.value().empty()) notes.Fail("expected a list of semitones");
            // Offsets in semitones from the layer's frequency, played in list order and then
            // started over.
            for (std::size_t k = 0; k < notes.value().size(); ++k) layer.arp.push_back(notes.Item(k).InRange(-48, 48));
            layer.arpRate = a.Number("rate", 0.1f, 200);
            a.Done();
        }
        if (n.Has("repeat")) {
            Node r = n.Child("repeat");
            r.ExpectObject();
            // The count includes the first sounding, so 1 means no repetition. Once "repeat" is
            // present its interval is required.
            layer.repeat.count = r.Int("count", 1, 1, 200);
            layer.repeat.interval = r.Number("interval", 0.001f, 5);
            layer.repeat.pitchJitter = r.Number("pitch_jitter", 0, 0, 12);
            layer.repeat.levelJitter = r.Number("level_jitter", 0, 0, 1);
            layer.repeat.fade = r.Number("fade", 1, 0, 1);
            r.Done();
        }
        n.Done();
        fx.layers.push_back(std::move(layer));
    }
    return fx;
}

// Does not call Done, because n may be a layer or, in the short form, the whole instrument with
// further fields of its own. The caller does it.
InstrumentLayer ReadInstrumentLayer(const Node& n) {
    InstrumentLayer layer;
    layer.timbre = ReadTimbre(n);
    if (n.Has("amp")) {
        Node a = n.Child("amp");
        a.ExpectObject();
        layer.amp.attack = a.Number("attack", layer.amp.attack, 0, 10);
        layer.amp.decay = a.Number("decay", layer.amp.decay, 0, 10);
        layer.amp.sustain = a.Number("sustain", layer.amp.sustain, 0, 1);
        layer.amp.release = a.Number("release", layer.amp.release, 0, 10);
        a.Done();
    }
    layer.pitch = EnvelopeField(n, "pitch", layer.pitch, -96, 96);
    layer.transpose = n.Number("transpose", 0, -96, 96);
    layer.gain = n.Number("gain", 1, 0, 10);
    return layer;
}

Instrument ReadInstrument(const Node& n, const std::string& name) {
    n.ExpectObject();
    Instrument ins;
    ins.name = name;
    ins.volume = n.Number("volume", 1, 0, 10);
    ins.pan = n.Number("pan", 0, -1, 1);
    // The share of a note's length for which its key is held: 0.5 releases it halfway.
    ins.gate = n.Number("gate", ins.gate, 0.01f, 1);
    ins.arpRate = n.Number("arp_rate", 0, 0, 200);
    if (n.Has("note")) {
        Node k = n.Child("note");
        // The key that "x" and "o" play in patterns, which suits drums that have just one pitch.
        ins.note = ParseNoteName(k.AsString());
        if (ins.note < 0) k.Fail("not a note name");
    }
    // Stores the steps only; the delay in seconds follows at the end of ReadMusic.
    if (n.Has("echo")) ins.echo = ReadEcho(n.Child("echo"), true, ins.echoSteps);
    if (n.Has("layers")) {
        Node layers = n.Child("layers");
        if (!layers.value().is_array() || layers.value().empty()) layers.Fail("expected a list of layers");
        for (std::size_t i = 0; i < layers.value().size(); ++i) {
            Node l = layers.Item(i);
            l.ExpectObject();
            ins.layers.push_back(ReadInstrumentLayer(l));
            l.Done();
        }
    } else {
        // Short form: an instrument with one layer may hold the layer's fields directly. When
        // "layers" is given, such fields beside it stay unread and Done reports them.
        ins.layers.push_back(ReadInstrumentLayer(n));
    }
    n.Done();
    return ins;
}

// One token per step: "." rest, "-" hold the note before, "x" / "o" the instrument's own note at
// full / half level, a note "C5" or a chord "C4/E4/G4", any of the sounding ones with "@0.7" for
// its level. "|" marks bars for the reader and takes no step.
Pattern ReadPattern(const Node& n, const std::string& name, const MusicRecipe& music) {
    // Needs the instruments and the bar size already read into `music`, since names are resolved
    // and lengths checked against them.
    n.ExpectObject();
    Pattern p;
    p.name = name;
    Node insNode = n.Child("instrument");
    std::string insName = insNode.AsString();
    auto ins = std::find_if(music.instruments.begin(), music.instruments.end(),
                            [&](const Instrument& i) { return i.name == insName; });
    if (ins == music.instruments.end()) insNode.Fail("no instrument \"" + insName + "\"");
    p.instrument = static_cast<int>(ins - music.instruments.begin());
    // How many steps each token covers. With grid 4, "C4 - . x" gives a C4 of 8 steps, a rest and
    // a hit at step 12, 16 steps in all.
    int grid = n.Int("grid", 1, 1, 64);

    Node notesNode = n.Child("notes");
    std::istringstream tokens(notesNode.AsString());
    std::string token;
    int step = 0;
    // An index and not a pointer, since adding notes can move the list in memory. -1 means that no
    // note is open.
    int open = -1;  // the note a "-" extends
    while (tokens >> token) {
        // Skips the step advance at the end of the loop, and leaves the open note alone, so a "-"
        // may hold a note across a bar mark.
        if (token == "|") continue;
        if (token == "-") {
            if (open < 0) notesNode.Fail("\"-\" at step " + std::to_string(step) + " holds nothing");
            p.notes[open].length += grid;
        } else if (token == ".") {
            // A rest closes the note, so a "-" right after it is an error.
            open = -1;
        } else {
            Note note;
            note.step = step;
            note.length = grid;
            std::string body = token;
            if (auto at = token.find('@'); at != std::string::npos) {
                body = token.substr(0, at);
                char* end = nullptr;
                std::string level = token.substr(at + 1);
                note.velocity = std::strtof(level.c_str(), &end);
                // The whole text must be a number: "0.7x" leaves a rest behind, and the empty
                // level of "C4@" needs its own test because it leaves none. The negated range also
                // refuses "nan", which strtof accepts.
                if (level.empty() || *end != '\0' || !(note.velocity >= 0 && note.velocity <= 4))
                    notesNode.Fail("bad level in \"" + token + "\"");
            }
            if (body == "x" || body == "o") {
                note.keys.push_back(ins->note);
                if (body == "o") note.velocity *= 0.5f;
            } else {
                std::istringstream chord(body);
                std::string key;
                // "C4/E4/G4" yields keys 60, 64 and 67. An empty piece, as in "C4//G4", is refused
                // as no note.
                while (std::getline(chord, key, '/')) {
                    int k = ParseNoteName(key);
                    if (k < 0) notesNode.Fail("\"" + token + "\" at step " + std::to_string(step) + " is no note");
                    note.keys.push_back(k);
                }
                // Reached with no keys when nothing stands before the "@", as in "@0.5".
                if (note.keys.empty()) notesNode.Fail("\"" + token + "\" is no note");
            }
            p.notes.push_back(std::move(note));
            open = static_cast<int>(p.notes.size()) - 1;
        }
        step += grid;
    }
    p.steps = step;
    int bar = music.stepsPerBeat * music.beatsPerBar;
    // With 4 steps per beat and 4 beats a bar has 16 steps, so 32 pass and 24 fail. Zero is tested
    // by itself because it would pass the remainder test, yet ReadMusic divides by this length and
    // RenderMusic advances by it.
    if (p.steps == 0 || p.steps % bar != 0)
        notesNode.Fail("holds " + std::to_string(p.steps) + " steps, not whole bars of " + std::to_string(bar));
    n.Done();
    return p;
}

// The order of reading matters: patterns look up instruments and the bar size, the song looks up
// patterns, and echo delays need the tempo. Done is left to ParseRecipe.
MusicRecipe ReadMusic(const Node& top) {
    MusicRecipe m;
    m.tempo = top.Number("tempo", 30, 300);
    m.stepsPerBeat = top.Int("steps_per_beat", m.stepsPerBeat, 1, 16);
    m.beatsPerBar = top.Int("beats_per_bar", m.beatsPerBar, 1, 16);
    // The share of a step by which RenderMusic delays odd steps. Below 1, a delayed step still
    // comes before the next one.
    m.swing = top.Number("swing", 0, 0, 0.9f);
    m.peakDb = top.Number("peak_db", m.peakDb, -40, 0);

    Node instruments = top.Child("instruments");
    instruments.ExpectObject();
    // Each key is a name of the designer's choosing and all of them are read, so this object needs
    // no Done.
    for (auto it = instruments.value().begin(); it != instruments.value().end(); ++it)
        m.instruments.push_back(ReadInstrument(instruments.Child(it.key()), it.key()));

    Node patterns = top.Child("patterns");
    patterns.ExpectObject();
    // Maps names to positions in m.patterns, since the song stores patterns by index.
    std::map<std::string, int> patternIndex;
    for (auto it = patterns.value().begin(); it != patterns.value().end(); ++it) {
        patternIndex[it.key()] = static_cast<int>(m.patterns.size());
        m.patterns.push_back(ReadPattern(patterns.Child(it.key()), it.key(), m));
    }

    Node song = top.Child("song");
    if (!song.value().is_array() || song.value().empty()) song.Fail("expected a list of parts");
    for (std::size_t i = 0; i < song.value().size(); ++i) {
        Node partNode = song.Item(i);
        partNode.ExpectObject();
        SongPart part;
        part.repeat = partNode.Int("repeat", 1, 1, 64);
        Node plays = partNode.Child("play");
        if (!plays.value().is_array() || plays.value().empty()) plays.Fail("expected a list of patterns");
        for (std::size_t k = 0; k < plays.value().size(); ++k) {
            Node play = plays.Item(k);
            SongPart::Play entry;
            // Takes the Node and not the text, so that an unknown pattern is reported at its own
            // place in the song.
            auto find = [&](const Node& nameNode) {
                std::string name = nameNode.AsString();
                auto found = patternIndex.find(name);
                if (found == patternIndex.end()) nameNode.Fail("no pattern \"" + name + "\"");
                return found->second;
            };
            // An entry is either a bare pattern name or an object that can also transpose it.
            if (play.value().is_object()) {
                entry.pattern = find(play.Child("pattern"));
                entry.transpose = play.Int("transpose", 0, -48, 48);
                play.Done();
            } else {
                entry.pattern = find(play);
            }
            // The longest pattern sets the length of the part, and RenderMusic loops the shorter
            // ones to fill it.
            part.steps = std::max(part.steps, m.patterns[entry.pattern].steps);
            part.plays.push_back(entry);
        }
        // A second pass, because the length is final only after all entries are read. Patterns of
        // 32 and 16 steps fit together; 48 and 32 do not, since the shorter would be cut off in
        // mid-loop.
        for (const auto& play : part.plays) {
            const Pattern& p = m.patterns[play.pattern];
            if (part.steps % p.steps != 0)
                plays.Fail("pattern \"" + p.name + "\" (" + std::to_string(p.steps) +
                           " steps) does not fit the part's " + std::to_string(part.steps) + " steps evenly");
        }
        partNode.Done();
        m.song.push_back(std::move(part));
    }
    // Turns echo steps into seconds. At tempo 120 with 4 steps per beat a step lasts 0.125 s, so 3
    // steps make 0.375 s. Instruments without an echo are passed over.
    for (auto& ins : m.instruments) {
        if (ins.echoSteps > 0) ins.echo.delay = static_cast<float>(ins.echoSteps * m.StepSamples() / kSampleRate);
    }
    return m;
}

}  // namespace

// One point is enough, because At holds the first value before it and the last value after it.
Envelope Envelope::Constant(float value, bool logScale) {
    Envelope e;
    e.points.push_back({0, value, 0});
    e.logScale = logScale;
    return e;
}

// Finds the first point later than t and interpolates from the one before it. Outside the points
// the nearest end value holds, and an envelope without points gives 0.
float Envelope::At(float t) const {
    if (points.empty()) return 0;
    if (t <= points.front().time) return points.front().value;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Point& b = points[i];
        // Passing over points at exactly t means that the later of two points with equal times
        // wins, and that the division below never sees a span of 0.
        if (t >= b.time) continue;
        const Point& a = points[i - 1];
        float u = (t - a.time) / (b.time - a.time);
        // The curve belongs to the point where the segment ends. Halfway along, -5 has covered
        // about 92% of the way and 5 about 8%. Near 0 the formula turns into 0/0, so such curves
        // are treated as straight.
        if (std::fabs(b.curve) > 1e-4f) u = (1 - std::exp(b.curve * u)) / (1 - std::exp(b.curve));
        // Moves by equal ratios, as pitch is heard: halfway from 100 to 400 is 200, not 250. Both
        // values must be above 0.
        if (logScale) return a.value * std::pow(b.value / a.value, u);
        return a.value + (b.value - a.value) * u;
    }
    return points.back().value;
}

int MusicRecipe::TotalSteps() const {
    int total = 0;
    for (const auto& part : song) total += part.steps * part.repeat;
    return total;
}

// Kept fractional on purpose: RenderMusic rounds each position by itself, so the error does not
// build up over a song.
double MusicRecipe::StepSamples() const { return kSampleRate * 60.0 / (tempo * stepsPerBeat); }

// Returns the MIDI key number, or -1 if the text is not a capital letter A to G, an optional # or
// b and a one-digit octave that may be negative. "C4" is 60, "A4" is 69 and "Bb3" is 58.
int ParseNoteName(std::string_view text) {
    static constexpr int kPitch[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (text.size() < 2) return -1;
    char letter = text[0];
    if (letter < 'A' || letter > 'G') return -1;
    int pc = kPitch[letter - 'A'];
    std::size_t i = 1;
    if (text[i] == '#') {
        ++pc;
        ++i;
    } else if (text[i] == 'b') {
        // May drop below 0, and a sharp may reach 12; the sum below carries it into the next
        // octave, so "Cb4" is 59, the same key as "B3".
        --pc;
        ++i;
    }
    if (i >= text.size()) return -1;
    bool negative = text[i] == '-';
    if (negative) ++i;
    // The length is tested first, so a text that ends after the minus sign is refused before its
    // missing digit is read.
    if (i + 1 != text.size() || text[i] < '0' || text[i] > '9') return -1;
    int octave = (text[i] - '0') * (negative ? -1 : 1);
    int key = 12 * (octave + 1) + pc;
    // The octave digit can lead outside the key range: "G9" is 127 and accepted, "G#9" would be
    // 128 and is not.
    return key >= 0 && key <= 127 ? key : -1;
}

// Key 69 is 440 Hz and each 12 keys double it, so 81 is 880. Fractions are fine, which lets
// RenderNote bend the pitch.
float KeyToHz(float key) { return 440.0f * std::pow(2.0f, (key - 69.0f) / 12.0f); }

Recipe ParseRecipe(std::string_view jsonText, const std::string& name, const std::string& source) {
    json doc;
    try {
        doc = json::parse(jsonText.begin(), jsonText.end(), nullptr, true, true);
    } catch (const json::parse_error& e) {
        throw RecipeError(source + ": not valid JSON: " + e.what());
    }
    Node top(doc, "", source);
    top.ExpectObject();
    Recipe recipe;
    recipe.name = name;
    // The seed follows from the name, so renaming a recipe changes its noise and jitter unless it
    // sets "seed" itself.
    recipe.seed = HashName(name);
    if (top.Has("seed")) recipe.seed = static_cast<std::uint32_t>(top.Int("seed", 0, 0, 2147483647));
    Node kind = top.Child("kind");
    std::string k = kind.AsString();
    if (k == "effect")
        recipe.body = ReadEffect(top);
    else if (k == "music")
        recipe.body = ReadMusic(top);
    else
        kind.Fail("unknown kind \"" + k + "\" (expected effect or music)");
    // Asking for the key is all that is needed for Done to accept it; its value is not looked at.
    top.Has("comment");  // free text for the designer
    // Has to come after the body is read, since the effect and music readers mark their keys on
    // this same Node.
    top.Done();
    return recipe;
}

Recipe LoadRecipe(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw RecipeError(file.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    // The file name without its extension becomes the recipe's name, and with it the default seed.
    return ParseRecipe(text.str(), file.stem().string(), file.string());
}

// Loads the .json files directly inside the folder, without its subfolders. The first faulty
// recipe ends the whole load with its exception.
std::vector<Recipe> LoadRecipes(const std::filesystem::path& dir) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) throw RecipeError(dir.string() + ": no such folder");
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    // A directory is listed in no promised order, so sorting makes the order of recipes, and of
    // the first error, repeatable.
    std::sort(files.begin(), files.end());
    std::vector<Recipe> recipes;
    for (const auto& f : files) recipes.push_back(LoadRecipe(f));
    return recipes;
}

}  // namespace synth
