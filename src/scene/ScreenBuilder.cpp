/*
 * Turns a screen's JSON file into a tree of UI objects. BuildScreen parses the file and makes the
 * root, then Builder::Widget adds the components a JSON object asks for and calls itself for the
 * children. Errors are not passed back from step to step: they are recorded in the shared
 * JsonReader, the child loop stops once it is no longer ok, and BuildScreen checks it at the end
 * and destroys the half-built root on failure. A caller thus gets a finished screen, or null with
 * an error text.
 */
#include "scene/ScreenBuilder.h"

#include <cstdlib>
#include <memory>

#include "data/JsonReader.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace {

// "#rrggbb" or "#rrggbbaa".
bool ParseHexColor(const std::string& s, Color& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    // strtol stops quietly at a bad digit, so "#gg0000" would read as black without this check.
    // The cast is needed because isxdigit is undefined for negative char values.
    for (std::size_t i = 1; i < s.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    // Two hex digits become a value from 0 to 1: in "#ff8000" the pairs give 1, 128 / 255 or about
    // 0.5, and 0. With no fourth pair alpha is 1.
    auto byte = [&](std::size_t at) { return static_cast<float>(std::strtol(s.substr(at, 2).c_str(), nullptr, 16)) / 255.f; };
    out = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.f};
    return true;
}

