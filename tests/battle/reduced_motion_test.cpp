// Reduced screen shake and flashes: the view holds still and hits do not flash, while the battle
// itself (and so every summary line) is the same as with the effects on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "battle/Battle_Manager.h"
#include "battle/ChickenHouse_Script.h"
#include "battle/SmoothFollow_Script.h"
#include "core/Game_Manager.h"
#include "data/Player_Data.h"
#include "data/ProfileKeys.h"
#include "platform/scene_object.h"
#include "platform/settings_store.h"
#include "platform/sprite_renderer.h"
#include "platform/ui.h"
#include "services/TutorialSystem_Manager.h"
#include "support/game_fixture.h"

namespace {

struct Battle {
    TempDir dir;
    GameFixture game{dir, "en"};
    Battle() {
        if (TutorialSystem_Manager* t = TutorialSystem_Manager::Instance) {
            t->Deactive_Func();
            for (int k = 0; k < TutorialSystem_Manager::kTypes; ++k) t->hooks.complete(static_cast<TutorialType>(k));
        }
        Game_Manager* gm = Game_Manager::Instance;
        if (gm->loadingBtn && gm->loadingBtn->gameObject()->activeSelf()) gm->loadingBtn->Click();
        gm->BattleEnter_Func(BattleType::Normal, -1);
        Battle_Manager& bm = *Battle_Manager::Instance;
        for (int i = 0; i < 600 && bm.battleState() != BattleState::Play; ++i) game.engine().RunFrame(20000);
        EXPECT_EQ(bm.battleState(), BattleState::Play);
        game.engine().RunSeconds(2, 20000);  // the camera has settled on the hero
    }
    // The largest move of the camera from one frame to the next over `frames` frames.
    float LargestJump(int frames) {
        const Transform& cam = Game_Manager::Instance->cameraClass->transform();
        Vector3 last = cam.position();
        float most = 0;
        for (int i = 0; i < frames; ++i) {
            game.engine().RunFrame(20000);
            const Vector3 now = cam.position();
            most = std::max({most, std::fabs(now.x - last.x), std::fabs(now.y - last.y), std::fabs(now.z - last.z)});
            last = now;
        }
        return most;
    }
};

TEST(ReducedMotion, TheViewHoldsStillAndHitsDoNotFlash) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "full");
        Battle b;
        Player_Data::Instance->SetReducedMotion_Func(reduced);
        const float calm = b.LargestJump(10);
        // A skill's explosion shakes the camera; a heavy hit on the building kicks the view and flashes it.
        Game_Manager::Instance->cameraClass->ShakeCamera(0.3f);
        const float shaken = b.LargestJump(15);
        ChickenHouse_Script& house = *Battle_Manager::Instance->chickenHouseClass;
        house.Damaged_Func(house.healthPoint_Max * 0.2f);
        b.game.engine().RunFrame(20000);
        const SpriteRenderer* flash = house.unitRend->gameObject()->FindChild("Flash")->GetComponent<SpriteRenderer>();
        EXPECT_EQ(flash->enabled(), !reduced);
        const float kicked = b.LargestJump(10);
        if (reduced) {
            EXPECT_LE(shaken, calm + 0.005f);
            EXPECT_LE(kicked, calm + 0.005f);
        } else {
            EXPECT_GT(shaken, calm + 0.03f);
            EXPECT_GT(kicked, calm + 0.03f);
        }
    }
}

std::string Output(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>/dev/null").c_str(), "r"), pclose);
    std::string out;
    if (!pipe) return out;
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
    return out;
}

TEST(ReducedMotion, TheSameBattlesGiveTheSameLinesByteForByte) {
    TempDir full, still;
    const std::string sim = std::string(COOPRAID_BIN) + " sim --stage 3 --seed 11 --skills --battles 2 --data-dir ";
    // Both profiles made the same way; then one asks for reduced motion.
    ASSERT_FALSE(Output(sim + full.path().string()).empty());
    ASSERT_FALSE(Output(sim + still.path().string()).empty());
    {
        std::unique_ptr<SettingsStore> s = SettingsStore::Open(still.path());
        s->SetString(kReducedMotionKey, "T");
    }
    const std::string a = Output(sim + full.path().string()), b = Output(sim + still.path().string());
    ASSERT_NE(a.find("\"result\""), std::string::npos) << a;
    EXPECT_EQ(a, b);
    std::unique_ptr<SettingsStore> s = SettingsStore::Open(still.path());
    EXPECT_EQ(s->GetString(kReducedMotionKey), "T");  // still asked for after the battles
}

}  // namespace
