// The two sides of a battle told apart without colour alone, in a rendered frame of the real game:
// the marker under an ally's feet is round and a monster's pointed, and under simulated
// deuteranopia and protanopia the sides' bars and markers still differ clearly; damage numbers
// and critical hits stay readable against the ground. An element's pixels are found by drawing
// the frame with it and without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/bot.h"
#include "battle/BattleHud_Script.h"
#include "battle/Battle_Manager.h"
#include "characters/Player_Script.h"
#include "characters/Unit_Script.h"
#include "core/Game_Manager.h"
#include "data/Player_Data.h"
#include "battle/SmoothFollow_Script.h"
#include "platform/camera.h"
#include "platform/render/canvas_layout.h"
#include "platform/scene_object.h"
#include "platform/sdl/offscreen.h"
#include "platform/sprite_renderer.h"
#include "platform/ui.h"
#include "services/TutorialSystem_Manager.h"
#include "support/colour.h"
#include "support/game_fixture.h"

namespace {

struct Frame {
    RgbaImage img;
    const std::uint8_t* At(int x, int y) const { return img.At(x, y); }
};

struct Mask {
    std::vector<int> xs, ys;  // picture pixels (y down)
    int size() const { return static_cast<int>(xs.size()); }
};

class SideLook : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<GameFixture> game;
    OffscreenRenderer* renderer = nullptr;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        game = std::make_unique<GameFixture>(dir, "en");
        if (TutorialSystem_Manager* t = TutorialSystem_Manager::Instance) {
            t->Deactive_Func();
            for (int k = 0; k < TutorialSystem_Manager::kTypes; ++k) t->hooks.complete(static_cast<TutorialType>(k));
        }
        std::string error;
        renderer = OffscreenRenderer::Install(game->engine(), {}, error);
        ASSERT_NE(renderer, nullptr) << error;
    }

    Battle_Manager& battle() { return *Battle_Manager::Instance; }

    // A battle with a party of two, played until both sides have fighters on the field.
    void PlayUntilBothSidesFight() {
        Player_Data& p = *Player_Data::Instance;
        for (std::int32_t u = 0; u < 2; ++u) {
            p.UnlockUnit_Func(u);
            p.JoinParty_Func(u, u);
        }
        Game_Manager* gm = Game_Manager::Instance;
        if (gm->loadingBtn && gm->loadingBtn->gameObject()->activeSelf()) gm->loadingBtn->Click();
        gm->BattleEnter_Func(BattleType::Normal, -1);
        // The hero walks to the front as the bot does, so the camera shows the fight.
        for (int i = 0; i < 6000 && !(InView(battle().spawnTrf_Ally) >= 2 && InView(battle().spawnTrf_Enemy) >= 2); ++i) {
            SteerHero(battle());
            game->engine().RunFrame(20000);
        }
        battle().OnMoveOver_Func();
        ASSERT_EQ(battle().battleState(), BattleState::Play);
    }

    static std::vector<Unit_Script*> Live(SceneObject* side) {
        std::vector<Unit_Script*> out;
        for (int i = 0; i < side->childCount(); ++i) {
            SceneObject* o = side->GetChild(i);
            if (!o->activeInHierarchy()) continue;
            if (Unit_Script* u = o->GetComponent<Unit_Script>(); u && u->isAlive) out.push_back(u);
        }
        return out;
    }
    static bool InViewOne(Unit_Script* u) {
        const Camera& cam = *Game_Manager::Instance->cameraClass->gameObject()->GetComponent<Camera>();
        const WorldView view = WorldView::Of(cam);
        return std::abs(u->transform().position().x - view.cameraX) < CanvasWidth() / 2 / view.pixelsPerUnit - 2;
    }
    // Fighters of a side standing well inside the camera's view.
    static int InView(SceneObject* side) {
        const Camera& cam = *Game_Manager::Instance->cameraClass->gameObject()->GetComponent<Camera>();
        const WorldView view = WorldView::Of(cam);
        const float half = CanvasWidth() / 2 / view.pixelsPerUnit - 2;
        int n = 0;
        for (Unit_Script* u : Live(side))
            if (std::abs(u->transform().position().x - view.cameraX) < half) ++n;
        return n;
    }

    Frame Draw(Vision v, const std::string& name) {
        renderer->SetVision(v);
        const std::string png = (dir.path() / (name + ".png")).string();
        EXPECT_TRUE(SaveFramePng(game->engine(), png));
        renderer->SetVision(Vision::Normal);
        Frame f;
        EXPECT_TRUE(ReadPng(png, f.img));
        return f;
    }

    // The pixels a renderer (or a widget) covers in the frame: those that change when it is hidden.
    Mask PixelsOf(const Frame& with, Behaviour* element, SceneObject* widget = nullptr) {
        if (element) element->SetEnabled(false);
        if (widget) widget->SetActive(false);
        Frame without = Draw(Vision::Normal, "without");
        if (element) element->SetEnabled(true);
        if (widget) widget->SetActive(true);
        Mask m;
        for (int y = 0; y < with.img.height; ++y)
            for (int x = 0; x < with.img.width; ++x) {
                const std::uint8_t *a = with.At(x, y), *b = without.At(x, y);
                if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24) m.xs.push_back(x), m.ys.push_back(y);
            }
        behind = without;
        return m;
    }
    Frame behind;  // the last frame drawn without the element

    static Lab MeanLab(const Frame& f, const Mask& m) {
        Lab sum;
        for (int i = 0; i < m.size(); ++i) {
            const std::uint8_t* p = f.At(m.xs[static_cast<std::size_t>(i)], m.ys[static_cast<std::size_t>(i)]);
            const Lab l = LabOf(p[0], p[1], p[2]);
            sum.l += l.l, sum.a += l.a, sum.b += l.b;
        }
        const double n = std::max(1, m.size());
        return {sum.l / n, sum.a / n, sum.b / n};
    }

    // The mean of the lightest quarter of the mask: a marker's rim, not its shadow.
    static Lab RimLab(const Frame& f, const Mask& m) {
        std::vector<Lab> all;
        for (int i = 0; i < m.size(); ++i) {
            const std::uint8_t* p = f.At(m.xs[static_cast<std::size_t>(i)], m.ys[static_cast<std::size_t>(i)]);
            all.push_back(LabOf(p[0], p[1], p[2]));
        }
        std::sort(all.begin(), all.end(), [](const Lab& a, const Lab& b) { return a.l > b.l; });
        Lab sum;
        const std::size_t n = std::max<std::size_t>(1, all.size() / 4);
        for (std::size_t i = 0; i < n && i < all.size(); ++i) sum.l += all[i].l, sum.a += all[i].a, sum.b += all[i].b;
        return {sum.l / n, sum.a / n, sum.b / n};
    }

    // How far right the mask's row at `heightShare` of its height from the top starts, less the
    // start of the row as far from the bottom: a slanted end leans, a round one does not.
    static int Lean(const Mask& m, double heightShare) {
        const int top = *std::min_element(m.ys.begin(), m.ys.end()), bottom = *std::max_element(m.ys.begin(), m.ys.end());
        auto left = [&](int y) {
            int lo = 1 << 30;
            for (int i = 0; i < m.size(); ++i)
                if (m.ys[static_cast<std::size_t>(i)] == y) lo = std::min(lo, m.xs[static_cast<std::size_t>(i)]);
            return lo;
        };
        const int off = static_cast<int>((bottom - top) * heightShare);
        return left(top + off) - left(bottom - off);
    }

    // The width the mask spans on its row `rows` above (negative: below) its middle row, as a
    // share of its width there.
    static double WidthShareAt(const Mask& m, double heightShare) {
        const int top = *std::min_element(m.ys.begin(), m.ys.end()), bottom = *std::max_element(m.ys.begin(), m.ys.end());
        const int middle = (top + bottom) / 2;
        const int row = middle - static_cast<int>((bottom - top) * 0.5 * heightShare);
        auto span = [&](int y) {
            int lo = 1 << 30, hi = -1;
            for (int i = 0; i < m.size(); ++i)
                if (m.ys[static_cast<std::size_t>(i)] == y) lo = std::min(lo, m.xs[static_cast<std::size_t>(i)]), hi = std::max(hi, m.xs[static_cast<std::size_t>(i)]);
            return hi < 0 ? 0 : hi - lo + 1;
        };
        return static_cast<double>(span(row)) / std::max(1, span(middle));
    }
};

