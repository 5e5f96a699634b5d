/*
 * Reads each expected clip back from its WAV file, measures its length, channel count and peak,
 * and holds these against the limits. Every expectation yields one report, in the same order, and
 * a clip passes when its problem list stays empty. A file that cannot be read gets a report with
 * just the read error, and the loop goes on to the next clip.
 */
#include "check.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "wav.h"

namespace synth {
namespace {

std::string Fixed(double v, int digits) {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(digits);
    out << v;
    return out.str();
}

}  // namespace

std::vector<ClipReport> CheckClips(const std::filesystem::path& dir, const std::vector<ClipExpectation>& expected,
                                   const CheckLimits& limits) {
    std::vector<ClipReport> reports;
    for (const ClipExpectation& want : expected) {
        ClipReport report;
        report.name = want.name;
        Pcm pcm;
        std::string error;
        if (!ReadWav(dir / (want.name + ".wav"), pcm, error)) {
            report.problems.push_back(error);
            reports.push_back(std::move(report));
            continue;
        }
        report.seconds = pcm.Seconds();
        report.channels = pcm.channels;
        int peak = 0;
        std::size_t atFullScale = 0;
        for (std::int16_t s : pcm.samples) {
            // Taken as int because the magnitude of -32768 is 32768, one more than a signed 16-bit
            // value can hold.
            const int a = std::abs(static_cast<int>(s));
            peak = std::max(peak, a);
            if (a >= 32767) ++atFullScale;
        }
        // Zero has no logarithm, so total silence is given -200 dB. A peak of 16384 comes out at
        // about -6.02.
        report.peakDb = peak > 0 ? 20 * std::log10(peak / 32767.0) : -200;

        // With the default limits an empty clip also counts as silent and as too short, so it
        // lists three problems.
        if (pcm.samples.empty()) report.problems.push_back("holds no samples");
        if (report.peakDb < limits.silentBelowDb)
            report.problems.push_back("silent (peak " + Fixed(report.peakDb, 1) + " dBFS)");
        // At the default -0.1 dB a peak of 32392 is already reported, even with no sample at full
        // scale.
        if (report.peakDb > limits.clippedAboveDb || atFullScale > 0)
            report.problems.push_back("clipped (peak " + Fixed(report.peakDb, 2) + " dBFS, " +
                                      std::to_string(atFullScale) + " samples at full scale)");
        if (want.music) {
            if (report.seconds < limits.minMusicSeconds || report.seconds > limits.maxMusicSeconds)
                report.problems.push_back("music loop lasts " + Fixed(report.seconds, 2) + " s, not " +
                                          Fixed(limits.minMusicSeconds, 0) + "-" + Fixed(limits.maxMusicSeconds, 0) + " s");
            if (pcm.channels > 2) report.problems.push_back("music has " + std::to_string(pcm.channels) + " channels");
        } else {
            if (report.seconds < limits.minEffectSeconds || report.seconds > limits.maxEffectSeconds)
                report.problems.push_back("effect lasts " + Fixed(report.seconds, 3) + " s, not " +
                                          Fixed(limits.minEffectSeconds, 2) + "-" + Fixed(limits.maxEffectSeconds, 2) + " s");
            if (pcm.channels != 1) report.problems.push_back("effect is not mono");
        }
        reports.push_back(std::move(report));
    }
    return reports;
}

}  // namespace synth
