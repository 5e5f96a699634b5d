// Screens as a player sees them: every text inside its box at the Hangul font's metrics in
// both languages, no missing letters, no button whose action nothing binds, and the screen
// builder refusing a bad file with one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Vintrel_Library.h"
#include "data/DataBase_Manager.h"
#include "lobby_game.h"
#include "platform/render/utf8.h"
#include "platform/sdl/offscreen.h"
#include "platform/ui_actions.h"
#include "scene/ScreenBuilder.h"

namespace {

// Every shown text of the canvas, fitted as the renderer fits it when it draws.
void ExpectTextsFit(LobbyGame& g, OffscreenRenderer& r, const std::string& moment) {
    // The build has to follow every change of screen, since the nodes read below come from the
    // latest one.
    r.Build(g.engine().scene());
    RenderAssets& assets = *r.assets();
    std::vector<char32_t> cps;
    int texts = 0;
    for (const UiNode& n : r.canvas().nodes()) {
        if (!n.text || n.text->text.empty()) continue;
        ++texts;
        const Text& t = *n.text;
        SceneRenderer::TextFit fit = r.FitText(n);
        const std::string what = moment + ": \"" + t.text + "\" in " + n.object->name();
        // Checked apart from the sizes, because a word split over two lines may still fit the box.
        EXPECT_FALSE(fit.brokeWord) << what;
        EXPECT_LE(fit.width, n.rect.width + 0.5f) << what << " (" << n.rect.width << " x " << n.rect.height << ")";
        EXPECT_LE(fit.height, n.rect.height + 0.5f)
            << what << " (" << n.rect.width << " x " << n.rect.height << ") needs " << fit.lines << " lines at "
            << fit.fontSize << " px";
        DecodeUtf8(t.text, cps);
        for (char32_t c : cps)
            if (c != ' ' && c != '\n') {
                // Looked up at the fitted size, which may differ from the size the widget asks
                // for.
                EXPECT_NE(assets.FindGlyph(c, fit.fontSize), nullptr) << what << ": no glyph";
            }
    }
    // At least four texts must be shown at every moment; a screen that failed to open would
    // otherwise pass with nothing measured.
    EXPECT_GT(texts, 3) << moment;
}

}  // namespace

// Each language gets a game of its own, filled with large figures before the first build. The
// lobby, its rooms, the settings, the pause and the credits are then measured in turn, each room
// being left before the next is entered.
TEST(Screens, EveryTextFitsItsBoxInBothLanguages) {
    for (const char* lang : {"ko", "en"}) {
        LobbyGame g(lang);
        std::string error;
        OffscreenRenderer* r = OffscreenRenderer::Install(g.engine(), {}, error);
        ASSERT_NE(r, nullptr) << error;
        Player_Data& p = g.profile();
        // Long figures: big wealth, high stages, full stocks and trophies.
        p.AddWealth_Func(WealthType::Gold, 987654321);
        p.AddWealth_Func(WealthType::Mineral, 87654321);
        p.SetStageID_Func(BattleType::Normal, 1234);
        p.SetStageID_Func(BattleType::Special, 998);
        for (int d = 0; d < 4; ++d) p.AddDrink_Func(d, 150);
        // The count comes from the catalogue, so a trophy added to the data is covered here
        // without a change.
        for (std::size_t t = 0; t < DataBase_Manager::Instance->trophyDataArr().size(); ++t)
            for (int k = 0; k < 20; ++k) p.AddTrophy_Func(static_cast<std::int32_t>(t), true);
        ExpectTextsFit(g, *r, std::string(lang) + " lobby");
        for (const char* room : {"StageSelect", "TrophyRoom", "QuestRoom"}) {
            g.lobby().Enter_Func(room);
            g.Seconds(0.5f);
            ExpectTextsFit(g, *r, std::string(lang) + " " + room);
            // The same string names the room to enter and the LobbyState to leave, so a name in
            // this list must be valid as both.
            g.lobby().Exit_Func(Vintrel_Library::ToEnum<LobbyState>(room));
        }
        g.Click("MenuGroup/MainLobby/Settings");
        g.Click("Settings/Export");  // the longest line the panel writes
        ExpectTextsFit(g, *r, std::string(lang) + " settings");
        g.Click("Settings/Close");
        // The settings panel is closed before this, and the credits are reached from the pause
        // screen, so the order of these steps matters.
        g.StartBattle();
        g.battle().Pause_Func();
        ExpectTextsFit(g, *r, std::string(lang) + " pause");
        g.Click("Pause/CreditsBtn");
        ExpectTextsFit(g, *r, std::string(lang) + " credits");
    }
}