// The fighter of a side whose marker shows the most of itself.
struct Pick {
    Unit_Script* fighter = nullptr;
    Mask marker, gauge;
};

}  // namespace

TEST_F(SideLook, SidesDifferByMarkerShapeAndStayApartForRedGreenColourBlindEyes) {
    PlayUntilBothSidesFight();
    Player_Script& hero = *battle().playerClass;
    const Frame normal = Draw(Vision::Normal, "normal");

    auto pick = [&](SceneObject* side) {
        Pick best;
        for (Unit_Script* u : Live(side)) {
            if (!InViewOne(u)) continue;
            Mask m = PixelsOf(normal, u->shadowRend);
            if (m.size() > best.marker.size()) best = {u, std::move(m), {}};
        }
        if (best.fighter) best.gauge = PixelsOf(normal, best.fighter->hpRend);
        return best;
    };
    const Pick ally = pick(battle().spawnTrf_Ally), enemy = pick(battle().spawnTrf_Enemy);
    ASSERT_TRUE(ally.fighter && enemy.fighter) << Live(battle().spawnTrf_Ally).size() << " allies, "
                                               << Live(battle().spawnTrf_Enemy).size() << " monsters at " << battle().battleTime << " s";
    const Mask heroMarker = PixelsOf(normal, hero.shadowRend), heroGauge = PixelsOf(normal, hero.hpRend);
    for (const Mask* m : {&ally.marker, &enemy.marker, &ally.gauge, &enemy.gauge, &heroMarker, &heroGauge})
        ASSERT_GT(m->size(), 150) << "an element hardly shows";

    // By shape: half-way up from its middle, a round marker keeps most of its width, a diamond half.
    for (const Mask* m : {&ally.marker, &heroMarker}) EXPECT_GT(WidthShareAt(*m, 0.5), 0.76) << "an ally's marker is not round";
    EXPECT_LT(WidthShareAt(enemy.marker, 0.5), 0.66) << "a monster's marker is not pointed";

    // The bars' ends: round for an ally, slanted for a monster.
    const Mask allyBack = PixelsOf(normal, ally.fighter->hpRendBG), enemyBack = PixelsOf(normal, enemy.fighter->hpRendBG);
    ASSERT_GT(allyBack.size(), 50);
    ASSERT_GT(enemyBack.size(), 50);
    EXPECT_LE(std::abs(Lean(allyBack, 0.2)), 1) << "an ally's bar leans";
    EXPECT_GE(std::abs(Lean(enemyBack, 0.2)), 3) << "a monster's bar has round ends";

    // By colour too, as each eye sees it.
    for (Vision v : {Vision::Normal, Vision::Deuteranopia, Vision::Protanopia}) {
        const Frame seen = v == Vision::Normal ? normal : Draw(v, VisionName(v));
        const std::string as = std::string(" as seen with ") + VisionName(v);
        const Lab enemyBar = MeanLab(seen, enemy.gauge);
        EXPECT_GT(DeltaE(MeanLab(seen, ally.gauge), enemyBar), 40) << "ally and monster bars" << as;
        EXPECT_GT(DeltaE(MeanLab(seen, heroGauge), enemyBar), 35) << "the hero's bar and a monster's" << as;
        const Lab enemyRim = RimLab(seen, enemy.marker);
        EXPECT_GT(DeltaE(RimLab(seen, ally.marker), enemyRim), 40) << "ally and monster markers" << as;
        EXPECT_GT(DeltaE(RimLab(seen, heroMarker), enemyRim), 40) << "the hero's marker and a monster's" << as;
    }
}

