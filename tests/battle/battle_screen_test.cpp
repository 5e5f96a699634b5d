// The battle screen as a player sees it, on the real game with the real pictures and font: feet
// on their shadows in a rendered frame, a pause that lets nothing but its own controls through,
// no health bar over the ruins, and every text inside its box in both languages.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "battle/BattleHud_Script.h"
#include "battle/Battle_Manager.h"
#include "characters/ObjectPool_Manager.h"
#include "battle/ChickenHouse_Script.h"
#include "battle/Enviroment_Manager.h"
#include "battle/Nature_Script.h"
#include "battle/SmoothFollow_Script.h"
#include "battle/Result_Script.h"
#include "characters/Player_Script.h"
#include "core/Game_Manager.h"
#include "data/ContentData.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/render/canvas_layout.h"
#include "platform/render/pointer_router.h"
#include "platform/scene_object.h"
#include "platform/sdl/offscreen.h"
#include "platform/sprite_renderer.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "skills/SkillBtn_Script.h"
#include "skills/SkillSystem_Manager.h"
#include "services/TutorialSystem_Manager.h"
#include "support/game_fixture.h"

namespace {

// Members are built in the order they are declared, so the directory exists before the game that
// is constructed from it, and the game is destroyed before the directory object.
struct Screen {
    TempDir dir;
    GameFixture game;
    OffscreenRenderer* renderer = nullptr;

    explicit Screen(const char* lang) : game(dir, lang) {
        // Set before the renderer is installed, because SDL picks its video driver when video
        // starts; the dummy driver needs no display. The last argument 1 overrides a value already
        // in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // A player past the tutorials: no tutorial window over the battle screen or the result.
        if (TutorialSystem_Manager* t = TutorialSystem_Manager::Instance) {
            t->Deactive_Func();
            // The type is cast from the loop index, so this covers every tutorial only as long as
            // the enum values run from 0 to kTypes - 1 without gaps.
            for (int k = 0; k < TutorialSystem_Manager::kTypes; ++k) t->hooks.complete(static_cast<TutorialType>(k));
        }
        std::string error;
        renderer = OffscreenRenderer::Install(game.engine(), {}, error);
        // An ASSERT cannot be used in a constructor, so a failed install is recorded here and the
        // test runs on with a null renderer. RectOf allows for that null.
        EXPECT_NE(renderer, nullptr) << error;
    }
    Battle_Manager& battle() { return *Battle_Manager::Instance; }
    // Enters a battle and runs until it is being played.
    void Play(BattleType type = BattleType::Normal, int stage = -1) {
        Game_Manager* gm = Game_Manager::Instance;
        if (gm->loadingBtn && gm->loadingBtn->gameObject()->activeSelf()) gm->loadingBtn->Click();  // tapped past
        // The stage goes through as given, whereas BattleTest::Enter takes one off its stage
        // first.
        gm->BattleEnter_Func(type, stage);
        // At 20 ms a frame, 600 frames allow 12 s for loading and entry. A failed ASSERT below
        // leaves only this helper, not the test that called it.
        for (int i = 0; i < 600 && battle().battleState() != BattleState::Play; ++i) game.engine().RunFrame(20000);
        ASSERT_EQ(battle().battleState(), BattleState::Play);
    }
    RgbaImage Shot(const std::string& name) {
        // The picture goes through a PNG in the test's own directory, so names need to be unique
        // within one Screen only. The checks are EXPECT because ASSERT cannot be used in a
        // function that returns a value.
        std::string png = (dir.path() / (name + ".png")).string();
        EXPECT_TRUE(SaveFramePng(game.engine(), png));
        RgbaImage img;
        EXPECT_TRUE(ReadPng(png, img));
        return img;
    }
    // A widget's rectangle on the canvas, found by its object.
    CanvasRect RectOf(const SceneObject* o) {
        // The layout is built anew on each call, so the rectangle follows whatever the last frame
        // or SetCanvasWidth changed. Nothing from an earlier call is kept.
        CanvasLayout layout;
        layout.Build(game.engine().scene(), renderer ? renderer->assets() : nullptr);
        for (const UiNode& n : layout.nodes()) {
            if (n.object != o) continue;
            // Two opposite corners are enough for a widget that is not rotated. Taking the minimum
            // and the absolute difference keeps the size positive when a negative scale swaps the
            // corners: x from 300 to 170 gives x 170, width 130.
            Vector2 a = n.toCanvas.Apply({n.rect.x, n.rect.y});
            Vector2 b = n.toCanvas.Apply({n.rect.x + n.rect.width, n.rect.y + n.rect.height});
            return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
        }
        // An object without a node in the layout gives a zero rectangle, so a Tap on it would land
        // at the canvas origin and not on the widget.
        return {};
    }
    // A finger down and up at the middle of a widget, one frame each.
    void Tap(const SceneObject* o) {
        CanvasRect r = RectOf(o);
        // The point is worked out once, before the press, so a widget that moves or hides when
        // pressed still gets its release at the same place.
        Vector2 at{r.x + r.width / 2, r.y + r.height / 2};
        game.engine().input().QueuePointerDown(at);
        game.engine().RunFrame(20000);
        game.engine().input().QueuePointerUp(at);
        game.engine().RunFrame(20000);
    }
};

// ---- feet on the ground ----

constexpr Color kBackdrop{1, 0, 1, 1};

// The limits leave some room around pure magenta (255, 0, 255): a pixel of (240, 10, 240) still
// counts as backdrop, while (128, 0, 128), a dark edge half blended into it, counts as drawn.
bool IsBackdrop(const std::uint8_t* p) { return p[0] > 235 && p[1] < 20 && p[2] > 235; }

// The first and last picture rows (y down) holding anything but the backdrop in a window of the shot.
bool RowsIn(const RgbaImage& img, int x0, int x1, int y0, int y1, int& top, int& bottom) {
    // -1 marks that nothing was found, which is what the return value tests. The window is cut to
    // the picture, and its right and lower limits are excluded.
    top = -1, bottom = -1;
    for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x)
            if (!IsBackdrop(img.At(x, y))) {
                if (top < 0) top = y;
                bottom = y;
                // One drawn pixel is enough to claim a row, so this leaves the inner loop only.
                // Rows keep coming, and the last one claimed stays in bottom even if empty rows
                // lie in between.
                break;
            }
    return top >= 0;
}