TEST(Screens, EveryActionIsBoundOnceTheGameHasStarted) {
    LobbyGame g;
    for (const auto& root : g.engine().scene().roots())
        if (root->name() == "Canvas") {
            // Comparing with an empty list, rather than asking whether it is empty, makes a
            // failure print the actions that are left unbound.
            EXPECT_EQ(UnboundActions(root.get()), std::vector<std::string>{});
        }
}

// Each case breaks one rule of the screen format. The builder must return null and give an error
// containing the case's fragment; the fragment need not be the whole message.
TEST(Screens, ABadScreenFileStopsWithOneLineNamingTheField) {
    TempDir dir;
    std::filesystem::create_directories(dir.path().string() + "/screens");
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"name": "S", "size": [10, 10], "text": {"caption": "nopeArr"}})", "S.json: text.caption: unknown caption \"nopeArr\""},
        {R"({"name": "S", "size": [10, 10], "colour": "#000000"})", "S.json: colour"},
        {R"({"name": "S", "children": [{"name": "A"}]})", "S.json: size"},
        {R"({"name": "S", "size": [1, 1], "children": [{"name": "A", "size": [1, 1]}, {"name": "A", "size": [1, 1]}]})",
         "two children named \"A\""},
        {R"({"name": "T", "size": [1, 1]})", "the root must be named after its file"},
        {R"({"name": "S", "size": [1, 1], "anchor": "middle"})", "unknown anchor \"middle\""},
        {R"({"name": "S", "size": [1, 1], "image": {"color": "red"}})", "image.color"},
        {R"({"name": "S", "size": [1, 1], "slider": {"max": 10}})", "a slider needs a button on the same widget"},
        {R"({"name": "S", "size": [1, 1], "button": {}, "slider": {"fill": "Fill"}})", "slider.fill: no child \"Fill\""},
        {R"({"name": "S", "size": [1, 1], "button": {}, "slider": {"max": 0}})", "slider.max"},
    };
    for (const Case& c : cases) {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before BuildScreen reads it. Opening it again truncates the file, and no case sees the
        // one before.
        std::ofstream(dir.path().string() + "/screens/S.json") << c.json;
        // A new engine for each case keeps whatever an earlier refused build left in its scene out
        // of this one.
        Engine engine(1);
        SceneObject* parent = engine.scene().Create("Canvas");
        ScreenRules rules;
        // Only pauseArr is a known caption, which is what makes nopeArr in the first case an
        // error.
        rules.captionExists = [](std::string_view key) { return key == "pauseArr"; };
        std::string error;
        EXPECT_EQ(BuildScreen(parent, dir.path().string(), "S", rules, error), nullptr) << c.json;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(Screens, WidgetsAreFoundByTheirPathsAndButtonsCarryTheirActions) {
    TempDir dir;
    std::filesystem::create_directories(dir.path().string() + "/screens");
    std::ofstream(dir.path().string() + "/screens/S.json") << R"({"name": "S", "anchor": "fill", "children": [
        {"name": "Drinks", "size": [300, 100], "at": [0, -40], "children": [
          {"name": "2", "size": [100, 100], "button": {"action": "Pick:two"},
           "children": [{"name": "Mark", "size": [20, 20], "active": false, "image": {"sprite": "drink_mark"}}]}]},
        {"name": "Label", "size": [200, 50], "text": {"caption": "pauseArr", "size": 40, "min": 30, "align": "left"}}]})";
    Engine engine(1);
    SceneObject* canvas = engine.scene().Create("Canvas");
    // No caption check is set in these rules, and the label's caption key must still be accepted
    // and kept.
    ScreenRules rules;
    std::string error;
    SceneObject* s = BuildScreen(canvas, dir.path().string(), "S", rules, error);
    ASSERT_NE(s, nullptr) << error;
    // From the canvas the path starts with the screen's own name; from the screen itself, as
    // below, it starts at the child. Mark is inactive and must be found all the same.
    SceneObject* mark = canvas->Find("S/Drinks/2/Mark");
    ASSERT_NE(mark, nullptr);
    EXPECT_FALSE(mark->activeSelf());
    EXPECT_EQ(mark->GetComponent<Image>()->sprite, "drink_mark");
    Text* label = s->Find("Label")->GetComponent<Text>();
    EXPECT_EQ(label->captionKey, "pauseArr");
    EXPECT_EQ(label->minFontSize, 30);
    EXPECT_EQ(label->alignment, Text::Align::Left);
    EXPECT_EQ(s->Find("Drinks")->GetComponent<RectTransform>()->anchoredPosition.y, -40);
    // Read before binding: an unbound action is listed whole, with its argument after the colon.
    EXPECT_EQ(UnboundActions(s), std::vector<std::string>{"Pick:two"});
    std::string got;
    // Binding goes by the part before the colon, and the handler receives the part after it, so
    // Pick:two calls this with two. The result is the number of buttons bound. The argument is a
    // view, so it is copied into a string to be compared after the click.
    EXPECT_EQ(BindAction(s, "Pick", [&](std::string_view arg) { got = arg; }), 1);
    s->Find("Drinks/2")->GetComponent<Button>()->Click();
    EXPECT_EQ(got, "two");
    EXPECT_TRUE(UnboundActions(s).empty());
}

