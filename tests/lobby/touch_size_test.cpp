// Every button a finger can reach is at least 9 mm square on a 6-inch phone: each screen of
// content/screens as the one builder made it and the battle screen's buttons built in code, in
// the moments a player meets them. A button's touch area may be larger than its picture; the
// area is what counts, and what the canvas's hit test uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "battle/ChickenHouse_Script.h"
#include "battle/Result_Script.h"
#include "core/Vintrel_Library.h"
#include "lobby/PartySetting_Script.h"
#include "lobby/StorePopUp_Script.h"
#include "lobby/StoreRoom_Script.h"
#include "lobby_game.h"
#include "platform/render/canvas_layout.h"
#include "platform/render/widget_probe.h"
#include "platform/sdl/offscreen.h"
#include "platform/ui.h"

namespace {

// The phone the rule is for: a 6-inch diagonal in the shape of the game's reference canvas,
// 16 : 9, held sideways, so the canvas's 1080 rows span the screen's short side (about 74.7 mm):
// 9 mm is about 130 canvas px. (A 6-inch phone of 19.5 : 9, where the canvas widens to 2340,
// has a short side of about 63.9 mm and would ask for about 152.)
constexpr double kDiagonalMm = 6 * 25.4, kLongSide = 16, kShortSide = 9, kFingerMm = 9;
const double kShortSideMm = kDiagonalMm * kShortSide / std::hypot(kLongSide, kShortSide);
const double kMinTouchPx = kFingerMm * kCanvasHeight / kShortSideMm;

// Screen and widget of a button: "MenuGroup/StageSelect" and the rest of its path.
std::string ScreenOf(const std::string& path) {
    const std::size_t first = path.find('/', path.find('/') + 1);  // below "Canvas/"
    std::string screen = path.substr(0, first);
    if (screen == "Canvas/MenuGroup" && first != std::string::npos) screen = path.substr(0, path.find('/', first + 1));
    return screen;
}

struct Walk {
    LobbyGame& g;
    OffscreenRenderer& r;
    std::set<std::string> seen = {};
    std::map<std::string, std::string> small = {};  // path -> what was measured, and when

    // Every shown button at this moment: its touch area on the canvas, with the parts of its
    // own that catch the pointer for it (a picture standing out of its box).
    void Measure(const std::string& moment) {
        areas.clear();
        CanvasLayout layout;
        layout.Build(g.engine().scene(), r.assets());
        for (const UiNode& n : layout.nodes()) {
            Button* b = n.object->GetComponent<Button>();
            if (!b || n.handler != b || !b->isActiveAndEnabled()) continue;
            // One under a room's panel is measured where a finger can reach it.
            const Vector2 middle = n.toCanvas.Apply({n.rect.x + n.rect.width / 2, n.rect.y + n.rect.height / 2});
            if (layout.HitButton(middle) != b) continue;
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (const UiNode& m : layout.nodes()) {
                if (m.handler != b || !(m.raycastTarget || &m == &n)) continue;
                const CanvasRect& h = m.hitRect;
                for (Vector2 c : {Vector2{h.x, h.y}, Vector2{h.x + h.width, h.y + h.height}, Vector2{h.x, h.y + h.height},
                                  Vector2{h.x + h.width, h.y}}) {
                    const Vector2 p = m.toCanvas.Apply(c);
                    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
                }
            }
            const std::string path = ObjectPath(*n.object);
            seen.insert(path);
            CanvasRect own;
            {
                const CanvasRect& h = n.hitRect;
                const Vector2 a = n.toCanvas.Apply({h.x, h.y}), c = n.toCanvas.Apply({h.x + h.width, h.y + h.height});
                own = {std::min(a.x, c.x), std::min(a.y, c.y), std::abs(c.x - a.x), std::abs(c.y - a.y)};
            }
            areas.push_back({path, n.object, own.x, own.y, own.x + own.width, own.y + own.height});
            const float w = x1 - x0, h = y1 - y0;
            if (w + 0.5 < kMinTouchPx || h + 0.5 < kMinTouchPx)
                small.emplace(path, std::to_string(static_cast<int>(w)) + " x " + std::to_string(static_cast<int>(h)) + " px in " + moment);
        }
        // A touch area grown past its picture must not reach into a neighbour's: a press aimed
        // at one would land on the other (a price inside its card belongs to the card).
        for (std::size_t i = 0; i < areas.size(); ++i)
            for (std::size_t j = i + 1; j < areas.size(); ++j) {
                const Area &a = areas[i], &b = areas[j];
                if (a.object->IsDescendantOf(b.object) || b.object->IsDescendantOf(a.object)) continue;
                const float ox = std::min(a.x1, b.x1) - std::max(a.x0, b.x0), oy = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
                if (ox > 0.5f && oy > 0.5f) overlaps.insert(a.path + " and " + b.path + " in " + moment);
            }
    }
    struct Area {
        std::string path;
        const SceneObject* object;
        float x0, y0, x1, y1;
    };
    std::vector<Area> areas = {};
    std::set<std::string> overlaps = {};
};

}  // namespace