// Every kind's "Pivot" (picture, shadow, bar) copied onto a bare stage, standing on a grid of
// ground points; only the camera and the stage are drawn.
struct Stage {
    // The ground point where the copy was placed is kept beside the copy, so the check can compare
    // the drawn rows with where the feet were meant to be.
    struct Figure {
        std::string name;
        Vector3 feet;
        SceneObject* pivot;
    };
    std::vector<Figure> figures;
    SceneObject* root = nullptr;
    Camera* camera = nullptr;

    // Despite the name, a true flag shows that part and false hides it. The health bar is off in
    // both cases, or its pixels would be measured as part of the figure.
    void Hide(Screen& s, bool images, bool shadows) {
        for (Figure& f : figures) {
            if (SceneObject* o = f.pivot->FindChild("Image")) o->SetActive(images);
            if (SceneObject* o = f.pivot->FindChild("Shadow")) o->SetActive(shadows);
            if (SceneObject* o = f.pivot->FindChild("HP_Group")) o->SetActive(false);
        }
        (void)s;
    }
};

Stage BuildStage(Screen& s, const std::vector<std::pair<std::string, const SceneObject*>>& kinds, float spacing,
                 float rowHeight, int perRow, float viewSize) {
    Stage st;
    Scene& scene = s.game.engine().scene();
    // This runs before the "Stage" root is created, so the new root is not switched off with the
    // others. The battle scene stays hidden afterwards, so a test should build its stage last.
    for (const auto& root : scene.roots())
        if (root->name() != "Main Camera") root->SetActive(false);
    st.root = scene.Create("Stage");
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        // Only the pivot is copied, so components on the fighter's own object stay behind. A null
        // object or one without a pivot is skipped silently, which is why callers compare the
        // number of figures with what they passed.
        const SceneObject* pivot = kinds[i].second ? kinds[i].second->FindChild("Pivot") : nullptr;
        if (!pivot) continue;
        SceneObject* copy = pivot->Instantiate(st.root);
        // The index fills a row from left to right, then moves down. With 8 per row, spacing 2.4
        // and row height 4.6, index 10 is column 2 of row 1, at (4.8, -4.6). A skipped kind leaves
        // its cell empty.
        const Vector3 feet{spacing * static_cast<float>(i % perRow), -rowHeight * static_cast<float>(i / perRow), 0};
        copy->transform().SetLocalPosition(feet);
        copy->SetActive(true);
        st.figures.push_back({kinds[i].first, feet, copy});
    }
    SceneObject* cam = scene.Find("Main Camera");
    for (int i = 0; i < cam->childCount(); ++i) cam->GetChild(i)->SetActive(false);  // the sky
    st.camera = cam->GetComponent<Camera>();
    st.camera->orthographicSize = viewSize;
    st.camera->backgroundColor = kBackdrop;
    // Division rounded up: 17 kinds at 8 per row give (17 + 7) / 8 = 3 rows, the last one partly
    // filled.
    const int rows = (static_cast<int>(kinds.size()) + perRow - 1) / perRow;
    // The camera is centred on the grid. For 8 columns 2.4 apart and 3 rows 4.6 apart that is x =
    // 8.4 and y = -4.6 + 0.8 = -3.8. The extra 0.8 is there because figures rise from their ground
    // points.
    cam->transform().SetPosition({spacing * static_cast<float>(perRow - 1) / 2,
                                  -rowHeight * static_cast<float>(rows - 1) / 2 + 0.8f, -10});
    return st;
}

