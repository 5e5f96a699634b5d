// The lobby as drawn: the ground is whole wherever the camera stands and at any window size.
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

}  // namespace
