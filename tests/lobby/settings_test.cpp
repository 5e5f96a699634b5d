// The settings panel as a player uses it: real taps and drags through the pointer router, the
// saved keys read back from the store, the sound as the audio back end heard it, every shown text
// walked after a language switch, and the save's export and import from the panel.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/Battle_Manager.h"
#include "battle/Pause_Script.h"
#include "core/CaptionTable.h"
#include "core/Game_Manager.h"
#include "core/TranslationSystem_Manager.h"
#include "core/Vintrel_Library.h"
#include "data/ContentData.h"
#include "data/DataBase_Manager.h"
#include "data/Player_Data.h"
#include "data/ProfileFiles.h"
#include "data/ProfileKeys.h"
#include "lobby/Lobby_Manager.h"
#include "lobby/Settings_Script.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/input_injector.h"
#include "platform/log.h"
#include "platform/render/canvas_layout.h"
#include "platform/render/pointer_router.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/utf8.h"
#include "platform/scene.h"
#include "platform/scene_object.h"
#include "platform/sdl/offscreen.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "scene/GameScene.h"
#include "services/SoundSystem_Manager.h"
#include "services/TutorialSystem_Manager.h"
#include "support/game_fixture.h"
#include "support/temp_dir.h"

namespace {

class SettingsTest : public ::testing::Test {
protected:
    TempDir dir;
    LogCapture log{LogLevel::Warning};
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<Engine> engine;
    HeadlessAudio* audio = nullptr;
    std::unique_ptr<GameScene> scene;

    void SetUp() override { Start("ko"); }
    void TearDown() override {
        Stop();
        for (const std::string& bug : log.Bugs()) ADD_FAILURE() << bug;
    }

    // The game from its start, the audio back end installed first so it hears the channels' set-up.
    void Start(const std::string& lang) {
        store = SettingsStore::Open(dir.path());
        engine = std::make_unique<Engine>(7);
        audio = HeadlessAudio::Install(*engine);
        scene = std::make_unique<GameScene>();
        std::string error;
        ASSERT_TRUE(scene->Build(*engine, {"", lang, store.get()}, error)) << error;
        ASSERT_TRUE(GameFixture::RunUntilLobby(*engine));
        PointerRouter::Install(*engine)->store = store.get();
        if (TutorialSystem_Manager* t = TutorialSystem_Manager::Instance) {
            t->Deactive_Func();
            for (int k = 0; k < TutorialSystem_Manager::kTypes; ++k) t->hooks.complete(static_cast<TutorialType>(k));
        }
        if (scene->loadingBtn) scene->loadingBtn->Click();
        Seconds(1);
    }
    void Stop() {
        scene.reset();
        engine.reset();
        store.reset();
        Text::sizeScale = 1;
    }
    void Restart(const std::string& lang = "") {
        Stop();
        Start(lang);
    }