// The lowest row of each picture lies within its shadow's rows, in a rendered frame.
void ExpectFeetOnShadows(Screen& s, Stage& st, float halfWidth, float above, const char* label) {
    // Pictures and shadows are shot separately, since in one frame they overlap and the lowest row
    // of the picture could not be told from the shadow. The camera does not move between the
    // shots, so their rows compare directly.
    st.Hide(s, true, false);
    RgbaImage pictures = s.Shot(std::string(label) + "_pictures");
    st.Hide(s, false, true);
    RgbaImage shadows = s.Shot(std::string(label) + "_shadows");
    WorldView view = WorldView::Of(*st.camera);
    for (const Stage::Figure& f : st.figures) {
        Vector2 c = view.ToCanvas(f.feet);
        // The window must hold one figure and none of its neighbours. For the fighters it is 2 x
        // 0.9 = 1.8 units wide against a spacing of 2.4, and 2.4 + 0.6 = 3.0 units high against a
        // row height of 4.6. Change the grid and these together.
        const int x0 = static_cast<int>(c.x - halfWidth * view.pixelsPerUnit);
        const int x1 = static_cast<int>(c.x + halfWidth * view.pixelsPerUnit);
        const int ground = static_cast<int>(kCanvasHeight - c.y);  // picture rows run down
        const int y0 = ground - static_cast<int>(above * view.pixelsPerUnit);
        const int y1 = ground + static_cast<int>(0.6f * view.pixelsPerUnit);
        int top, feet, shadowTop, shadowBottom;
        ASSERT_TRUE(RowsIn(pictures, x0, x1, y0, y1, top, feet)) << f.name << ": no picture drawn";
        ASSERT_TRUE(RowsIn(shadows, x0, x1, y0, y1, shadowTop, shadowBottom)) << f.name << ": no shadow drawn";
        // Rows count downwards, so a smaller number is higher up. One pixel of slack absorbs
        // rounding: with shadow rows 500 to 520, feet at 499 to 521 pass and 498 counts as
        // floating.
        EXPECT_GE(feet, shadowTop - 1) << f.name << " floats " << shadowTop - feet << " px above its shadow";
        EXPECT_LE(feet, shadowBottom + 1) << f.name << " sinks below its shadow";
    }
}

TEST(BattleScreen, EveryFighterStandsOnItsShadow) {
    Screen s("en");
    s.Play();
    std::vector<std::pair<std::string, const SceneObject*>> kinds;
    std::vector<SceneObject*> loans;
    const ContentData& content = *Game_Manager::Instance->content;
    for (const auto* list : {&content.units, &content.monsters})
        for (const UnitTemplate_Data& d : *list) {
            // Each kind is taken from the pool by its template name, so all are covered, not just
            // those that happen to be fighting in this battle.
            SceneObject* copy = ObjectPool_Manager::Instance->Get_Func(d.templateName);
            loans.push_back(copy);
            kinds.push_back({d.templateName, copy});
        }
    kinds.push_back({"hero", s.battle().playerClass->gameObject()});
    Stage st = BuildStage(s, kinds, 2.4f, 4.6f, 8, 10.8f);
    // BuildStage drops a kind without a "Pivot" without a word; this turns such a loss into a
    // failure instead of a fighter left unchecked.
    ASSERT_EQ(st.figures.size(), kinds.size());
    ExpectFeetOnShadows(s, st, 0.9f, 2.4f, "fighters");
}

TEST(BattleScreen, TheBuildingStandsOnItsShadow) {
    Screen s("en");
    s.Play();
    // With a single figure the spacing does not matter, but perRow must be at least 1 because
    // BuildStage divides by it. The building is larger than a fighter, hence the wider and taller
    // window below.
    Stage st = BuildStage(s, {{"house", s.battle().chickenHouseClass->gameObject()}}, 0, 0, 1, 5.4f);
    ASSERT_EQ(st.figures.size(), 1u);
    ExpectFeetOnShadows(s, st, 2.5f, 6.5f, "house");
}

// ---- the pause ----

