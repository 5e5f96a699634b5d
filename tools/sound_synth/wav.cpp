/*
 * Turns rendered float clips into 16-bit samples and moves those to and from RIFF/WAVE bytes. A
 * clip goes through ToPcm, then WriteWav, which has EncodeWav build the whole file in memory
 * before touching the disk. Reading runs the other way: ReadWav loads all bytes and DecodeWav
 * walks them chunk by chunk, so it accepts layouts the encoder never produces. Writing reports
 * failure by throwing, reading by returning false with a reason.
 */
#include "wav.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace synth {
namespace {

// Low byte first, as RIFF requires: 0x1234 is stored as 34 12. Bits above the sixteenth are
// dropped.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// Does no bounds check; the caller must know that both bytes exist. The same holds for Get32 and
// TagIs with four bytes.
std::uint32_t Get16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8);
}
std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) { return Get16(b, at) | (Get16(b, at + 2) << 16); }
bool TagIs(const std::vector<std::uint8_t>& b, std::size_t at, const char* tag) {
    return std::equal(tag, tag + 4, b.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

double Pcm::Seconds() const {
    if (channels <= 0 || sampleRate <= 0) return 0;
    return static_cast<double>(samples.size()) / channels / sampleRate;
}

Pcm ToPcm(const Clip& clip) {
    Pcm pcm;
    pcm.sampleRate = clip.sampleRate;
    pcm.channels = clip.channels;
    pcm.samples.reserve(clip.samples.size());
    for (float s : clip.samples) {
        // Full scale maps to 32767 on both sides, so -32768 appears only for input below -1.
        // Clamping comes before the narrowing cast, which would otherwise wrap: 1.5 gives 49151
        // and is stored as 32767.
        const long v = std::lround(static_cast<double>(s) * 32767.0);
        pcm.samples.push_back(static_cast<std::int16_t>(std::clamp(v, -32768L, 32767L)));
    }
    return pcm;
}

std::vector<std::uint8_t> EncodeWav(const Pcm& pcm) {
    const auto dataBytes = static_cast<std::uint32_t>(pcm.samples.size() * 2);
    const auto channels = static_cast<std::uint32_t>(pcm.channels);
    const auto rate = static_cast<std::uint32_t>(pcm.sampleRate);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts all that follows this field: 4 for WAVE, 24 for the format chunk, 8 for the data
    // header, then the samples. One stereo frame gives 40 in a 48-byte file.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, channels);
    Put32(out, rate);
    // Bytes per second, then bytes per frame: 176400 and 4 for 44100 Hz stereo. DecodeWav rejects
    // a file where these disagree with the rate and channels.
    Put32(out, rate * channels * 2);
    Put16(out, channels * 2);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (std::int16_t s : pcm.samples) Put16(out, static_cast<std::uint16_t>(s));
    return out;
}

void WriteWav(const std::filesystem::path& file, const Pcm& pcm) {
    const std::vector<std::uint8_t> bytes = EncodeWav(pcm);
    std::filesystem::path temp = file;
    temp += ".part";
    {
        // The inner block closes the stream before the rename, which Windows may refuse for an
        // open file. A failed open also ends in the throw below.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error(file.string() + ": cannot be written");
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) throw std::runtime_error(file.string() + ": cannot be written (" + ec.message() + ")");
}

// On false, `out` may already hold the channels and rate, so use it only after true.
bool DecodeWav(const std::vector<std::uint8_t>& bytes, Pcm& out, std::string& error) {
    if (bytes.size() < 12 || !TagIs(bytes, 0, "RIFF") || !TagIs(bytes, 8, "WAVE")) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    if (Get32(bytes, 4) + 8 != bytes.size()) {
        error = "RIFF size " + std::to_string(Get32(bytes, 4) + 8) + " but file holds " + std::to_string(bytes.size());
        return false;
    }
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = Get32(bytes, at + 4);
        const std::size_t body = at + 8;
        if (body + size > bytes.size()) {
            error = "chunk runs past the end of the file";
            return false;
        }
        if (TagIs(bytes, at, "fmt ")) {
            // The size test must come first, as it keeps the reads up to offset 15 inside the
            // chunk.
            if (size < 16 || Get16(bytes, body) != 1 || Get16(bytes, body + 14) != 16) {
                error = "not 16-bit PCM";
                return false;
            }
            out.channels = static_cast<int>(Get16(bytes, body + 2));
            out.sampleRate = static_cast<int>(Get32(bytes, body + 4));
            if (out.channels < 1 || out.sampleRate < 1 || Get16(bytes, body + 12) != 2 * Get16(bytes, body + 2) ||
                Get32(bytes, body + 8) != Get32(bytes, body + 4) * Get16(bytes, body + 12)) {
                error = "inconsistent format chunk";
                return false;
            }
            haveFormat = true;
        } else if (TagIs(bytes, at, "data")) {
            if (!haveFormat) {
                error = "data before format";
                return false;
            }
            // A stereo frame is 4 bytes, so 6 bytes are refused. An empty chunk passes and yields
            // no samples.
            if (size % (2u * static_cast<std::uint32_t>(out.channels)) != 0) {
                error = "data is not whole frames";
                return false;
            }
            out.samples.resize(size / 2);
            for (std::size_t i = 0; i < out.samples.size(); ++i)
                out.samples[i] = static_cast<std::int16_t>(Get16(bytes, body + 2 * i));
            return true;
        }
        // Chunks start at even offsets, and the pad byte is not counted in the size: a 5-byte body
        // advances by 6.
        at = body + size + (size & 1u);
    }
    error = haveFormat ? "no data chunk" : "no format chunk";
    return false;
}

bool ReadWav(const std::filesystem::path& file, Pcm& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "missing";
        return false;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return DecodeWav(bytes, out, error);
}

}  // namespace synth
