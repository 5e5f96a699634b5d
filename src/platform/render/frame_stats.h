// Per-frame samples of the shot mode's measurement: our CPU time to build the frame, texture
// changes, and wall time per frame; reported as median and 95th percentile.
#pragma once
#include <string>
#include <vector>

struct FrameStats {
    std::vector<double> buildUs, wallUs, textureChanges, quads;

    // The value below which `fraction` of the samples lie (nearest rank); 0 with no samples.
    static double Percentile(std::vector<double> samples, double fraction);
    // One line: "frames N: build cpu median X ms p95 Y ms; texture changes ...; wall frame ...".
    std::string Summary() const;
};