TEST(BattleScreen, WhilePausedOnlyThePauseControlsTakeInput) {
    Screen s("en");
    // Tap only queues pointer events; the router is what carries them to the widgets. Tests
    // without it use keys or call the scripts directly.
    PointerRouter::Install(s.game.engine());
    s.Play();
    Engine& e = s.game.engine();
    Battle_Manager& bm = s.battle();
    Player_Script& hero = *bm.playerClass;
    SkillBtn_Script* skill = SkillSystem_Manager::Instance->skillBtnClassArr[0];
    ASSERT_TRUE(skill && skill->isActive);
    // The skill has to be ready before the pause. Otherwise a tap would do nothing anyway, and the
    // later check of isSkillOn would prove nothing.
    skill->SkillReady_Func();
    SceneObject* pause = e.scene().Find("Canvas")->Find("BattleUI/Pause");
    SceneObject* moveRight = e.scene().Find("Canvas")->Find("BattleUI/MoveRight");
    ASSERT_TRUE(pause && moveRight);

    // Walking on the D key, then the pause button: game time stops and the screen dims.
    e.input().QueueKeyDown(KeyCode::D);
    e.RunSeconds(0.5f, 20000);
    ASSERT_EQ(hero.moveDir, Player_Script::MoveDir::Right);
    s.Tap(pause);
    ASSERT_EQ(Time::timeScale(), 0.f);
    SceneObject* screen = e.scene().Find("Canvas")->Find("Pause");
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->activeInHierarchy());

    // The key let go and A held, the skill and the move buttons pressed: nothing answers.
    const float x = hero.transform().position().x;
    // Position and pose are taken after the pause has begun, so the frames the hero still walked
    // during the tap do not count against it.
    const CharacterState pose = hero.charState;
    // Swapping D for A while paused separates two outcomes: the direction must stay Right until
    // the game resumes, then become Left. Ignoring the change for good would leave it at Right.
    e.input().QueueKeyUp(KeyCode::D);
    e.input().QueueKeyDown(KeyCode::A);
    e.RunSeconds(0.3f, 20000);
    s.Tap(skill->gameObject());
    s.Tap(moveRight);
    EXPECT_TRUE(skill->isSkillOn) << "the skill was used during the pause";
    EXPECT_EQ(hero.charState, pose);
    EXPECT_EQ(hero.moveDir, Player_Script::MoveDir::Right) << "a key steered the hero during the pause";
    EXPECT_FLOAT_EQ(hero.transform().position().x, x);

    // The way back is a pause control; after it the keys steer again, from what is held now.
    s.Tap(screen->FindChild("Resume"));
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_FALSE(screen->activeInHierarchy());
    // The direction is updated as a frame runs, so one frame must pass between resuming and the
    // check.
    e.RunFrame(20000);
    EXPECT_EQ(hero.moveDir, Player_Script::MoveDir::Left);
    e.input().QueueKeyUp(KeyCode::A);
    e.RunFrame(20000);
    EXPECT_EQ(hero.moveDir, Player_Script::MoveDir::None);
}

// The release falls wholly inside the pause and no other key is held. A hero that steered by key
// events seen in play alone would miss it and go on walking right after the resume.
TEST(BattleScreen, AKeyLetGoDuringThePauseStopsTheHeroOnResume) {
    Screen s("en");
    s.Play();
    Engine& e = s.game.engine();
    Player_Script& hero = *s.battle().playerClass;
    e.input().QueueKeyDown(KeyCode::D);
    e.RunSeconds(0.3f, 20000);
    ASSERT_EQ(hero.moveDir, Player_Script::MoveDir::Right);
    s.battle().Pause_Func();
    e.input().QueueKeyUp(KeyCode::D);
    e.RunSeconds(0.3f, 20000);
    s.battle().Resume_Func();
    e.RunFrame(20000);
    EXPECT_EQ(hero.moveDir, Player_Script::MoveDir::None);
}

// ---- the building's bar ----

TEST(BattleScreen, NoHealthBarOverTheRuins) {
    Screen s("en");
    s.Play();
    ChickenHouse_Script& house = *s.battle().chickenHouseClass;
    ASSERT_TRUE(house.hpRend_Group->gameObject()->activeInHierarchy());
    // The damage is far beyond the building's health, so one call destroys it. The result state is
    // expected at once, before another frame runs.
    house.Damaged_Func(1e12f);
    ASSERT_EQ(s.battle().battleState(), BattleState::Result);
    s.game.engine().RunSeconds(1, 20000);
    EXPECT_FALSE(house.hpRend_Group->gameObject()->activeInHierarchy());
    // The next battle's building has its bar again.
    s.battle().resultClass->OnButton_Func(false);
    s.Play();
    // The same reference serves both battles because the building's object stays on the field, so
    // the bar that was hidden must be shown again and not merely created with a new building.
    EXPECT_TRUE(house.hpRend_Group->gameObject()->activeInHierarchy());
}

TEST(BattleScreen, NoHealthBarOverTheRuinsAfterASpecialBattlesCountdown) {
    Screen s("en");
    s.Play(BattleType::Special);
    ChickenHouse_Script& house = *s.battle().chickenHouseClass;
    ASSERT_TRUE(house.hpRend_Group->gameObject()->activeInHierarchy());
    // Each step is one second, and the loop stops as soon as the battle leaves Play. The 300 steps
    // are only a limit, well above the 180 s a special battle is expected to last in the battle
    // flow tests.
    for (int i = 0; i < 300 && s.battle().battleState() == BattleState::Play; ++i) s.game.engine().RunSeconds(1, 20000);
    ASSERT_EQ(s.battle().battleState(), BattleState::Result);
    // Here the building falls to ruins without a killing hit, so hiding the bar has to work on
    // this path too. The sprite is checked first: a hidden bar says nothing unless the ruins are
    // really showing.
    ASSERT_EQ(house.unitRend->sprite, s.battle().chickenHouseSpriteArr[2]) << "the ruins show";
    EXPECT_FALSE(house.hpRend_Group->gameObject()->activeInHierarchy());
}