TEST_F(SideLook, DamageNumbersAndCriticalHitsStayReadableOnTheGround) {
    PlayUntilBothSidesFight();
    BattleHud_Script& hud = *game->engine().scene().Find("Canvas")->FindChild("BattleUI")->GetComponent<BattleHud_Script>();
    Unit_Script* enemy = Live(battle().spawnTrf_Enemy).front();
    Unit_Script* ally = Live(battle().spawnTrf_Ally).front();
    ASSERT_TRUE(InViewOne(ally));
    struct Hit {
        const char* what;
        Character_Script* target;
        bool critical;
    } hits[] = {{"a hit on a monster", enemy, false}, {"a critical hit", enemy, true}, {"a hit on an ally", ally, false}};
    for (const Hit& h : hits) {
        for (Text* t : hud.numbers) t->gameObject()->SetActive(false);
        hud.OnHit(*h.target, 1234, h.critical);
        game->engine().RunFrame(1);  // the number shows, hardly risen
        Text* shown = nullptr;
        for (Text* t : hud.numbers)
            if (t->gameObject()->activeSelf()) shown = t;
        ASSERT_NE(shown, nullptr) << h.what;
        // Over the bare ground, between the move buttons and the skills.
        shown->gameObject()->GetComponent<RectTransform>()->anchoredPosition = {0, -300};
        shown->color.a = shown->outlineColor.a = 1;
        const Frame normal = Draw(Vision::Normal, "number");
        const Mask m = PixelsOf(normal, nullptr, shown->gameObject());
        ASSERT_GT(m.size(), 200) << h.what;
        for (Vision v : {Vision::Normal, Vision::Deuteranopia, Vision::Protanopia}) {
            const Frame seen = v == Vision::Normal ? normal : Draw(v, "number-seen");
            // The letters' fill is their lightest part, the outline their darkest; the ground is
            // what lies under them.
            std::vector<double> lum;
            double ground = 0;
            for (int i = 0; i < m.size(); ++i) {
                const std::uint8_t* p = seen.At(m.xs[static_cast<std::size_t>(i)], m.ys[static_cast<std::size_t>(i)]);
                lum.push_back(LuminanceOf(p[0], p[1], p[2]));
                const std::uint8_t* g = behind.At(m.xs[static_cast<std::size_t>(i)], m.ys[static_cast<std::size_t>(i)]);
                const Rgb8 gs = SimulateVision(v, {g[0], g[1], g[2]});
                ground += LuminanceOf(gs.r, gs.g, gs.b);
            }
            ground /= m.size();
            std::sort(lum.begin(), lum.end());
            const double fill = lum[lum.size() * 9 / 10], outline = lum[lum.size() / 10];
            // Large, outlined letters: the fill against its outline as body text, against the
            // ground as large text.
            const std::string as = std::string(h.what) + " as seen with " + VisionName(v);
            EXPECT_GT(ContrastRatio(fill, outline), 4.5) << as;
            EXPECT_GT(ContrastRatio(fill, ground), 3) << as;
        }
    }
}
