/*
 * Boils recorded per-frame samples down to one line of text, each figure picked by nearest rank,
 * so it is a value that really occurred and not an average of two.
 */
#include "platform/render/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

double FrameStats::Percentile(std::vector<double> samples, double fraction) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    // Ranks count from one: half of 5 samples gives 2.5, rounded up to rank 3, index 2, the middle
    // one.
    double rank = std::ceil(fraction * static_cast<double>(samples.size()));
    std::size_t i = rank < 1 ? 0 : static_cast<std::size_t>(rank) - 1;
    return samples[std::min(i, samples.size() - 1)];
}

std::string FrameStats::Summary() const {
    char line[400];
    // The build and wall samples are in microseconds, hence the division by 1000.
    std::snprintf(line, sizeof line,
                  "frames %zu: build cpu median %.3f ms p95 %.3f ms; texture changes median %.0f p95 %.0f max %.0f; "
                  "quads median %.0f; wall frame median %.2f ms p95 %.2f ms",
                  buildUs.size(), Percentile(buildUs, 0.5) / 1000, Percentile(buildUs, 0.95) / 1000,
                  Percentile(textureChanges, 0.5), Percentile(textureChanges, 0.95), Percentile(textureChanges, 1),
                  Percentile(quads, 0.5), Percentile(wallUs, 0.5) / 1000, Percentile(wallUs, 0.95) / 1000);
    return line;
}