// ---- buttons and the walking lane ----

// Every button of the battle screen: at least 130 px, 40 px clear of the screen's edges, and
// wholly below the ground line the fighters walk on; on a wide phone too, where the canvas widens.
TEST(BattleScreen, ButtonsKeepOffTheWalkingLaneAndFollowTheEdges) {
    Screen s("en");
    s.Play();
    s.game.engine().RunSeconds(1, 20000);
    for (float width : {kReferenceCanvasWidth, kWidestCanvasWidth}) {
        // The canvas width outlives this test's Screen, so it is put back at the end. The view and
        // the layout are built after the change, inside the loop, because both may depend on it.
        SetCanvasWidth(width);
        const Camera& cam = *Game_Manager::Instance->cameraClass->gameObject()->GetComponent<Camera>();
        WorldView view = WorldView::Of(cam);
        // The canvas y of world height 0, counted upwards from the bottom. With the camera at y =
        // 2 and 100 pixels per unit, the line lies 200 px below the middle of the canvas.
        const float ground = kCanvasHeight * 0.5f + (0 - view.cameraY) * view.pixelsPerUnit;
        CanvasLayout layout;
        layout.Build(s.game.engine().scene(), s.renderer->assets());
        int buttons = 0;
        for (const UiNode& n : layout.nodes()) {
            if (!n.object->GetComponent<Button>() || !n.object->IsDescendantOf(s.game.engine().scene().Find("Canvas")->FindChild("BattleUI")))
                continue;
            const CanvasRect r = s.RectOf(n.object);
            const std::string what = n.object->name() + " at width " + std::to_string(static_cast<int>(width));
            ++buttons;
            EXPECT_GE(r.width, 130.f) << what;
            EXPECT_GE(r.height, 130.f) << what;
            EXPECT_GE(r.x, 40.f - 0.5f) << what;
            EXPECT_LE(r.x + r.width, width - 40.f + 0.5f) << what;
            EXPECT_GE(r.y, 40.f - 0.5f) << what;
            EXPECT_LE(r.y + r.height, kCanvasHeight - 40.f + 0.5f) << what;
            // Canvas y runs up, so r.y + r.height is the button's top edge, and it has to stay
            // under the ground line. The pause button is exempt from this rule but not from the
            // size and margin rules.
            if (n.object->name() != "Pause") {
                EXPECT_LT(r.y + r.height, ground) << what << " stands in the walking lane";
            }
        }
        EXPECT_GE(buttons, 4) << width;  // two arrows, the pause, a skill at least
    }
    // Only EXPECT checks stand between the change and this line, so it is reached even when some
    // of them fail.
    SetCanvasWidth(kReferenceCanvasWidth);
}

// ---- hit feedback, a view only ----

TEST(BattleScreen, AHitShowsARisingNumberAndAFlashThenBothGo) {
    Screen s("en");
    s.Play();
    Engine& e = s.game.engine();
    ChickenHouse_Script& house = *s.battle().chickenHouseClass;
    BattleHud_Script& hud = *e.scene().Find("Canvas")->FindChild("BattleUI")->GetComponent<BattleHud_Script>();
    const float before = house.healthPoint_Recent;
    // The fraction is deliberate: the health must lose the full 37.4 while the number on screen
    // reads a whole 37, which shows that the display does not feed back into the damage.
    house.Damaged_Func(37.4f);
    EXPECT_FLOAT_EQ(house.healthPoint_Recent, before - 37.4f);  // the hit itself is the game's own
    e.RunFrame(20000);
    const Text* shown = nullptr;
    for (const Text* t : hud.numbers)
        if (t->gameObject()->activeSelf()) shown = t;
    ASSERT_NE(shown, nullptr) << "no damage number";
    EXPECT_EQ(shown->text, "37");
    const SpriteRenderer* flash = house.unitRend->gameObject()->FindChild("Flash")->GetComponent<SpriteRenderer>();
    EXPECT_TRUE(flash->enabled());
    EXPECT_EQ(flash->sprite, house.unitRend->sprite);
    // The starting height is read one frame after the hit, so the later comparison measures the
    // rise alone and not the placing of the number.
    const float y0 = shown->gameObject()->GetComponent<RectTransform>()->anchoredPosition.y;
    e.RunSeconds(0.3f, 20000);
    EXPECT_GT(shown->gameObject()->GetComponent<RectTransform>()->anchoredPosition.y, y0) << "the number rises";
    EXPECT_FALSE(flash->enabled()) << "a flash lasts a moment";
    e.RunSeconds(1, 20000);
    EXPECT_FALSE(shown->gameObject()->activeSelf()) << "the number fades out";
}

