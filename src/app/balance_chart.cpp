/*
 * Draws the report rows as three stacked bar charts and writes them to a PNG. DrawBalanceChart
 * builds a canvas of UI widgets in an engine of its own, with Painter creating the widgets and
 * Panel laying out one chart from them. The scene must be complete before the renderer builds and
 * draws it, and the image is written last.
 */
#include "app/balance_chart.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine.h"
#include "platform/scene_object.h"
#include "platform/sdl/offscreen.h"
#include "platform/text_format.h"
#include "platform/ui.h"

namespace {

// Widgets anchored at the canvas's bottom left, positions and sizes in canvas pixels.
struct Painter {
    SceneObject* canvas;

    // Anchors and pivot at zero make the position the box's lower left corner and sizeDelta its
    // full size.
    RectTransform* Box(const char* name, float x, float y, float w, float h) {
        SceneObject* o = canvas->CreateChild(name);
        RectTransform* r = o->AddComponent<RectTransform>();
        r->anchorMin = r->anchorMax = {0, 0};
        r->pivot = {0, 0};
        r->anchoredPosition = {x, y};
        r->sizeDelta = {w, h};
        return r;
    }
    void Rect(float x, float y, float w, float h, Color c) {
        Image* img = Box("Rect", x, y, w, h)->gameObject()->AddComponent<Image>();
        img->color = c;
    }
    void Label(const std::string& s, float x, float y, float w, float h, int size, Color c, Text::Align align) {
        Text* t = Box("Label", x, y, w, h)->gameObject()->AddComponent<Text>();
        t->text = s;
        t->fontSize = size;
        // Half the wanted size but never under 10: a size of 24 may go down to 12.
        t->minFontSize = std::max(10, size / 2);
        t->color = c;
        t->alignment = align;
    }
};

const Color kInk{0.18f, 0.13f, 0.09f, 1}, kGrid{0.80f, 0.76f, 0.68f, 1}, kPaper{0.98f, 0.96f, 0.91f, 1};

// One panel: a bar per stage, y from 0 to `top`, gridlines at `step`.
void Panel(Painter& p, const std::vector<BalanceRow>& rows, float y0, float height, const std::string& title, float top,
           float step, const char* format, Color bar, float (*value)(const BalanceRow&), Color (*tint)(const BalanceRow&, Color)) {
    // The 170 pixels on the left hold the value labels, which run from 20 to 160. DrawBalanceChart
    // repeats 170 and 1700 for the stage numbers, so both places must change together.
    const float x0 = 170, width = 1700;
    p.Rect(x0, y0, width, height, {1, 1, 1, 1});
    p.Label(title, x0, y0 + height + 4, width, 40, 30, kInk, Text::Align::Left);
    // The slight slack keeps the top gridline when the added steps land just above `top`.
    for (float v = 0; v <= top * 1.0001f; v += step) {
        float y = y0 + height * v / top;
        p.Rect(x0, y - 1, width, 2, kGrid);
        p.Label(FormatFloat(v, format), x0 - 150, y - 16, 140, 32, 24, kInk, Text::Align::Right);
    }
    // At least 1, so an empty report does not divide by zero. A hundred rows give slots of 17
    // pixels and bars about 13 wide.
    std::size_t n = std::max<std::size_t>(rows.size(), 1);
    float slot = width / static_cast<float>(n);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        float v = std::clamp(value(rows[i]), 0.f, top);
        float h = height * v / top;
        // A stage nobody reached has no bar, whereas a reached stage with value 0 shows a stub 2
        // pixels high.
        if (rows[i].seedsReached == 0) continue;
        p.Rect(x0 + slot * static_cast<float>(i) + slot * 0.12f, y0, std::max(1.f, slot * 0.76f), std::max(h, 2.f), tint(rows[i], bar));
    }
    p.Rect(x0, y0, width, 3, kInk);
    p.Rect(x0, y0, 3, height, kInk);
}

}  // namespace

