// The lobby as drawn: the ground is whole wherever the camera stands and at any window size, and
// a held button sinks and darkens with what is drawn on it while the pointer keeps its place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/sdl/offscreen.h"
#include "room_fixture.h"

namespace {

class LobbyPicture : public RoomTest {};

// Sky blue: blue well above red (ground, grass, props and buttons are warm).
bool SkyColoured(const std::uint8_t* p) { return p[2] > p[0] + 40 && p[2] >= p[1]; }

TEST_F(LobbyPicture, NoSkyShowsThroughTheGroundAtAnyCameraPositionOrWindowSize) {
    const std::string png = (dir.path() / "lobby.png").string();
    Camera* camera = nullptr;
    for (const auto& root : game->engine().scene().roots())
        if (Camera* c = root->GetComponent<Camera>()) camera = c;
    ASSERT_NE(camera, nullptr);
    const Vector3 home = camera->transform().position();
    struct Size {
        int w, h;
    } sizes[] = {{1920, 1080}, {1280, 720}, {1366, 768}, {2340, 1080}, {1000, 563}};
    for (const Size& s : sizes) {
        std::string error;
        RenderSetup setup;
        setup.width = s.w, setup.height = s.h;
        OffscreenRenderer* r = OffscreenRenderer::Install(game->engine(), setup, error);
        ASSERT_NE(r, nullptr) << error;
        for (float dx : {0.f, 0.137f, 0.31f, 0.5f, 0.77f, 3.333f}) {
            camera->transform().SetPosition({home.x + dx, home.y, home.z});
            r->Build(game->engine().scene());
            r->Draw();
            ASSERT_TRUE(r->WritePng(png));
            RgbaImage img;
            ASSERT_TRUE(ReadPng(png, img));
            // The band of earth below the figures' feet and above the raid button.
            WorldView view = WorldView::Of(*camera);
            Letterbox box = Letterbox::Fit(static_cast<float>(img.width), static_cast<float>(img.height));
            float top = box.CanvasToWindow(view.ToCanvas({0, -0.6f, 0})).y;
            float bottom = box.CanvasToWindow(view.ToCanvas({0, -1.4f, 0})).y;
            int sky = 0, firstX = -1;
            for (int y = static_cast<int>(top); y < static_cast<int>(bottom) && y < img.height; ++y)
                for (int x = 0; x < img.width; ++x)
                    if (SkyColoured(img.At(x, y))) {
                        if (firstX < 0) firstX = x;
                        ++sky;
                    }
            EXPECT_EQ(sky, 0) << s.w << "x" << s.h << ", camera +" << dx << ": first at x " << firstX;
        }
        game->engine().RemoveSystem(r);
    }
    camera->transform().SetPosition(home);
}

TEST_F(LobbyPicture, AHeldButtonSinksAndDarkensWithItsLabelAndComesBackOnRelease) {
    std::string error;
    OffscreenRenderer* r = OffscreenRenderer::Install(game->engine(), {}, error);
    ASSERT_NE(r, nullptr) << error;
    Seconds(0.5f);
    const std::string path = "MainLobby/StoreRoom";
    const Vector2 at = Point(path);
    CanvasRect bounds;
    ASSERT_TRUE(CanvasBoundsOf(*At(path), bounds));
    auto inButton = [&](const DrawVertex& v) {
        float cy = kCanvasHeight - v.y;  // draw list y runs down
        return v.x >= bounds.x - 40 && v.x <= bounds.x + bounds.width + 40 && cy >= bounds.y - 40 &&
               cy <= bounds.y + bounds.height + 40;
    };
    r->Build(game->engine().scene());
    const std::vector<DrawVertex> before = r->drawList().vertices;

    game->engine().input().QueuePointerDown(at);
    Frames(1);
    r->Build(game->engine().scene());
    const std::vector<DrawVertex> held = r->drawList().vertices;
    ASSERT_EQ(held.size(), before.size());
    int sunk = 0, darker = 0;
    for (std::size_t i = 0; i < held.size(); ++i) {
        const DrawVertex &a = before[i], &b = held[i];
        float dy = b.y - a.y;
        if (dy > 5.5f && dy < 8.5f && b.x == a.x) {
            EXPECT_TRUE(inButton(a)) << "vertex " << i << " at " << a.x << ", " << a.y;
            ++sunk;
            if (b.r < a.r && b.g <= a.g) ++darker;
        } else if (inButton(a)) {
            EXPECT_EQ(dy, 0.f) << "vertex " << i;
        }
    }
    EXPECT_GE(sunk, 12) << "the picture, the icon and the label's letters";
    EXPECT_GE(darker, 8) << "the button's pictures darken";
    // Only the picture moves: the pointer still finds the button where it was laid out.
    EXPECT_EQ(r->canvas().HitButton(at), At(path)->GetComponent<Button>());

    game->engine().input().QueuePointerUp({bounds.x - 200, bounds.y - 200});  // slid off: no click
    Frames(1);
    r->Build(game->engine().scene());
    const std::vector<DrawVertex>& after = r->drawList().vertices;
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i)
        if (inButton(before[i])) {
            EXPECT_EQ(after[i].y, before[i].y) << "vertex " << i;
        }
}

}  // namespace