TEST(BattleScreen, TheHerosBarWarnsWhenLowAndFightersSpreadInDepthOnlyToTheEye) {
    Screen s("en");
    s.Play();
    Engine& e = s.game.engine();
    Player_Script& hero = *s.battle().playerClass;
    e.RunFrame(20000);
    // Read after a frame has run at full health, so the colour to compare with is one the bar's
    // own update has set.
    const Color healthy = hero.hpRend->color;
    hero.healthPoint_Recent = hero.healthPoint_Max * 0.2f;
    bool warned = false;
    for (int i = 0; i < 30; ++i) {
        e.RunFrame(20000);
        // The result is latched over 30 frames, 0.6 s, so a warning that blinks need differ from
        // the healthy green in just one of them.
        warned = warned || hero.hpRend->color.g != healthy.g;
    }
    EXPECT_TRUE(warned);
    hero.healthPoint_Recent = hero.healthPoint_Max;
    e.RunFrame(20000);
    EXPECT_EQ(hero.hpRend->color.g, healthy.g);

    // Fighters of one side stand at different depths on screen.
    e.RunSeconds(12, 20000);
    std::vector<float> depths;
    for (SceneObject* side : {s.battle().spawnTrf_Ally, s.battle().spawnTrf_Enemy})
        for (int i = 0; i < side->childCount(); ++i) {
            SceneObject* o = side->GetChild(i);
            if (!o->activeSelf()) continue;
            // The spread moves the picture's pivot only; where the fighter is stays the game's.
            const float depth = o->FindChild("Pivot")->transform().localPosition().y;
            // The expected offset is computed from the object's id alone, so a fighter keeps its
            // depth from frame to frame.
            EXPECT_FLOAT_EQ(depth, BattleHud_Script::DepthOffsetOf(o->id())) << o->name();
            depths.push_back(depth);
        }
    ASSERT_GE(depths.size(), 3u);
    std::sort(depths.begin(), depths.end());
    // After sorting, a lowest value below the highest means at least two fighters stand at
    // different depths; not every pair has to differ.
    EXPECT_LT(depths.front(), depths.back()) << "everyone on one exact line";
    EXPECT_GE(depths.front(), -BattleHud_Script::kDepthSpread);
}

// ---- skill buttons ----

TEST(BattleScreen, SkillButtonsDimWhenTheyCannotBeUsed) {
    Screen s("en");
    s.Play();
    SkillBtn_Script& skill = *SkillSystem_Manager::Instance->skillBtnClassArr[0];
    const Image& face = *skill.gameObject()->GetComponent<Image>();
    // Both the button's face and its icon must be at full red to count as lit, so dimming either
    // one is enough to make this false. The colours are read afresh on each call, as the lambda
    // captures by reference.
    auto lit = [&] { return face.color.r == 1.f && skill.skillIcon->color.r == 1.f; };
    skill.SkillReady_Func();
    s.game.engine().RunFrame(20000);
    EXPECT_TRUE(lit()) << "ready in play";
    s.battle().Pause_Func();
    // Each change of state is followed by a frame before the look is checked, because the button
    // is recoloured as frames run.
    s.game.engine().RunFrame(20000);
    EXPECT_FALSE(lit()) << "paused";
    s.battle().Resume_Func();
    s.game.engine().RunFrame(20000);
    EXPECT_TRUE(lit());
    s.battle().chickenHouseClass->Damaged_Func(1e12f);
    s.game.engine().RunSeconds(2, 20000);
    ASSERT_EQ(s.battle().battleState(), BattleState::Result);
    EXPECT_FALSE(lit()) << "under the result panel";
    for (const char* name : {"MoveLeft", "MoveRight", "Pause"})
        EXPECT_LT(s.game.engine().scene().Find("Canvas")->Find(std::string("BattleUI/") + name)->GetComponent<Image>()->color.r, 1.f)
            << name << " looks usable under the result panel";
}

// ---- the field behind a new battle ----

TEST(BattleScreen, TheNextStageOpensOnStandingMountains) {
    Screen s("en");
    s.Play();
    Engine& e = s.game.engine();
    // Walk far enough to green the field, then win.
    s.battle().OnMoveRight_Func();
    e.RunSeconds(6, 20000);
    Enviroment_Manager& env = *Enviroment_Manager::Instance;
    // Without something greened in the first battle, the next would open on an untouched field and
    // the test would pass without checking any reset.
    ASSERT_GT(env.mountainID_Check, 0) << "the hero greened nothing";
    s.battle().chickenHouseClass->Damaged_Func(1e12f);
    e.RunSeconds(3, 20000);
    s.battle().resultClass->OnButton_Func(false);  // "next stage"
    // Every one of the first 20 frames, 0.4 s, is checked and not just the last, so a mountain
    // that shrinks and grows back while the stage opens is caught.
    for (int frame = 0; frame < 20; ++frame) {
        e.RunFrame(20000);
        for (const auto* list : {&env.mountainClassList, &env.treeClassList})
            for (const Nature_Script* n : *list) {
                ASSERT_FLOAT_EQ(n->controlObj->transform().localScale().y, 1.f) << "frame " << frame << ", " << n->natureID;
                ASSERT_TRUE(n->controlObj_Devastated->activeSelf()) << n->natureID;
            }
    }
}

