// The spending rooms as a player reads them, in both languages: every text inside its box with
// the game's Hangul font, for every unit kind, every skill, every goods card and its pop-up and
// every item a box can reveal; and every button of these rooms bound to an operation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DataBase_Manager.h"
#include "lobby/Gacha_Script.h"
#include "lobby/RoomWidgets.h"
#include "lobby/StoreRoom_Script.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/utf8.h"
#include "platform/sdl/offscreen.h"
#include "platform/ui_actions.h"
#include "room_fixture.h"

namespace {

// The longest box title of a language, for the panel's heading.
std::string room_title(const std::string& lang) { return lang == "ko" ? "고급 음식 상자" : "Deluxe Food Box"; }

// The renderer belongs to one engine and a restart makes a new engine, so each language pass goes
// through StartIn first, then enters rooms by their state names, moves about by taps and calls
// ExpectTextsFit at each stop.
class RoomScreens : public RoomTest {
protected:
    OffscreenRenderer* renderer = nullptr;
    // Not reset by StartIn, so it adds up the texts of both languages.
    int checked = 0;

    // The restart comes first because it replaces the game and its engine; a renderer installed
    // before it would look at the old one. Wealth and food go in afterwards, into the profile the
    // new run uses.
    void StartIn(const std::string& lang) {
        StartAtProgress(100, lang);  // every unit kind and skill owned
        std::string error;
        renderer = OffscreenRenderer::Install(game->engine(), {}, error);
        ASSERT_NE(renderer, nullptr) << error;
        profile().AddWealth_Func(WealthType::Gold, 987654321);
        profile().AddWealth_Func(WealthType::Mineral, 87654321);
        // Food ids 0 to 19 are each added 120 times, which stocks the pantry whose item 19 the
        // feeding check taps.
        for (int f = 0; f < 20; ++f)
            for (int k = 0; k < 120; ++k) profile().AddFood_Func(f, 1);
    }