TEST(TouchSize, EveryButtonIsAtLeastNineMillimetresOnASixInchPhone) {
    EXPECT_NEAR(kMinTouchPx, 130, 0.5);
    LobbyGame g("en");
    std::string error;
    OffscreenRenderer* r = OffscreenRenderer::Install(g.engine(), {}, error);
    ASSERT_NE(r, nullptr) << error;
    Player_Data& p = g.profile();
    // A player with something in every room: units, foods, drinks, skills and wealth.
    p.SetStageID_Func(BattleType::Normal, 14);
    for (std::int32_t u = 0; u < 6; ++u) p.UnlockUnit_Func(u);
    for (int s = 0; s < 4; ++s) p.JoinParty_Func(s, s);
    for (int d = 0; d < 4; ++d) p.AddDrink_Func(d, 3);
    for (int f = 0; f < 6; ++f) p.AddFood_Func(f, 2);
    p.AddWealth_Func(WealthType::Gold, 100000);
    p.AddWealth_Func(WealthType::Mineral, 1000);
    Walk walk{g, *r};
    g.Seconds(0.5f);
    walk.Measure("the main lobby");
    g.Click("MenuGroup/MainLobby/Settings");
    g.Frames(2);
    walk.Measure("the settings panel");
    g.Click("Settings/Close");
    g.Frames(2);
    for (const char* room : {"StageSelect", "TrophyRoom", "QuestRoom", "Statistics", "PartySetting", "HeroManagement", "StoreRoom"}) {
        g.lobby().Enter_Func(room);
        g.Seconds(0.7f);
        walk.Measure(room);
        if (std::string(room) == "PartySetting") {
            if (auto* party = dynamic_cast<PartySetting_Script*>(g.lobby().partySettingClass)) party->OnFeeding_Func();
            g.Seconds(0.8f);
            walk.Measure("the feeding room");
            g.BackKey();
            g.Seconds(0.8f);
        }
        if (std::string(room) == "StoreRoom")
            if (auto* store = dynamic_cast<StoreRoom_Script*>(g.lobby().storeRoomClass))
                for (std::int32_t tab = 1; tab <= 3; ++tab) {
                    store->OnTapBtn_Func(tab);
                    g.Seconds(0.4f);
                    const std::string where = "the store's tab " + std::to_string(tab);
                    walk.Measure(where);
                    // Its first good: the confirmation, then what the purchase shows.
                    store->OnListButton_Func(0);
                    g.Seconds(0.5f);
                    walk.Measure("the pop-up of " + where);
                    if (store->popUpClass) store->popUpClass->OnPayButton_Func();
                    g.Seconds(4);
                    walk.Measure("a purchase in " + where);
                    for (const char* close : {"MenuGroup/StoreRoom/Gacha/Clear", "MenuGroup/StoreRoom/Result/Panel/Ok",
                                              "MenuGroup/StoreRoom/PopUp/Panel/Close"})
                        if (SceneObject* o = g.Widget(close); o && o->activeInHierarchy()) {
                            o->GetComponent<Button>()->Click();
                            g.Seconds(0.6f);
                        }
                }
        g.lobby().Exit_Func(Vintrel_Library::ToEnum<LobbyState>(room));
        g.Seconds(0.5f);
    }
    g.StartBattle();
    g.Seconds(1);
    walk.Measure("a battle");
    g.battle().Pause_Func();
    g.Frames(2);
    walk.Measure("the pause panel");
    g.Click("Pause/CreditsBtn");
    g.Frames(2);
    walk.Measure("the credits");
    g.Click("Pause/Credits");  // closes the credits
    g.Frames(2);
    g.Click("Pause/Resume");
    g.Frames(2);
    g.battle().chickenHouseClass->Damaged_Func(1e12f);
    for (int i = 0; i < 900 && !(g.battle().resultClass->gameObject()->activeInHierarchy() && !g.battle().resultClass->isRevealing); ++i)
        g.Frames(1);
    g.Seconds(1);
    walk.Measure("the result panel");

    // Known gaps, each needing a new layout rather than a larger touch area, and each at the most
    // its present layout allows: they are listed in the README; one that meets the rule again
    // must leave this list.
    struct Gap {
        const char* prefix;
        const char* why;
        bool met = false;
    };
    std::vector<Gap> gaps = {};  // none today
    for (const auto& [path, what] : walk.small) {
        Gap* gap = nullptr;
        for (Gap& k : gaps)
            if (path.rfind(k.prefix, 0) == 0) gap = &k;
        if (gap) {
            gap->met = true;
            std::printf("known gap: %s takes presses on %s (%s)\n", path.c_str(), what.c_str(), gap->why);
            continue;
        }
        ADD_FAILURE() << ScreenOf(path) << ": " << path << " takes presses on " << what << ", under "
                      << static_cast<int>(std::lround(kMinTouchPx)) << " x " << static_cast<int>(std::lround(kMinTouchPx));
    }
    for (const Gap& k : gaps) EXPECT_TRUE(k.met) << k.prefix << " meets the rule now: take it off the known gaps";
    for (const std::string& o : walk.overlaps) ADD_FAILURE() << "touch areas overlap: " << o;
    // The walk reached the screens it means to cover.
    std::set<std::string> screens;
    for (const std::string& path : walk.seen) screens.insert(ScreenOf(path));
    for (const char* s : {"Canvas/MenuGroup/MainLobby", "Canvas/MenuGroup/StageSelect", "Canvas/MenuGroup/PartySetting",
                          "Canvas/MenuGroup/FeedingRoom", "Canvas/MenuGroup/HeroManagement", "Canvas/MenuGroup/StoreRoom",
                          "Canvas/BattleUI", "Canvas/Pause", "Canvas/ResultPanel", "Canvas/Settings"})
        EXPECT_TRUE(screens.count(s)) << s << " was never measured";
}