namespace {

// A widget's extent on the canvas as the renderer lays it out: its own rectangle and every shown
// picture below it (an icon may stand out of its box).
struct Extent {
    std::string name;
    const SceneObject* object;
    float x0, y0, x1, y1;
};

// A widget counts as below itself, and a null start gives false. Callers rely on the first to
// include the top widget's own node.
bool Below(const SceneObject* o, const SceneObject* top) {
    for (; o; o = o->parent())
        if (o == top) return true;
    return false;
}

// The widget's own node counts even without a picture; nodes further down count only if they have
// one, so a text running out of its box does not widen the extent.
Extent ExtentOf(const std::vector<UiNode>& nodes, const SceneObject* top, const std::string& name) {
    // Starts inside out, so the first corner sets all four sides. If no node matches, it stays
    // inside out.
    Extent e{name, top, 1e9f, 1e9f, -1e9f, -1e9f};
    for (const UiNode& n : nodes) {
        if (!Below(n.object, top) || (n.object != top && !n.image)) continue;
        const CanvasRect& r = n.rect;
        // All four corners are needed because the transform may turn the rectangle: a 100 by 100
        // square turned by 45 degrees spans about 141 each way, while two opposite corners alone
        // could give a width of 0.
        for (Vector2 c : {Vector2{r.x, r.y}, Vector2{r.x + r.width, r.y}, Vector2{r.x, r.y + r.height},
                          Vector2{r.x + r.width, r.y + r.height}}) {
            Vector2 p = n.toCanvas.Apply(c);
            e.x0 = std::min(e.x0, p.x), e.y0 = std::min(e.y0, p.y);
            e.x1 = std::max(e.x1, p.x), e.y1 = std::max(e.y1, p.y);
        }
    }
    return e;
}

// The buttons of one screen and the wealth display over it, each pair at least the art's 30 px
// apart (a button inside another, a card's price, is part of it). The cards of a list (copies
// named by their number) are left out: they scroll and keep their own grid.
void ExpectButtonsKeepClear(OffscreenRenderer& r, LobbyGame& g, const std::string& screen) {
    r.Build(g.engine().scene());
    const std::vector<UiNode>& nodes = r.canvas().nodes();
    // The settings panel hangs on the canvas over everything, the wealth display under its dim.
    const bool overAll = screen == "Settings";
    const SceneObject* root = g.Widget(overAll ? screen : "MenuGroup/" + screen);
    ASSERT_NE(root, nullptr) << screen;
    std::vector<Extent> items;
    for (const UiNode& n : nodes) {
        const Button* b = n.object->GetComponent<Button>();
        const std::string& name = n.object->name();
        // True for a name made only of digits, such as 12, but not for Close. The empty name is
        // ruled out first, since it has no other character to find either.
        const bool listCopy = !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
        if (b && n.handler == b && Below(n.object, root) && !listCopy) items.push_back(ExtentOf(nodes, n.object, n.object->name()));
        // Searched for over the whole canvas, not below the screen's root, because the display is
        // shared by the rooms.
        if (n.object->name() == "Wealth" && !overAll) items.push_back(ExtentOf(nodes, n.object, "Wealth"));
    }
    // With fewer than two items there is no pair to compare, and the loops below would pass
    // without checking anything.
    EXPECT_GE(items.size(), 2u) << screen;
    constexpr float kGap = 30;
    for (std::size_t i = 0; i < items.size(); ++i)
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            const Extent &a = items[i], &b = items[j];
            // Covers both directions, since either item of the pair may be the outer one.
            if (Below(a.object, b.object) || Below(b.object, a.object)) continue;
            // A gap is positive when the boxes are apart on that axis and negative when they
            // overlap on it. With x spans 0..100 and 140..200, gapX is max(-200, 40) = 40; if both
            // y spans are 0..50, gapY is -50. The larger, 40, passes, so being clear on one axis
            // is enough. A second box starting at 120 would give 20 and fail.
            float gapX = std::max(a.x0 - b.x1, b.x0 - a.x1), gapY = std::max(a.y0 - b.y1, b.y0 - a.y1);
            EXPECT_GE(std::max(gapX, gapY), kGap - 0.5f)
                << screen << ": " << a.name << " [" << a.x0 << ".." << a.x1 << " x " << a.y0 << ".." << a.y1 << "] and "
                << b.name << " [" << b.x0 << ".." << b.x1 << " x " << b.y0 << ".." << b.y1 << "]";
        }
}

}  // namespace

// One game serves all the screens, so each room is left, and given time to go, before the next is
// measured. The settings come last because the panel stays open over the lobby.
TEST(Screens, ButtonsAndTheWealthDisplayKeepTheirDistance) {
    LobbyGame g("en");
    std::string error;
    OffscreenRenderer* r = OffscreenRenderer::Install(g.engine(), {}, error);
    ASSERT_NE(r, nullptr) << error;
    for (int d = 0; d < 4; ++d) g.profile().AddDrink_Func(d, 3);
    g.Seconds(0.5f);
    ExpectButtonsKeepClear(*r, g, "MainLobby");
    for (const char* room : {"StageSelect", "TrophyRoom", "QuestRoom", "PartySetting", "HeroManagement", "StoreRoom"}) {
        g.lobby().Enter_Func(room);
        // The room gets 36 frames to settle, so that positions are not measured in the middle of
        // an opening movement.
        g.Seconds(0.6f);
        ExpectButtonsKeepClear(*r, g, room);
        g.lobby().Exit_Func(Vintrel_Library::ToEnum<LobbyState>(room));
        g.Seconds(0.4f);
    }
    g.Click("MenuGroup/MainLobby/Settings");
    ExpectButtonsKeepClear(*r, g, "Settings");
}