// ---- text in its box ----

// Every shown text of the canvas set by the renderer: inside its box, no word broken.
void ExpectTextsFit(Screen& s, const std::string& when) {
    // The nodes checked below come from this build, so text changed since the last frame is
    // measured without running another one.
    s.renderer->Build(s.game.engine().scene());
    int checked = 0;
    for (const UiNode& n : s.renderer->canvas().nodes()) {
        if (!n.text || n.text->text.empty()) continue;
        SceneRenderer::TextFit fit = s.renderer->FitText(n);
        ++checked;
        const std::string what = when + ": \"" + n.text->text + "\" in " + n.object->name();
        EXPECT_FALSE(fit.brokeWord) << what;
        EXPECT_LE(fit.width, n.rect.width + 0.5f) << what;
        EXPECT_LE(fit.height, n.rect.height + 0.5f) << what;
    }
    // An empty canvas would pass the loop without a single check; this makes it fail.
    EXPECT_GT(checked, 0) << when;
}

void TextsFitIn(const char* lang) {
    Screen s(lang);
    s.Play();
    s.game.engine().RunSeconds(2, 20000);
    ExpectTextsFit(s, std::string(lang) + " battle");
    s.battle().Pause_Func();
    s.game.engine().RunFrame(20000);
    ExpectTextsFit(s, std::string(lang) + " pause");
    // The game is resumed first because at time scale 0 the result panel could not play through
    // its opening in the 3 s that follow.
    s.battle().Resume_Func();
    s.battle().chickenHouseClass->Damaged_Func(1e12f);
    s.game.engine().RunSeconds(3, 20000);
    ASSERT_TRUE(s.battle().resultClass->gameObject()->activeInHierarchy());
    ExpectTextsFit(s, std::string(lang) + " result");
    // Every name a reward card can carry, on every card.
    const ContentData& c = *Game_Manager::Instance->content;
    // The index into the name arrays: 0 for "ko", 1 for any other language.
    const int language = std::string(lang) == "ko" ? 0 : 1;
    std::vector<std::string> names;
    for (const auto* list : {&c.units, &c.monsters})
        for (const UnitTemplate_Data& d : *list) names.push_back(d.charNameArr[static_cast<std::size_t>(language)]);
    for (const auto& d : c.foods) names.push_back(d.nameArr[static_cast<std::size_t>(language)]);
    for (const auto& d : c.trophies) names.push_back(d.nameArr[static_cast<std::size_t>(language)]);
    for (const auto& d : c.skills) names.push_back(d.skillNameArr[static_cast<std::size_t>(language)]);
    names.push_back("Twentyletter Trophy!");  // a 20-letter name of a trophy to come
    Result_Script& r = *s.battle().resultClass;
    // A real result need not fill every card, so all are switched on by hand to have each card's
    // box measured.
    for (SceneObject* card : r.rewardObjArr) card->SetActive(true);
    // Names go in batches of kCards, and the last one fills up by repeating the final name: with 3
    // cards and 7 names, the third batch shows name 6 three times. No frame runs in this loop, so
    // no script can overwrite the texts before they are measured.
    for (std::size_t i = 0; i < names.size(); i += Result_Script::kCards) {
        for (std::size_t k = 0; k < Result_Script::kCards; ++k)
            r.resultRewardTextArr[k]->text = names[std::min(names.size() - 1, i + k)];
        ExpectTextsFit(s, std::string(lang) + " cards");
    }
}

TEST(BattleScreen, AWordTooWideShrinksBeforeItBreaks) {
    Screen s("en");
    SceneObject* canvas = s.game.engine().scene().Find("Canvas");
    SceneObject* box = canvas->CreateChild("Probe");
    RectTransform* r = box->AddComponent<RectTransform>();
    Text* t = box->AddComponent<Text>();
    t->fontSize = 36;
    t->minFontSize = 30;
    t->text = "Quarterfinalists";
    box->SetAsLastSibling();
    // Sets the probe's width, rebuilds the canvas and measures the text again. The height stays at
    // 96, so width is the only thing that changes between calls.
    auto fitIn = [&](float width) {
        r->sizeDelta = {width, 96};
        s.renderer->Build(s.game.engine().scene());
        for (const UiNode& n : s.renderer->canvas().nodes())
            if (n.object == box) return s.renderer->FitText(n);
        ADD_FAILURE() << "the probe was not laid out";
        return SceneRenderer::TextFit{};
    };
    const float natural = fitIn(2000).width;  // one line at 36 px
    ASSERT_GT(natural, 100.f);
    // A box a tenth too narrow: a smaller size, the word whole and inside.
    SceneRenderer::TextFit fit = fitIn(natural * 0.9f);
    // At 0.9 of the natural width the word needs about 36 x 0.9 = 32.4, which is above the minimum
    // of 30, so shrinking alone can make it fit.
    EXPECT_LT(fit.fontSize, 36);
    EXPECT_GE(fit.fontSize, 30);
    EXPECT_FALSE(fit.brokeWord);
    EXPECT_LE(fit.width, natural * 0.9f);
    // Half as wide: even the smallest size cannot hold it, so it breaks and says so.
    fit = fitIn(natural * 0.5f);
    // Half the width would need a size of about 18. The minimum stops the shrinking at 30, and
    // breaking the word is all that is left.
    EXPECT_EQ(fit.fontSize, 30);
    EXPECT_TRUE(fit.brokeWord);
}