    // Every shown text of the canvas, fitted as the renderer fits it when it draws.
    void ExpectTextsFit(const std::string& moment) {
        // Lays the canvas out from the scene as it stands now; without a new build the nodes would
        // still describe the previous moment.
        renderer->Build(game->engine().scene());
        RenderAssets& assets = *renderer->assets();
        std::vector<char32_t> cps;
        for (const UiNode& n : renderer->canvas().nodes()) {
            if (!n.text || n.text->text.empty()) continue;
            ++checked;
            const Text& t = *n.text;
            SceneRenderer::TextFit fit = renderer->FitText(n);
            const std::string what = moment + ": \"" + t.text + "\" in " + n.object->name();
            // A word cut in two can still stay inside its box, so the size checks below would not
            // notice it.
            EXPECT_FALSE(fit.brokeWord) << what;
            // Half a pixel is allowed for rounding: a box 200 wide takes a text of 200.5 but not
            // one of 201.
            EXPECT_LE(fit.width, n.rect.width + 0.5f) << what << " (" << n.rect.width << " x " << n.rect.height << ")";
            EXPECT_LE(fit.height, n.rect.height + 0.5f)
                << what << " (" << n.rect.width << " x " << n.rect.height << ") needs " << fit.lines << " lines at "
                << fit.fontSize << " px";
            // Glyphs are looked up by code point, not by byte: a Hangul syllable is three bytes in
            // UTF-8 but a single glyph.
            DecodeUtf8(t.text, cps);
            for (char32_t c : cps) {
                if (c != ' ' && c != '\n') {
                    EXPECT_NE(assets.FindGlyph(c, fit.fontSize), nullptr) << what << ": no glyph";
                }
            }
        }
    }
};

TEST_F(RoomScreens, EveryTextFitsItsBoxInBothLanguages) {
    for (const char* lang : {"ko", "en"}) {
        SCOPED_TRACE(lang);
        StartIn(lang);
        const std::string l = lang;
        const int units = DataBase_Manager::Instance->GetUnitMaxNum_Func();
        lobby().Enter_Func("PartySetting");
        Seconds(0.5f);
        for (int u = 0; u < units; ++u) {
            // The tap lands where the card is laid out, so the party room must be showing again;
            // that is why each turn ends with Back and a wait.
            Tap("PartySetting/Cards/" + std::to_string(u));
            Seconds(0.4f);
            ExpectTextsFit(l + " party, unit " + std::to_string(u));
            Tap("PartySetting/Feed");
            Seconds(0.8f);
            ExpectTextsFit(l + " feeding, unit " + std::to_string(u));
            Tap("FeedingRoom/Pantry/Items/19");
            ExpectTextsFit(l + " feeding, a food's name");
            Tap("FeedingRoom/Back");
            Seconds(0.8f);
        }
        lobby().Exit_Func(LobbyState::PartySetting);

        lobby().Enter_Func("HeroManagement");
        Seconds(0.5f);
        for (int s = 0; s < 10; ++s) {
            Tap("HeroManagement/Cards/" + std::to_string(s));
            ExpectTextsFit(l + " hero, skill " + std::to_string(s));
        }
        Tap("HeroManagement/Feed");
        Seconds(0.8f);
        ExpectTextsFit(l + " hero feeding");
        Tap("FeedingRoom/Back");
        Seconds(0.8f);
        lobby().Exit_Func(LobbyState::HeroManagement);

        lobby().Enter_Func("StoreRoom");
        Seconds(0.4f);
        for (int tab = 1; tab <= 3; ++tab) {
            Tap("StoreRoom/Tabs/" + std::to_string(tab));
            ExpectTextsFit(l + " store, tab " + std::to_string(tab));
            for (int c = 0; c < 4; ++c) {
                // Tab 2, card 3 gives the path StoreRoom/List/2/3/Picture and the label 2 * 4 + 3
                // = 11, so the labels run from 4 to 15 without repeating.
                Tap("StoreRoom/List/" + std::to_string(tab) + "/" + std::to_string(c) + "/Picture");
                ExpectTextsFit(l + " store pop-up " + std::to_string(tab * 4 + c));
                // Closed each time so that the pop-up does not lie over the next card or tab to be
                // tapped.
                Tap("StoreRoom/PopUp/Panel/Close");
            }
        }
        // Every item a box or a drink pack can show, five cards at a time.
        Gacha_Script& gacha = *dynamic_cast<StoreRoom_Script*>(lobby().storeRoomClass)->gachaClass;
        const DataBase_Manager& db = *DataBase_Manager::Instance;
        // Pairs of sprite and name. The names are picked in the current language, so the list has
        // to be built again inside the language loop.
        std::vector<std::pair<std::string, std::string>> items;
        for (const Food_Data& f : db.foodDataArr()) items.emplace_back(f.foodSprite, PickText(f.nameArr, RoomWidgets::Lang()));
        for (const Trophy_Data& t : db.trophyDataArr()) items.emplace_back(t.trophySprite, t.nameArr[RoomWidgets::Lang()]);
        for (const Drink_Data& d : db.drinkDataArr()) items.emplace_back(d.drinkSprite, d.nameArr[RoomWidgets::Lang()]);
        // The step is the number of cards on the panel: with five cards and 12 items the batches
        // start at 0, 5 and 10, and the last one fills only two cards.
        for (std::size_t first = 0; first < items.size(); first += gacha.gachaCardArr.size()) {
            // The panel is reset and opened by hand instead of buying a box, so the test decides
            // which items appear and leaves none out.
            gacha.Deactive_Func();
            gacha.gameObject()->SetActive(true);
            gacha.isActive = true;
            for (std::size_t i = first; i < items.size() && i < first + gacha.gachaCardArr.size(); ++i)
                gacha.SetGachaCard_Func(CardBgType::Food, items[i].first, items[i].second);
            gacha.PrintGacha_Func("store_foodbox", room_title(l));
            Seconds(1.2f);
            ExpectTextsFit(l + " gacha cards from " + items[first].second);
        }
        gacha.Deactive_Func();
        lobby().Exit_Func(LobbyState::StoreRoom);
    }
    // Guards against an empty pass: with no texts on the canvas, every check above would succeed
    // without measuring anything.
    EXPECT_GT(checked, 500);
}

// No room is entered here, so the actions must already be bound once the game has started, not
// when a room is first opened.
TEST_F(RoomScreens, EveryButtonOfTheseRoomsIsBound) {
    for (const char* room : {"PartySetting", "FeedingRoom", "HeroManagement", "StoreRoom"})
        EXPECT_TRUE(UnboundActions(At(room)).empty()) << room;
}

}  // namespace