    void Frames(int n) { engine->RunFrames(n, 16667); }
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    SceneObject* W(const std::string& path) {
        SceneObject* o = engine->scene().Find("Canvas/" + path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    Vector2 Centre(const std::string& path) {
        CanvasRect r;
        if (SceneObject* o = W(path)) CanvasBoundsOf(*o, r);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // A point along a slider's track: share 0 at its left end, 1 at its right.
    Vector2 Along(const std::string& slider, float share) {
        CanvasRect r;
        if (SceneObject* o = W(slider)) CanvasBoundsOf(*o, r);
        return {r.x + r.width * share, r.y + r.height / 2};
    }
    void Drag(std::vector<Vector2> points) { Finger().Drag(points); }
    InputInjector Finger() {
        return InputInjector(engine->input(), [this] {
            engine->RunFrame(16667);
            return true;
        });
    }
    void Tap(const std::string& path) { Finger().Tap(Centre(path)); }
    bool Shown(const std::string& path) {
        SceneObject* o = W(path);
        return o && o->activeInHierarchy();
    }
    std::string TextOf(const std::string& path) {
        SceneObject* o = W(path);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    Settings_Script& settings() { return *Settings_Script::Instance; }
    Player_Data& profile() { return *Player_Data::Instance; }
    SoundSystem_Manager& sound() { return *SoundSystem_Manager::Instance; }
    AudioPlayer& music() { return *sound().bgmSourceArr[0]; }
    AudioPlayer& effects(int i = 0) { return *sound().sfxSourceArr[static_cast<std::size_t>(i)]; }
    int Saved(const char* key) { return store->GetInt(key, -1); }
    std::string SavedFlag(const char* key) { return store->GetString(key, "-"); }

    void OpenFromLobby() {
        Tap("MenuGroup/MainLobby/Settings");
        ASSERT_TRUE(Shown("Settings"));
    }
    void PauseBattle() {
        Lobby_Manager::Instance->BattleEnter_Func(BattleType::Normal);
        Battle_Manager& bm = *Battle_Manager::Instance;
        for (int i = 0; i < 900 && bm.battleState() != BattleState::Play; ++i) Frames(1);
        ASSERT_EQ(bm.battleState(), BattleState::Play);
        Tap("BattleUI/Pause");
        ASSERT_TRUE(Shown("Pause"));
        ASSERT_EQ(engine->time().timeScale, 0.f);
    }
};

TEST_F(SettingsTest, SlidersSetTheVolumesHeardAtOnceAndSaved) {
    OpenFromLobby();
    EXPECT_EQ(TextOf("Settings/Music/Value"), "100");
    // A press on the track jumps there; the held finger drags the level along.
    Drag({Along("Settings/Music/Slider", 0.8f), Along("Settings/Music/Slider", 0.3f)});
    EXPECT_EQ(profile().musicVolume, 30);
    EXPECT_EQ(Saved(kMusicVolumeKey), 30);
    EXPECT_EQ(TextOf("Settings/Music/Value"), "30");
    EXPECT_NEAR(audio->VolumeOf(music().id()), 0.30f, 1e-4);
    EXPECT_TRUE(music().isPlaying());

    Finger().Tap(Along("Settings/Effects/Slider", 0.55f));
    EXPECT_EQ(Saved(kEffectVolumeKey), 55);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(audio->VolumeOf(effects(i).id()), 0.55f, 1e-4);
    // The slider touched last steps with the arrow keys.
    Finger().Key(KeyCode::Right);
    EXPECT_EQ(Saved(kEffectVolumeKey), 60);
    Finger().Key(KeyCode::Left);
    Finger().Key(KeyCode::Left);
    EXPECT_EQ(Saved(kEffectVolumeKey), 50);
    // An effect plays at the chosen level.
    sound().PlaySFX_Func(SoundType::SFX_btn_start1);
    ASSERT_FALSE(audio->requests().empty());
    const AudioRequest& last = audio->requests().back();
    EXPECT_EQ(last.kind, AudioRequest::Kind::Play);
    EXPECT_NEAR(last.volume, 0.50f, 1e-4);

    // Down to 0: the sound is off, the last level kept for the switch.
    Drag({Along("Settings/Effects/Slider", 0.5f), Along("Settings/Effects/Slider", -0.2f)});
    EXPECT_FALSE(profile().isSfxOn);
    EXPECT_EQ(SavedFlag("Player_SFX"), "F");
    EXPECT_EQ(Saved(kEffectVolumeKey), 50);
    EXPECT_EQ(TextOf("Settings/Effects/Value"), "0");
    const std::size_t before = audio->requests().size();
    sound().PlaySFX_Func(SoundType::SFX_btn_start1);
    EXPECT_EQ(audio->requests().size(), before);  // nothing asked of the mixer
}

TEST_F(SettingsTest, PauseSwitchesMeanZeroOrTheLastVolume) {
    OpenFromLobby();
    Finger().Tap(Along("Settings/Music/Slider", 0.4f));
    Tap("Settings/Close");
    PauseBattle();
    ASSERT_TRUE(Shown("Pause/Bgm/Switch/On"));

    Tap("Pause/Bgm/Switch");  // off: silent, the level kept
    EXPECT_EQ(SavedFlag("Player_BGM"), "F");
    EXPECT_EQ(Saved(kMusicVolumeKey), 40);
    EXPECT_FALSE(music().isPlaying());
    Tap("Pause/SettingsBtn");
    ASSERT_TRUE(Shown("Settings"));
    EXPECT_EQ(TextOf("Settings/Music/Value"), "0");

    Tap("Settings/Close");
    Tap("Pause/Bgm/Switch");  // on again: heard at the last level
    EXPECT_EQ(SavedFlag("Player_BGM"), "T");
    EXPECT_TRUE(music().isPlaying());
    EXPECT_NEAR(audio->VolumeOf(music().id()), 0.40f, 1e-4);
    const AudioRequest& play = audio->requests().back();
    EXPECT_EQ(play.kind, AudioRequest::Kind::Play);
    EXPECT_NEAR(play.volume, 0.40f, 1e-4);

    // A slider moved above 0 turns a switched-off sound on.
    Tap("Pause/Sfx/Switch");
    EXPECT_FALSE(profile().isSfxOn);
    Tap("Pause/SettingsBtn");
    Finger().Tap(Along("Settings/Effects/Slider", 0.7f));
    EXPECT_TRUE(profile().isSfxOn);
    EXPECT_EQ(SavedFlag("Player_SFX"), "T");
    Tap("Settings/Close");
    EXPECT_TRUE(Shown("Pause/Sfx/Switch/On"));

    // Dragged down to 0 the music goes off; its switch brings back the level the drag began at.
    Tap("Pause/SettingsBtn");
    Drag({Along("Settings/Music/Slider", 0.4f), Along("Settings/Music/Slider", 0.1f), Along("Settings/Music/Slider", -0.1f)});
    EXPECT_FALSE(music().isPlaying());
    EXPECT_EQ(SavedFlag("Player_BGM"), "F");
    Tap("Settings/Close");
    EXPECT_FALSE(Shown("Pause/Bgm/Switch/On"));
    Tap("Pause/Bgm/Switch");
    EXPECT_TRUE(music().isPlaying());
    EXPECT_NEAR(audio->VolumeOf(music().id()), 0.40f, 1e-4);
    EXPECT_EQ(engine->time().timeScale, 0.f);  // the battle still stands still
}

TEST_F(SettingsTest, ThePanelOverThePauseAnswersAndTheBattleBehindItDoesNot) {
    PauseBattle();
    Tap("Pause/SettingsBtn");
    ASSERT_TRUE(Shown("Settings"));
    // A tap where the resume button lies under the panel lands on the panel, not on the button.
    Finger().Tap(Centre("Pause/Resume"));
    EXPECT_TRUE(Shown("Settings"));
    EXPECT_EQ(engine->time().timeScale, 0.f);
    Tap("Settings/Motion/Switch");
    EXPECT_TRUE(profile().isReducedMotion);
    // The back key closes the panel only; a second one goes back to the fight.
    Finger().Key(KeyCode::Escape);
    Frames(1);
    EXPECT_FALSE(Shown("Settings"));
    EXPECT_TRUE(Shown("Pause"));
    EXPECT_EQ(engine->time().timeScale, 0.f);
    Finger().Key(KeyCode::Escape);
    Frames(2);
    EXPECT_FALSE(Shown("Pause"));
    EXPECT_EQ(engine->time().timeScale, 1.f);
}

TEST_F(SettingsTest, TheBackKeyClosesThePanelInTheLobbyWithoutCountingTowardsQuitting) {
    OpenFromLobby();
    Finger().Key(KeyCode::Escape);
    Frames(1);
    EXPECT_FALSE(Shown("Settings"));
    Finger().Key(KeyCode::Escape);  // one press in the main lobby: not yet a quit
    Frames(1);
    EXPECT_FALSE(engine->device().quitRequested);
    EXPECT_TRUE(Player_Data::Instance->mainLobbyActive);
}

// Every text a player sees now: shown widgets with a text, walked from the canvas down.
void ShownTexts(SceneObject* o, std::vector<const Text*>& out, std::vector<std::string>& where, const std::string& path) {
    if (!o->activeSelf()) return;
    if (const Text* t = o->GetComponent<Text>(); t && !t->text.empty()) {
        out.push_back(t);
        where.push_back(path);
    }
    for (int i = 0; i < o->childCount(); ++i) ShownTexts(o->GetChild(i), out, where, path + "/" + o->GetChild(i)->name());
}

bool HasHangul(const std::string& s) {
    std::vector<char32_t> cps;
    DecodeUtf8(s, cps);
    for (char32_t c : cps)
        if ((c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F)) return true;
    return false;
}

class LanguageSwitch : public SettingsTest {
protected:
    // English texts of the game that differ from their Korean ones: captions and the catalogue's names.
    std::set<std::string> english;
    std::set<std::string> same;  // the languages' own names, shown alike in both
    void CollectEnglish() {
        const CaptionTable& c = Game_Manager::Instance->content->captions;
        auto add = [&](const Texts& t) {
            if (t[0] == t[1]) same.insert(t[0]);
            else if (t[1].size() >= 4) english.insert(t[1]);
        };
#define COOPRAID_ADD(property, array) add(c.array);
        COOPRAID_CAPTIONS(COOPRAID_ADD)
#undef COOPRAID_ADD
        const ContentData& d = *Game_Manager::Instance->content;
        for (const auto& u : d.units) add(u.charNameArr);
        add(d.hero.charNameArr);
    }
    // After a switch to `lang`, no shown text is left in the other language.
    void ExpectAllIn(int lang, const std::string& moment) {
        std::vector<const Text*> texts;
        std::vector<std::string> where;
        for (const auto& root : engine->scene().roots())
            if (root->name() == "Canvas") ShownTexts(root.get(), texts, where, "Canvas");
        ASSERT_FALSE(texts.empty());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const std::string& s = texts[i]->text;
            if (same.count(s)) continue;
            if (lang == 1) {
                EXPECT_FALSE(HasHangul(s)) << moment << ": " << where[i] << " still shows \"" << s << "\"";
            } else {
                for (const std::string& e : english)
                    EXPECT_EQ(s.find(e), std::string::npos) << moment << ": " << where[i] << " still shows \"" << s << "\"";
            }
        }
    }
};

TEST_F(LanguageSwitch, EveryShownTextChangesAtOnceAndTheChoiceIsUsedAtTheNextStart) {
    CollectEnglish();
    ASSERT_GT(english.size(), 50u);
    OpenFromLobby();
    ExpectAllIn(0, "Korean at the start");
    Tap("Settings/Language/English");
    EXPECT_EQ(TranslationSystem_Manager::Instance->languageTypeID, 1);
    EXPECT_EQ(Saved(kLanguageKey), 1);
    EXPECT_TRUE(Shown("Settings/Language/English/Mark"));
    ExpectAllIn(1, "lobby with the panel, switched to English");
    Tap("Settings/Close");
    // Rooms opened after the switch speak the new language too, texts with figures included.
    for (const char* room : {"StageSelect", "HeroManagement", "PartySetting", "StoreRoom", "TrophyRoom", "Statistics"}) {
        Lobby_Manager::Instance->Enter_Func(room);
        Seconds(0.6f);
        ExpectAllIn(1, room);
        Lobby_Manager::Instance->Exit_Func(Vintrel_Library::ToEnum<LobbyState>(room));
        Seconds(0.6f);
    }
    Lobby_Manager::Instance->Enter_Func("PartySetting");
    Seconds(0.6f);
    Tap("MenuGroup/PartySetting/Feed");
    Seconds(1);
    ASSERT_TRUE(Shown("MenuGroup/FeedingRoom"));
    ExpectAllIn(1, "FeedingRoom");
    Tap("MenuGroup/FeedingRoom/Back");
    Seconds(1);
    Lobby_Manager::Instance->Exit_Func(LobbyState::PartySetting);
    Seconds(0.6f);

    // Over the pause panel, back to Korean: the battle screen's texts follow.
    PauseBattle();
    Tap("Pause/SettingsBtn");
    Tap("Settings/Language/Korean");
    EXPECT_EQ(Saved(kLanguageKey), 0);
    ExpectAllIn(0, "battle, pause and panel, switched to Korean");
    Tap("Settings/Language/English");
    ExpectAllIn(1, "battle, pause and panel, switched to English");
    Tap("Settings/Language/Korean");

    // The next start speaks the saved language, though the device's is English.
    ASSERT_EQ(engine->device().systemLanguage.substr(0, 2), "en");
    Restart("");
    EXPECT_EQ(TranslationSystem_Manager::Instance->languageTypeID, 0);
    EXPECT_EQ(profile().languageChoice, 0);
    ExpectAllIn(0, "the next start");
}

TEST_F(SettingsTest, TheChoicesAreRememberedAtTheNextStart) {
    OpenFromLobby();
    Finger().Tap(Along("Settings/Music/Slider", 0.25f));
    Finger().Tap(Along("Settings/Effects/Slider", 0.65f));
    Tap("Settings/TextSize/Large");
    Tap("Settings/Motion/Switch");
    EXPECT_FLOAT_EQ(Text::sizeScale, Player_Data::kLargeTextScale);
    Restart("ko");
    EXPECT_EQ(profile().musicVolume, 25);
    EXPECT_EQ(profile().effectVolume, 65);
    EXPECT_TRUE(profile().isLargeText);
    EXPECT_TRUE(profile().isReducedMotion);
    EXPECT_FLOAT_EQ(Text::sizeScale, Player_Data::kLargeTextScale);
    EXPECT_NEAR(music().volume(), 0.25f, 1e-4);
    EXPECT_NEAR(audio->VolumeOf(music().id()), 0.25f, 1e-4);
    EXPECT_NEAR(effects(2).volume(), 0.65f, 1e-4);
    OpenFromLobby();
    EXPECT_EQ(TextOf("Settings/Music/Value"), "25");
    EXPECT_TRUE(Shown("Settings/TextSize/Large/Mark"));
    EXPECT_FALSE(Shown("Settings/TextSize/Normal/Mark"));
    EXPECT_TRUE(Shown("Settings/Motion/Switch/On"));
}

TEST_F(SettingsTest, AStoredChoiceTheGameNeverWritesIsBoundedAndRepaired) {
    store->SetInt(kMusicVolumeKey, 250);
    store->SetInt(kEffectVolumeKey, -3);
    store->SetInt(kTextSizeKey, 7);
    store->SetInt(kLanguageKey, 9);
    Stop();
    LogCapture repairs{LogLevel::Warning};
    Start("ko");
    // Brought to the nearest value the game writes, and written back.
    EXPECT_EQ(profile().musicVolume, Player_Data::kMaxVolume);
    EXPECT_EQ(profile().effectVolume, 1);
    EXPECT_TRUE(profile().isLargeText);
    EXPECT_EQ(TranslationSystem_Manager::Instance->languageTypeID, 0);  // the command line's
    EXPECT_EQ(Saved(kMusicVolumeKey), Player_Data::kMaxVolume);
    EXPECT_EQ(Saved(kEffectVolumeKey), 1);
    EXPECT_EQ(Saved(kTextSizeKey), 1);
    EXPECT_EQ(repairs.Bugs().size(), 4u);
    log.Clear();
}

// Large text on every screen the panel reaches and every room: each text inside its box.
TEST_F(SettingsTest, LargeTextStillFitsEveryBoxInBothLanguages) {
    std::string error;
    OffscreenRenderer* renderer = OffscreenRenderer::Install(*engine, {}, error);
    ASSERT_NE(renderer, nullptr) << error;
    int checked = 0, grown = 0;
    auto expectFit = [&](const std::string& moment) {
        renderer->Build(engine->scene());
        for (const UiNode& n : renderer->canvas().nodes()) {
            if (!n.text || n.text->text.empty()) continue;
            ++checked;
            SceneRenderer::TextFit fit = renderer->FitText(n);
            if (fit.fontSize > n.text->fontSize) ++grown;
            const std::string what = moment + ": \"" + n.text->text + "\" in " + n.object->name();
            EXPECT_FALSE(fit.brokeWord) << what;
            EXPECT_LE(fit.width, n.rect.width + 0.5f) << what;
            EXPECT_LE(fit.height, n.rect.height + 0.5f) << what << " at " << fit.fontSize << " px";
        }
    };
    OpenFromLobby();
    Tap("Settings/TextSize/Large");
    for (const char* lang : {"Korean", "English"}) {
        SCOPED_TRACE(lang);
        if (!Shown("Settings")) OpenFromLobby();
        Tap(std::string("Settings/Language/") + lang);
        Settings_Script::Instance->Export_Func();  // the longest line the panel writes
        expectFit(std::string(lang) + " settings");
        Tap("Settings/Close");
        expectFit(std::string(lang) + " main lobby");
        for (const char* room : {"StageSelect", "HeroManagement", "PartySetting", "StoreRoom", "TrophyRoom", "Statistics"}) {
            Lobby_Manager::Instance->Enter_Func(room);
            Seconds(0.6f);
            expectFit(std::string(lang) + " " + room);
            Lobby_Manager::Instance->Exit_Func(Vintrel_Library::ToEnum<LobbyState>(room));
            Seconds(0.6f);
        }
    }
    PauseBattle();
    expectFit("pause");
    Tap("Pause/SettingsBtn");
    expectFit("pause settings");
    EXPECT_GT(checked, 300);
    EXPECT_GT(grown, 100);  // the scale is really applied
}

std::vector<std::string> ProfileKeysOf(const SettingsStore& s) { return s.KeysStartingWith(""); }

TEST_F(SettingsTest, ThePanelExportsIntoTheSaveFolderAndRefusesABadFileChangingNothing) {
    profile().AddWealth_Func(WealthType::Gold, 4321);
    OpenFromLobby();
    Tap("Settings/Export");
    const auto exported = profile_files::NewestExport(dir.path());
    ASSERT_TRUE(exported.has_value());
    EXPECT_EQ(exported->parent_path(), store->FilePath().parent_path());
    const std::string said = TextOf("Settings/Message");
    EXPECT_NE(said.find(exported->filename().string()), std::string::npos) << said;
    EXPECT_NE(said.find(dir.path().string()), std::string::npos) << said;
    std::ifstream in(*exported);
    std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_NE(good.find("\"Wealth_Gold\""), std::string::npos);

    // A tampered copy, newer than the export: refused with its reason, the save untouched.
    std::string bad = good;
    const std::size_t at = bad.find("\"Wealth_Gold\": ");
    ASSERT_NE(at, std::string::npos);
    bad.insert(at + 15, "9");
    const std::filesystem::path tampered = dir.path() / profile_files::ExportName(std::time(nullptr) + 3600);
    std::ofstream(tampered) << bad;
    const int gold = Saved("Wealth_Gold");
    const std::vector<std::string> keys = ProfileKeysOf(*store);
    const int commits = store->Commits();
    Tap("Settings/Import");
    EXPECT_FALSE(settings().importDone);
    EXPECT_EQ(store->Commits(), commits);
    EXPECT_EQ(Saved("Wealth_Gold"), gold);
    EXPECT_EQ(ProfileKeysOf(*store), keys);
    const std::string refusal = TextOf("Settings/Message");
    EXPECT_NE(refusal.find(tampered.filename().string()), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("저장은 그대로"), std::string::npos) << refusal;

    // The good export as the newest: taken in one commit; closing the panel ends the run.
    std::filesystem::remove(tampered);
    profile().AddWealth_Func(WealthType::Gold, 1000);
    Tap("Settings/Import");
    EXPECT_TRUE(settings().importDone);
    EXPECT_EQ(Saved("Wealth_Gold"), gold);  // the export's gold, not the later spending
    // The run's own profile is the old one now: nothing of it reaches the save any more.
    profile().AddWealth_Func(WealthType::Gold, 77);
    EXPECT_EQ(Saved("Wealth_Gold"), gold);
    Finger().Key(KeyCode::Escape);  // the panel stays; it only ends the game
    EXPECT_TRUE(Shown("Settings"));
    Tap("Settings/Close");
    EXPECT_TRUE(engine->device().quitRequested);
    Restart("ko");
    EXPECT_EQ(profile().goldValue, gold);
}

TEST(ProfileFiles, OnlyNamesTheGameMakesAreExports) {
    EXPECT_TRUE(profile_files::IsExportName(profile_files::ExportName(0)));
    EXPECT_TRUE(profile_files::IsExportName(profile_files::ExportName(0, 2)));
    for (const char* name : {"coopraid-profile-.json", "coopraid-profile-20261225-073000.json.part",
                             "coopraid-profile-../../x-000000.json", "settings.db", "coopraid-profile-2026122507300a.json"})
        EXPECT_FALSE(profile_files::IsExportName(name)) << name;
}

}  // namespace