// ---- readable panels ----

double Luminance(double r, double g, double b) {
    // Colour channels from 0 to 1 are made linear first, as sRGB values do not grow evenly with
    // light; only then can they be weighted and added. Black gives 0 and white gives 1.
    auto lin = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}
// Taking the larger value on top makes the order of the arguments irrelevant. The ratio runs from
// 1 for equal colours to (1 + 0.05) / (0 + 0.05) = 21 for white on black.
double Contrast(double la, double lb) { return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05); }

// The colour most pixels of a canvas rectangle show: what lies behind a text.
std::array<int, 3> Behind(const RgbaImage& img, CanvasRect r) {
    std::map<std::uint32_t, int> count;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
            if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
            // Canvas y counts up while picture rows count down, so the row is flipped: in a
            // picture 1080 rows high, canvas y 0 is row 1079. The shot is read at one pixel per
            // canvas unit.
            const std::uint8_t* p = img.At(x, img.height - 1 - y);
            // The three channels are packed into one key, red highest, and unpacked again on
            // return: (255, 128, 0) becomes 0xFF8000.
            ++count[(static_cast<std::uint32_t>(p[0]) << 16) | (p[1] << 8) | p[2]];
        }
    std::uint32_t best = 0;
    int most = -1;
    // The map is walked in ascending order and only a higher count replaces the best, so on a tie
    // the smaller packed colour wins. A rectangle wholly outside the picture counts nothing and
    // yields black.
    for (const auto& [c, n] : count)
        if (n > most) best = c, most = n;
    return {static_cast<int>(best >> 16), static_cast<int>((best >> 8) & 255), static_cast<int>(best & 255)};
}

// Every text of the result panel: its letters, or the dark ring around them, stand out at 4.5 : 1.
TEST(BattleScreen, TheResultPanelsTextsStandOutFromWhatLiesBehind) {
    Screen s("en");
    s.Play();
    s.battle().chickenHouseClass->Damaged_Func(1e12f);
    s.game.engine().RunSeconds(4, 20000);
    SceneObject* panel = s.battle().resultClass->gameObject();
    ASSERT_TRUE(panel->activeInHierarchy());
    RgbaImage img = s.Shot("result");
    int checked = 0;
    // The panel's tree is walked with a stack instead of recursion. Inactive children are never
    // pushed, which drops everything beneath them too, as none of it is in the shot.
    std::vector<SceneObject*> stack{panel};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        for (int i = 0; i < o->childCount(); ++i)
            if (o->GetChild(i)->activeInHierarchy()) stack.push_back(o->GetChild(i));
        const Text* t = o->GetComponent<Text>();
        if (!t || t->text.empty()) continue;
        std::array<int, 3> bg = Behind(img, s.RectOf(o));
        const double back = Luminance(bg[0] / 255.0, bg[1] / 255.0, bg[2] / 255.0);
        double best = Contrast(Luminance(t->color.r, t->color.g, t->color.b), back);
        // An outline counts only from a width of 3. The better of the two contrasts is kept, so
        // light letters on a light panel pass if their dark outline stands out.
        if (t->outline >= 3)
            best = std::max(best, Contrast(Luminance(t->outlineColor.r, t->outlineColor.g, t->outlineColor.b), back));
        EXPECT_GE(best, 4.5) << "\"" << t->text << "\" on (" << bg[0] << ", " << bg[1] << ", " << bg[2] << ")";
        ++checked;
    }
    // Guards against passing with too few texts, for instance when parts of the panel have not
    // appeared yet.
    EXPECT_GE(checked, 4);  // the title, a card's caption, two button labels
}

// Each language is a test of its own with a fresh Screen, so a fatal failure in one does not keep
// the other from running.
TEST(BattleScreen, EveryTextFitsItsBoxInKorean) { TextsFitIn("ko"); }
TEST(BattleScreen, EveryTextFitsItsBoxInEnglish) { TextsFitIn("en"); }

}  // namespace