TEST(TouchSize, APressAroundASmallPictureReachesItsButton) {
    Engine engine(1);
    SceneObject* canvas = engine.scene().Create("Canvas");
    canvas->AddComponent<RectTransform>()->sizeDelta = {1920, 1080};
    SceneObject* o = canvas->CreateChild("Small");
    RectTransform* rt = o->AddComponent<RectTransform>();
    rt->sizeDelta = {100, 60};
    o->AddComponent<Image>();
    Button* b = o->AddComponent<Button>();
    CanvasLayout layout;
    layout.Build(engine.scene(), nullptr);
    const Vector2 centre{960, 540};
    EXPECT_EQ(layout.HitButton({centre.x + 70, centre.y}), nullptr);
    b->touchSize = {160, 160};
    layout.Build(engine.scene(), nullptr);
    EXPECT_EQ(layout.HitButton({centre.x + 70, centre.y + 70}), b);
    EXPECT_EQ(layout.HitButton({centre.x - 79, centre.y - 79}), b);
    EXPECT_EQ(layout.HitButton({centre.x + 85, centre.y}), nullptr) << "only as far as the touch size";
    b->touchSize = {40, 40};  // never smaller than the picture
    layout.Build(engine.scene(), nullptr);
    EXPECT_EQ(layout.HitButton({centre.x + 45, centre.y + 25}), b);
}
