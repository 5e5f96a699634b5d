// Screens as a player sees them: every text inside its box at the Hangul font's metrics in
// both languages, no missing letters, no button whose action nothing binds, and the screen
// builder refusing a bad file with one line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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
        EXPECT_FALSE(fit.brokeWord) << what;
        EXPECT_LE(fit.width, n.rect.width + 0.5f) << what << " (" << n.rect.width << " x " << n.rect.height << ")";
        EXPECT_LE(fit.height, n.rect.height + 0.5f)
            << what << " (" << n.rect.width << " x " << n.rect.height << ") needs " << fit.lines << " lines at "
            << fit.fontSize << " px";
        DecodeUtf8(t.text, cps);
        for (char32_t c : cps)
            if (c != ' ' && c != '\n') {
                EXPECT_NE(assets.FindGlyph(c, fit.fontSize), nullptr) << what << ": no glyph";
            }
    }
    EXPECT_GT(texts, 3) << moment;
}

}  // namespace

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
        for (std::size_t t = 0; t < DataBase_Manager::Instance->trophyDataArr().size(); ++t)
            for (int k = 0; k < 20; ++k) p.AddTrophy_Func(static_cast<std::int32_t>(t), true);
        ExpectTextsFit(g, *r, std::string(lang) + " lobby");
        for (const char* room : {"StageSelect", "TrophyRoom", "QuestRoom"}) {
            g.lobby().Enter_Func(room);
            g.Seconds(0.5f);
            ExpectTextsFit(g, *r, std::string(lang) + " " + room);
            g.lobby().Exit_Func(Vintrel_Library::ToEnum<LobbyState>(room));
        }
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
            EXPECT_EQ(UnboundActions(root.get()), std::vector<std::string>{});
        }
}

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
    };
    for (const Case& c : cases) {
        std::ofstream(dir.path().string() + "/screens/S.json") << c.json;
        Engine engine(1);
        SceneObject* parent = engine.scene().Create("Canvas");
        ScreenRules rules;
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
    ScreenRules rules;
    std::string error;
    SceneObject* s = BuildScreen(canvas, dir.path().string(), "S", rules, error);
    ASSERT_NE(s, nullptr) << error;
    SceneObject* mark = canvas->Find("S/Drinks/2/Mark");
    ASSERT_NE(mark, nullptr);
    EXPECT_FALSE(mark->activeSelf());
    EXPECT_EQ(mark->GetComponent<Image>()->sprite, "drink_mark");
    Text* label = s->Find("Label")->GetComponent<Text>();
    EXPECT_EQ(label->captionKey, "pauseArr");
    EXPECT_EQ(label->minFontSize, 30);
    EXPECT_EQ(label->alignment, Text::Align::Left);
    EXPECT_EQ(s->Find("Drinks")->GetComponent<RectTransform>()->anchoredPosition.y, -40);
    EXPECT_EQ(UnboundActions(s), std::vector<std::string>{"Pick:two"});
    std::string got;
    EXPECT_EQ(BindAction(s, "Pick", [&](std::string_view arg) { got = arg; }), 1);
    s->Find("Drinks/2")->GetComponent<Button>()->Click();
    EXPECT_EQ(got, "two");
    EXPECT_TRUE(UnboundActions(s).empty());
}
