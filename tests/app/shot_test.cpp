// Screenshots of the real game through the binary: a 1920 x 1080 PNG that is not blank and shows
// the named widgets where the canvas layout puts them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/Game_Manager.h"
#include "platform/engine.h"
#include "platform/render/canvas_layout.h"
#include "platform/scene_object.h"
#include "platform/render/vision.h"
#include "platform/sdl/offscreen.h"
#include "platform/settings_store.h"
#include "scene/GameScene.h"
#include "support/game_fixture.h"
#include "support/temp_dir.h"

namespace {

bool Shot(const std::string& args) {
    std::string command = "SDL_AUDIODRIVER=dummy " + std::string(COOPRAID_BIN) + " shot " + args + " > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// The canvas rectangle of a widget, laid out in a headless copy of the same game.
CanvasRect CanvasRectOf(const std::string& name, bool inBattle) {
    TempDir dir;
    auto store = SettingsStore::Open(dir.path());
    Engine engine(1);
    GameScene scene;
    std::string error;
    if (!scene.Build(engine, {"", "ko", store.get()}, error)) return {};
    GameFixture::RunUntilLobby(engine);
    if (inBattle) {
        Game_Manager::Instance->BattleEnter_Func(BattleType::Normal, -1);
        engine.RunSeconds(2, 20000);  // the battle screen has slid in
    }
    CanvasLayout layout;
    layout.Build(engine.scene(), nullptr);
    for (const UiNode& n : layout.nodes()) {
        if (n.object->name() != name) continue;
        Vector2 a = n.toCanvas.Apply({n.rect.x, n.rect.y});
        Vector2 b = n.toCanvas.Apply({n.rect.x + n.rect.width, n.rect.y + n.rect.height});
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
    return {};
}

// Distinct colours in a rectangle of the canvas (y up, so rows flip).
int ColoursIn(const RgbaImage& img, CanvasRect r) {
    std::vector<std::uint32_t> seen;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); y += 3)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); x += 3) {
            if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
            const std::uint8_t* p = img.At(x, img.height - 1 - y);
            std::uint32_t c = (p[0] << 16) | (p[1] << 8) | p[2];
            if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
        }
    return static_cast<int>(seen.size());
}

// What the binary printed, or "" when it failed.
std::string ShotOutput(const std::string& args) {
    std::string command = "SDL_AUDIODRIVER=dummy " + std::string(COOPRAID_BIN) + " shot " + args + " 2>/dev/null";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) out += buf;
    return pclose(pipe) == 0 ? out : std::string();
}

// A moment past the end of the battle: the shot stops at the result and says when it ended.
TEST(Shot, AMomentPastTheEndOfTheBattleStopsAtItsResult) {
    TempDir dir;
    std::string png = (dir.path() / "result.png").string();
    std::string out = ShotOutput("--out " + png + " --battle normal --stage 200 --seconds 100000 --seed 1 --data-dir " +
                                 (dir.path() / "save").string());
    ASSERT_NE(out.find("shot: the battle ended in "), std::string::npos) << out;
    EXPECT_NE(out.find("before the 100000.00 s asked for"), std::string::npos) << out;
    std::size_t at = out.find(" at ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_LT(std::stod(out.substr(at + 4)), 1000.0) << "a stage-200 battle is lost long before";
    RgbaImage img;
    ASSERT_TRUE(ReadPng(png, img));
    EXPECT_EQ(img.width, 1920);
}

// A battle shot plays to its result; without --data-dir that must not reach the player's save.
TEST(Shot, APictureNeverPlaysOnThePlayersSave) {
    TempDir dir;
    const std::filesystem::path save = dir.path() / "player";
    std::string png = (dir.path() / "result.png").string();
    std::string command = "SDL_AUDIODRIVER=dummy COOPRAID_DATA_DIR=" + save.string() + " " + std::string(COOPRAID_BIN) +
                          " shot --out " + png + " --battle normal --stage 200 --seconds 100000 --seed 1 > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    RgbaImage img;
    EXPECT_TRUE(ReadPng(png, img));
    EXPECT_FALSE(std::filesystem::exists(save / "settings.db")) << "the shot wrote into the player's save folder";
}

// --vision saves the same moment as that eye sees it, pixel for pixel, and says so.
TEST(Shot, AVisionShotIsTheSameMomentThroughTheSimulation) {
    TempDir dir;
    const std::string common = " --screen lobby --lang en --seed 3 --frames 20";
    const std::string plain = (dir.path() / "plain.png").string(), seen = (dir.path() / "seen.png").string();
    ASSERT_TRUE(Shot("--out " + plain + common));
    const std::string out = ShotOutput("--out " + seen + common + " --vision protanopia");
    EXPECT_NE(out.find("as seen with protanopia"), std::string::npos) << out;
    RgbaImage a, b;
    ASSERT_TRUE(ReadPng(plain, a));
    ASSERT_TRUE(ReadPng(seen, b));
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    int changed = 0, wrong = 0;
    for (int y = 0; y < a.height; y += 2)
        for (int x = 0; x < a.width; x += 2) {
            const std::uint8_t *p = a.At(x, y), *q = b.At(x, y);
            const Rgb8 want = SimulateVision(Vision::Protanopia, {p[0], p[1], p[2]});
            if (want.r != q[0] || want.g != q[1] || want.b != q[2]) ++wrong;
            if (p[0] != q[0] || p[1] != q[1] || p[2] != q[2]) ++changed;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(changed, a.width * a.height / 40) << "the lobby's colours went through unchanged";
}

TEST(Shot, LoadingScreenShowsItsCaptionOnBlack) {
    TempDir dir;
    std::string png = (dir.path() / "loading.png").string();
    ASSERT_TRUE(Shot("--out " + png + " --screen loading --lang ko --data-dir " + (dir.path() / "save").string()));
    RgbaImage img;
    ASSERT_TRUE(ReadPng(png, img));
    ASSERT_EQ(img.width, 1920);
    ASSERT_EQ(img.height, 1080);
    CanvasRect caption = CanvasRectOf("LoadingText", false);
    ASSERT_GT(caption.width, 0);
    EXPECT_GT(ColoursIn(img, caption), 3);                        // the caption's letters
    EXPECT_EQ(ColoursIn(img, {100, 700, 400, 200}), 1);            // plain black above it
}

TEST(Shot, ABattleInProgressDrawsTheFieldAndTheBattleScreen) {
    TempDir dir;
    std::string png = (dir.path() / "battle.png").string();
    ASSERT_TRUE(Shot("--out " + png + " --battle normal --stage 3 --seconds 20 --seed 1 --data-dir " +
                     (dir.path() / "save").string()));
    RgbaImage img;
    ASSERT_TRUE(ReadPng(png, img));
    ASSERT_EQ(img.width, 1920);
    ASSERT_EQ(img.height, 1080);
    EXPECT_GT(ColoursIn(img, {0, 0, 1920, 1080}), 200);  // sky, scenery, characters: far from blank
    for (const char* widget : {"Pause", "MoveLeft", "MoveRight"}) {
        CanvasRect r = CanvasRectOf(widget, true);
        ASSERT_GT(r.width, 0) << widget;
        // The button's picture: its centre differs from the sky right above the screen's top edge.
        EXPECT_GT(ColoursIn(img, {r.x + r.width * 0.25f, r.y + r.height * 0.25f, r.width * 0.5f, r.height * 0.5f}), 2)
            << widget;
    }
}

}  // namespace