Color ReadColor(JsonObjectReader& o, std::string_view key, Color fallback) {
    if (!o.Has(key)) return fallback;
    std::string s = o.String(key);
    Color c = fallback;
    // An empty string means the fallback and is no error. A malformed one fails the reader, and c
    // keeps the fallback because ParseHexColor writes only on success.
    if (!s.empty() && !ParseHexColor(s, c)) o.reader().Fail(o.Join(key), "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    return c;
}

struct AnchorPreset {
    const char* name;
    Vector2 min, max;
};
// min and max are fractions of the parent. Where they are equal the widget hangs from a point,
// where they differ it stretches: fillX spans the whole width but sits at half the height.
constexpr AnchorPreset kAnchors[] = {
    {"center", {0.5f, 0.5f}, {0.5f, 0.5f}}, {"fill", {0, 0}, {1, 1}},
    {"top", {0.5f, 1}, {0.5f, 1}},          {"bottom", {0.5f, 0}, {0.5f, 0}},
    {"left", {0, 0.5f}, {0, 0.5f}},         {"right", {1, 0.5f}, {1, 0.5f}},
    {"topLeft", {0, 1}, {0, 1}},            {"topRight", {1, 1}, {1, 1}},
    {"bottomLeft", {0, 0}, {0, 0}},         {"bottomRight", {1, 0}, {1, 0}},
    {"fillX", {0, 0.5f}, {1, 0.5f}},        {"fillY", {0.5f, 0}, {0.5f, 1}},
};

class Builder {
public:
    Builder(JsonReader& r, const ScreenRules& rules) : r_(r), rules_(rules) {}

    void Widget(JsonObjectReader o, SceneObject* object) {
        RectTransform* rect = object->AddComponent<RectTransform>();
        std::string anchor = o.OptString("anchor", "center");
        bool known = false;
        for (const AnchorPreset& a : kAnchors)
            if (anchor == a.name) rect->anchorMin = a.min, rect->anchorMax = a.max, known = true;
        if (!known) r_.Fail(o.Join("anchor"), "unknown anchor \"" + anchor + "\"");
        rect->pivot = o.OptVec2("pivot", {0.5f, 0.5f});
        rect->anchoredPosition = o.OptVec2("at", {0, 0});
        bool stretched = rect->anchorMin.x != rect->anchorMax.x || rect->anchorMin.y != rect->anchorMax.y;
        // A widget anchored to a point gets no extent from its parent, so its size is required. On
        // a stretched axis the size only adds to the parent's span, so 0 means an exact fit.
        rect->sizeDelta = stretched ? o.OptVec2("size", {0, 0}) : o.Vec2("size");
        float scale = o.OptFloat("scale", 1, 0.01, 100);
        object->transform().SetLocalScale({scale, scale, 1});

        if (JsonObjectReader img = o.OptObject("image"); o.Has("image")) {
            Image* image = object->AddComponent<Image>();
            image->sprite = img.OptString("sprite");
            image->color = ReadColor(img, "color", Color::White());
            image->nativeSize = img.OptBool("native", false);
            std::string fill = img.OptString("fill", "none");
            if (fill == "horizontal") image->fill = Image::Fill::Horizontal;
            else if (fill == "vertical") image->fill = Image::Fill::Vertical;
            else if (fill == "radial") image->fill = Image::Fill::Radial;
            else if (fill != "none") r_.Fail(img.Join("fill"), "unknown fill \"" + fill + "\"");
            img.Finish();
        }
        if (JsonObjectReader txt = o.OptObject("text"); o.Has("text")) {
            Text* text = object->AddComponent<Text>();
            text->captionKey = txt.OptString("caption");
            // Without a captionExists rule a caption goes unchecked. An empty one passes as well,
            // for texts that carry only a value.
            if (!text->captionKey.empty() && rules_.captionExists && !rules_.captionExists(text->captionKey))
                r_.Fail(txt.Join("caption"), "unknown caption \"" + text->captionKey + "\"");
            text->text = txt.OptString("value");
            text->fontSize = txt.OptInt("size", 40, 8, 200);
            // The upper bound is the size just read, so the minimum can't exceed it: a size of 24
            // allows 0 to 24.
            text->minFontSize = txt.OptInt("min", 0, 0, text->fontSize);
            text->color = ReadColor(txt, "color", Color{0.169f, 0.106f, 0.071f, 1});
            // A colour alone gives an outline 4 wide; a width alone keeps the colour that Text
            // starts with.
            if (txt.Has("outline")) {
                text->outlineColor = ReadColor(txt, "outline", text->outlineColor);
                text->outline = static_cast<float>(txt.OptInt("outlineWidth", 4, 0, 12));
            } else if (txt.Has("outlineWidth")) {
                text->outline = static_cast<float>(txt.OptInt("outlineWidth", 0, 0, 12));
            }
            std::string align = txt.OptString("align", "center");
            if (align == "left") text->alignment = Text::Align::Left;
            else if (align == "right") text->alignment = Text::Align::Right;
            else if (align != "center") r_.Fail(txt.Join("align"), "unknown align \"" + align + "\"");
            txt.Finish();
        }
        if (JsonObjectReader btn = o.OptObject("button"); o.Has("button")) {
            Button* button = object->AddComponent<Button>();
            button->action = btn.OptString("action");
            button->interactable = btn.OptBool("interactable", true);
            button->pauseControl = btn.OptBool("pauseControl", false);
            button->touchSize = btn.OptVec2("touch", {0, 0});
            btn.Finish();
        }
        JsonArrayReader children = o.OptArray("children");
        for (std::size_t i = 0; i < children.size() && r_.ok(); ++i) {
            JsonObjectReader c = children.Object(i);
            std::string name = c.String("name");
            // Tested before CreateChild, since afterwards the new child would be found as its own
            // duplicate. Names must differ because parts are looked up by path, as the slider does
            // below.
            if (object->FindChild(name)) r_.Fail(c.Join("name"), "two children named \"" + name + "\"");
            Widget(c, object->CreateChild(name));
        }
        // After the children: a slider names the fill and the handle among them.
        if (JsonObjectReader sl = o.OptObject("slider"); o.Has("slider")) {
            Slider* slider = object->AddComponent<Slider>();
            slider->maxValue = sl.OptInt("max", 100, 1, 10000);
            slider->keyStep = sl.OptInt("step", 5, 1, slider->maxValue);
            if (!object->GetComponent<Button>()) r_.Fail(sl.Join(""), "a slider needs a button on the same widget");
            // Null can mean that the key is absent, which is allowed, or that the path leads
            // nowhere, which fails the reader.
            auto part = [&](std::string_view key) -> SceneObject* {
                if (!sl.Has(key)) return nullptr;
                std::string path = sl.String(key);
                SceneObject* found = object->Find(path);
                if (!found) r_.Fail(sl.Join(key), "no child \"" + path + "\"");
                return found;
            };
            if (SceneObject* f = part("fill")) {
                slider->fill = f->GetComponent<Image>();
                if (!slider->fill) r_.Fail(sl.Join("fill"), "the fill needs an image");
            }
            // The handle needs no check like the fill's, because Widget gives a RectTransform to
            // the children before it does anything else with them.
            if (SceneObject* h = part("handle")) slider->handle = h->GetComponent<RectTransform>();
            sl.Finish();
            slider->SetValue(0, false);
        }
        // Hides the widget only after its subtree is built, so a hidden one is complete when it is
        // switched on.
        if (!o.OptBool("active", true)) object->SetActive(false);
        o.Finish();
    }

private:
    JsonReader& r_;
    const ScreenRules& rules_;
};

}  // namespace

SceneObject* BuildScreen(SceneObject* parent, const std::string& contentDir, const std::string& name,
                         const ScreenRules& rules, std::string& error) {
    std::string file = contentDir + "/screens/" + name + ".json";
    JsonReader r(file);
    nlohmann::json doc;
    if (!r.Parse(doc)) {
        error = r.error();
        return nullptr;
    }
    JsonObjectReader top(r, &doc, "");
    std::string rootName = top.String("name");
    if (r.ok() && rootName != name) r.Fail("name", "the root must be named after its file (\"" + name + "\")");
    SceneObject* root = parent->CreateChild(rootName);
    Builder(r, rules).Widget(top, root);
    if (!r.ok()) {
        error = r.error();
        root->Destroy();
        return nullptr;
    }
    return root;
}