bool DrawBalanceChart(const std::vector<BalanceRow>& rows, const std::string& pngPath, std::string& error) {
    Engine engine(1);
    OffscreenRenderer* renderer = OffscreenRenderer::Install(engine, {}, error);
    if (!renderer) return false;
    SceneObject* canvas = engine.scene().Create("Canvas");
    canvas->AddComponent<RectTransform>()->sizeDelta = {1920, 1080};
    Painter p{canvas};
    p.Rect(0, 0, 1920, 1080, kPaper);
    p.Label("Balance: " + std::to_string(rows.size()) + " normal stages", 170, 1020, 1700, 50, 40, kInk, Text::Align::Left);

    float maxTime = 10;
    for (const BalanceRow& r : rows) maxTime = std::max(maxTime, r.medianTime);
    // The step grows with the range to limit the number of gridlines, and the top is rounded up to
    // a whole step: a maximum of 130 gives steps of 20 and a top of 140.
    float timeStep = maxTime > 400 ? 100 : maxTime > 200 ? 50 : maxTime > 80 ? 20 : 10;
    float timeTop = std::ceil(maxTime / timeStep) * timeStep;
    float maxRetries = 1;
    for (const BalanceRow& r : rows) maxRetries = std::max(maxRetries, r.meanRetries);
    // A mean of 4.3 gives a top of 5 and steps of 2, so the lines stand at 0, 2 and 4.
    float retryTop = std::ceil(maxRetries);

    // Panels span 700 to 960, 380 to 640 and 80 to 320, each with 44 pixels above for its title; a
    // taller panel would run into the next. The lambdas capture nothing because Panel takes plain
    // function pointers.
    Panel(p, rows, 700, 260, "Win rate of all battles (dark: every seed won at the first try)", 1, 0.25f, "F2",
          {0.35f, 0.62f, 0.33f, 1}, [](const BalanceRow& r) { return r.winRate; },
          [](const BalanceRow& r, Color c) { return r.firstTryRate >= 1 ? Color{0.18f, 0.42f, 0.18f, 1} : c; });
    Panel(p, rows, 380, 260, "Median battle time of the won battle (s)", timeTop, timeStep, "N0", {0.27f, 0.47f, 0.75f, 1},
          [](const BalanceRow& r) { return r.medianTime; }, [](const BalanceRow&, Color c) { return c; });
    Panel(p, rows, 80, 240, "Retries before the win (mean over seeds; red: a seed needed more than 3 tries)", retryTop,
          retryTop > 4 ? 2.f : 1.f, "N0", {0.85f, 0.60f, 0.25f, 1}, [](const BalanceRow& r) { return r.meanRetries; },
          [](const BalanceRow& r, Color c) { return r.maxTries > 3 ? Color{0.80f, 0.22f, 0.18f, 1} : c; });

    // Stage numbers under the last panel.
    std::size_t n = std::max<std::size_t>(rows.size(), 1);
    float slot = 1700.f / static_cast<float>(n);
    // Thins the numbers out: 100 stages are marked 1, 10, 20 and so on, 30 stages 1, 5, 10.
    std::size_t every = n > 50 ? 10 : n > 20 ? 5 : 1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if ((rows[i].stage % static_cast<int>(every)) != 0 && rows[i].stage != 1) continue;
        // The label is 80 wide and starts 40 left of the slot's middle, which centres it under the
        // bar.
        p.Label(std::to_string(rows[i].stage), 170 + slot * static_cast<float>(i) + slot * 0.5f - 40, 40, 80, 34, 24, kInk,
                Text::Align::Center);
    }
    p.Label("stage", 1780, 6, 120, 34, 24, kInk, Text::Align::Right);

    renderer->Build(engine.scene());
    renderer->Draw();
    if (!renderer->WritePng(pngPath)) {
        error = "cannot write " + pngPath;
        return false;
    }
    return true;
}
