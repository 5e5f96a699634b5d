// 16-bit PCM WAV files: the writer the synthesiser uses and the reader its checker uses.
// Byte order is written out by hand, so the files are the same on any host.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "render.h"

namespace synth {

struct Pcm {
    int sampleRate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;  // interleaved

    double Seconds() const;
};

// Rounds to 16 bits (saturating, though normalised clips never reach full scale).
Pcm ToPcm(const Clip& clip);
std::vector<std::uint8_t> EncodeWav(const Pcm& pcm);
// Writes through a temporary file and a rename, so a reader never sees half a clip.
void WriteWav(const std::filesystem::path& file, const Pcm& pcm);  // throws std::runtime_error
// Accepts canonical PCM files with any extra chunks; the reason in `error` otherwise.
bool DecodeWav(const std::vector<std::uint8_t>& bytes, Pcm& out, std::string& error);
bool ReadWav(const std::filesystem::path& file, Pcm& out, std::string& error);

}  // namespace synth
