// The colour-vision simulation: greys and the blue-yellow axis kept, red against green folded
// together, and the two kinds told apart the way the eye's science tells them apart.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/render/vision.h"
#include "support/colour.h"

namespace {

Lab LabAs(Vision v, Rgb8 c) {
    Rgb8 s = SimulateVision(v, c);
    return LabOf(s.r, s.g, s.b);
}

double DistanceAs(Vision v, Rgb8 p, Rgb8 q) { return DeltaE(LabAs(v, p), LabAs(v, q)); }

}  // namespace

TEST(Vision, NamesAreParsedAndAnotherWordIsRefused) {
    Vision v = Vision::Normal;
    EXPECT_TRUE(ParseVision("deuteranopia", v));
    EXPECT_EQ(v, Vision::Deuteranopia);
    EXPECT_TRUE(ParseVision("protanopia", v));
    EXPECT_EQ(v, Vision::Protanopia);
    EXPECT_TRUE(ParseVision("normal", v));
    EXPECT_EQ(v, Vision::Normal);
    EXPECT_FALSE(ParseVision("tritanopia", v));
    EXPECT_FALSE(ParseVision("Deuteranopia", v));
    EXPECT_EQ(v, Vision::Normal);
}

TEST(Vision, GreysStayAsTheyAreAndNormalChangesNothing) {
    for (int g : {0, 1, 17, 64, 128, 200, 254, 255}) {
        const Rgb8 grey{static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(g)};
        for (Vision v : {Vision::Deuteranopia, Vision::Protanopia}) {
            const Rgb8 s = SimulateVision(v, grey);
            EXPECT_NEAR(s.r, g, 1) << VisionName(v) << " grey " << g;
            EXPECT_NEAR(s.g, g, 1) << VisionName(v) << " grey " << g;
            EXPECT_NEAR(s.b, g, 1) << VisionName(v) << " grey " << g;
        }
    }
    EXPECT_EQ(SimulateVision(Vision::Normal, Rgb8{216, 58, 42}), (Rgb8{216, 58, 42}));
}

// Red and green differ along the red-green (a*) axis of L*a*b*, blue and yellow along the
// blue-yellow (b*) one: the first difference all but goes, the second stays.
TEST(Vision, RedAgainstGreenFoldsTogetherWhileBlueAgainstYellowStaysApart) {
    const Rgb8 red{200, 60, 40}, green{90, 150, 40}, blue{58, 132, 200}, yellow{247, 216, 74};
    auto redGreenAxis = [](Vision v, Rgb8 p, Rgb8 q) { return std::abs(LabAs(v, p).a - LabAs(v, q).a); };
    auto blueYellowAxis = [](Vision v, Rgb8 p, Rgb8 q) { return std::abs(LabAs(v, p).b - LabAs(v, q).b); };
    const double redGreen = redGreenAxis(Vision::Normal, red, green);
    const double blueYellow = blueYellowAxis(Vision::Normal, blue, yellow);
    ASSERT_GT(redGreen, 80);
    for (Vision v : {Vision::Deuteranopia, Vision::Protanopia}) {
        EXPECT_LT(redGreenAxis(v, red, green), redGreen / 4) << VisionName(v);
        EXPECT_GT(blueYellowAxis(v, blue, yellow), blueYellow * 0.7) << VisionName(v);
        EXPECT_GT(DistanceAs(v, blue, yellow), 60) << VisionName(v);
    }
}

// A protanope lacks the long-wave cones: red looks darker to them than to a deuteranope, and a
// pure red keeps almost none of its redness for either.
TEST(Vision, RedLooksDarkerWithoutTheLongWaveCones) {
    const Rgb8 red{255, 0, 0};
    const Rgb8 p = SimulateVision(Vision::Protanopia, red), d = SimulateVision(Vision::Deuteranopia, red);
    EXPECT_LT(LuminanceOf(p.r, p.g, p.b), LuminanceOf(d.r, d.g, d.b) * 0.6);
    for (Vision v : {Vision::Deuteranopia, Vision::Protanopia}) {
        const Lab lab = LabAs(v, red);
        EXPECT_LT(std::abs(lab.a), 25) << VisionName(v) << ": still red";
    }
}

// A deuteranope's long-wave cones take over the middle ones' work, so brightness is seen almost
// as before: the simulation works in linear light, where that holds (in gamma space it would not).
TEST(Vision, ADeuteranopeSeesBrightnessMuchAsBefore) {
    for (Rgb8 c : {Rgb8{255, 0, 0}, Rgb8{0, 255, 0}, Rgb8{216, 58, 42}, Rgb8{90, 170, 60}, Rgb8{247, 216, 74}}) {
        const Rgb8 s = SimulateVision(Vision::Deuteranopia, c);
        const double before = LuminanceOf(c.r, c.g, c.b), after = LuminanceOf(s.r, s.g, s.b);
        EXPECT_LT(after, before * 1.5) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        EXPECT_GT(after, before / 1.5) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

TEST(Vision, APictureIsSimulatedPixelByPixelKeepingItsFourthByte) {
    const int w = 3, h = 2, pitch = 4 * 4;  // rows padded by one pixel
    std::vector<std::uint32_t> px(static_cast<std::size_t>(pitch / 4 * h), 0xdeadbeefu);
    const Rgb8 colours[6] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {128, 128, 128}, {247, 216, 74}, {43, 27, 18}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb8 c = colours[y * w + x];
            px[static_cast<std::size_t>(y * pitch / 4 + x)] = 0x7f000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
        }
    SimulateVisionXrgb(Vision::Deuteranopia, px.data(), w, h, pitch);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = px[static_cast<std::size_t>(y * pitch / 4 + x)];
            const Rgb8 want = SimulateVision(Vision::Deuteranopia, colours[y * w + x]);
            EXPECT_EQ(p >> 24, 0x7fu);
            EXPECT_EQ((Rgb8{static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p)}), want);
        }
        EXPECT_EQ(px[static_cast<std::size_t>(y * pitch / 4 + 3)], 0xdeadbeefu) << "the row's padding is left alone";
    }
}
