/*
 * Reads the tutorial's step lists, builds its overlay and wires both to the tutorial manager. The
 * steps are loaded before any widget is made, then the screen's named parts are gathered into a
 * panel script and a box script. The manager receives those two and its hooks only once every
 * needed part has been found. From then on the hooks carry its requests to the lobby, the profile
 * and the save store, and look up where a widget lies on the canvas.
 */
#include "scene/TutorialBuilder.h"

#include "core/TranslationSystem_Manager.h"
#include "data/JsonReader.h"
#include "data/Player_Data.h"
#include "data/SaveSystem_Manager.h"
#include "lobby/Lobby_Manager.h"
#include "lobby/StageSelect_Script.h"
#include "platform/render/canvas_layout.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "scene/ScreenBuilder.h"
#include "services/TutorialBox_Script.h"
#include "services/TutorialPannel_Script.h"
#include "services/TutorialSystem_Manager.h"

namespace {

// The order in which sequences are read, so also which one is reported when several are wrong.
constexpr TutorialType kTypes[TutorialSystem_Manager::kTypes] = {
    TutorialType::FirstTutorial, TutorialType::ControlGuide, TutorialType::BattleClear, TutorialType::PartySetting,
    TutorialType::Feeding,       TutorialType::SpecialBattle, TutorialType::Museum,     TutorialType::Skill};

// The profile flag and the save key of a sequence.
bool* FlagOf(Player_Data& p, TutorialType type, SaveType& key) {
    // The key is written only together with a flag; an unlisted type returns null and leaves the
    // key as it was.
    switch (type) {
    case TutorialType::FirstTutorial: key = SaveType::Tutorial_FirstTutorial; return &p.isTutorial_FirstTutorial;
    case TutorialType::ControlGuide: key = SaveType::Tutorial_ControlGuide; return &p.isTutorial_ControlGuide;
    case TutorialType::BattleClear: key = SaveType::Tutorial_BattleClear; return &p.isTutorial_BattleClear;
    case TutorialType::PartySetting: key = SaveType::Tutorial_PartySetting; return &p.isTutorial_PartySetting;
    case TutorialType::Feeding: key = SaveType::Tutorial_Feeding; return &p.isTutorial_Feeding;
    case TutorialType::SpecialBattle: key = SaveType::Tutorial_SpecialBattle; return &p.isTutorial_SpecialBattle;
    case TutorialType::Museum: key = SaveType::Tutorial_Museum; return &p.isTutorial_Museum;
    case TutorialType::Skill: key = SaveType::Tutorial_Skill; return &p.isTutorial_Skill;
    default: return nullptr;
    }
}

// Only the first failure is recorded, so callers can fetch a whole row of parts and test the error
// once at the end. If Box/Text and Anchors/Top are both missing, the message names Box/Text.
template <class T>
T* Need(SceneObject* root, const std::string& path, const char* what, std::string& error) {
    SceneObject* o = root ? root->Find(path) : nullptr;
    T* c = o ? o->GetComponent<T>() : nullptr;
    if (!c && error.empty()) error = "content/screens/Tutorial.json: the tutorial overlay needs " + path + " with " + what;
    return c;
}

}  // namespace

// Steps go straight into the manager's lists as they are read, so sequences before a faulty one
// have already been replaced when this returns false. The hasTutorials flag is set only after the
// whole file has passed.
bool LoadTutorialSteps(const std::string& file, TutorialSystem_Manager& manager, std::string& error) {
    JsonReader r(file);
    nlohmann::json doc;
    if (!r.Parse(doc)) {
        error = r.error();
        return false;
    }
    JsonObjectReader top(r, &doc, "");
    manager.pannelAlphaValue = top.Float("pannelAlphaValue", 0, 1);
    JsonObjectReader sequences = top.Object("sequences");
    for (TutorialType type : kTypes) {
        JsonArrayReader list = sequences.Array(ToName(type));
        // The completing advance shows nothing new: exactly as many steps as that number.
        if (!list.ExpectSize(static_cast<std::size_t>(TutorialSystem_Manager::CompletesAt(type)))) break;
        std::vector<TutorialData>& steps = *manager.Steps(type);
        // Loading again replaces the old steps instead of adding to them, which keeps the count
        // equal to the number checked above.
        steps.clear();
        for (std::size_t i = 0; i < list.size() && r.ok(); ++i) {
            JsonObjectReader s = list.Object(i);
            TutorialData d;
            JsonArrayReader targets = s.OptArray("target");
            for (std::size_t t = 0; t < targets.size(); ++t) d.target.push_back(targets.String(t));
            d.pannelPos = s.OptVec2("at", {0, 0});
            d.pannelSize = s.OptVec2("size", {200, 200});
            d.pad = s.OptVec2("pad", {16, 16});
            // The 200 by 200 default is accepted only for a step with targets; a step without any
            // has nothing else to take its extent from.
            if (d.target.empty() && !s.Has("size")) r.Fail(s.Join("size"), "a step without a target needs a size");
            d.chatBoxPos = s.Enum<ChatBoxPos>("box", "ChatBoxPos");
            d.isButtonDisable = s.OptBool("buttonDisable", false);
            Texts text = s.Text("text");
            d.chatContent.assign(text.begin(), text.end());
            s.Finish();
            steps.push_back(std::move(d));
        }
    }
    sequences.Finish();
    top.Finish();
    // Read errors gather in the reader, so one test here covers every field read above.
    if (!r.ok()) {
        error = r.error();
        return false;
    }
    manager.hasTutorials = true;
    return true;
}

// The error string must be empty by the time the parts are gathered, since Need writes only into
// an empty one and any text left in it counts as failure below.
bool BuildTutorials(SceneObject* canvas, TutorialSystem_Manager* manager, const std::string& contentDir,
                    const ScreenRules& rules, std::string& error) {
    if (!LoadTutorialSteps(contentDir + "/data/tutorials.json", *manager, error)) return false;
    SceneObject* root = BuildScreen(canvas, contentDir, "Tutorial", rules, error);
    if (!root) return false;

    TutorialPannel_Script* pannel = nullptr;
    if (SceneObject* window = root->Find("Window")) {
        pannel = window->AddComponent<TutorialPannel_Script>();
        pannel->thisRTrf = window->GetComponent<RectTransform>();
    }
    // The dimming images fill slots 0 to 7; the tap area has a slot of its own. A missing window
    // skips these loops and is reported further down.
    for (int i = 0; i < 8 && pannel; ++i)
        pannel->pannelImageArr[static_cast<std::size_t>(i)] = Need<Image>(root, "Window/Dim" + std::to_string(i), "an image", error);
    if (pannel) pannel->pannelImageArr[TutorialPannel_Script::kTapArea] = Need<Image>(root, "Window/Tap", "an image", error);
    // The order here fixes the slots of frameArr: Top is 0, Right 1, Bottom 2 and Left 3.
    const char* bars[4] = {"Top", "Right", "Bottom", "Left"};
    for (int i = 0; i < 4 && pannel; ++i)
        pannel->frameArr[static_cast<std::size_t>(i)] = Need<RectTransform>(root, std::string("Window/Frame/") + bars[i], "a rectangle", error);

    SceneObject* boxObject = root->Find("Box");
    TutorialBox_Script* box = boxObject ? boxObject->AddComponent<TutorialBox_Script>() : nullptr;
    if (box) {
        box->thisRTrf = boxObject->GetComponent<RectTransform>();
        box->tutorialText = Need<Text>(root, "Box/Text", "a text", error);
        // The owner is the root of the whole overlay, not the box object that carries the script.
        box->owner = root;
        const char* points[4] = {"Top", "Center", "Bottom", "BottomRight"};
        for (int i = 0; i < 4; ++i)
            box->tutorialTrfArr[static_cast<std::size_t>(i)] = Need<RectTransform>(root, std::string("Anchors/") + points[i], "a rectangle", error);
    }
    // This message replaces any earlier one: without the window or the box, a complaint about a
    // smaller part is beside the point.
    if (!pannel || !box) error = "content/screens/Tutorial.json: the tutorial overlay needs a Window and a Box";
    // Taking down the whole screen leaves no half-wired overlay on the canvas, and the manager has
    // not yet been given either script.
    if (!error.empty()) {
        root->Destroy();
        return false;
    }
    manager->pannelClass = pannel;
    manager->boxClass = box;

    // The hooks look up the singletons at each call instead of keeping pointers, so they may be
    // installed before those objects exist. A request whose receiver is absent does nothing.
    TutorialSystem_Manager::Hooks& h = manager->hooks;
    h.enterRoom = [](LobbyState state) {
        if (Lobby_Manager::Instance) Lobby_Manager::Instance->Enter_Func(state, -1);
    };
    h.battleEnterNormal = [] {
        if (Lobby_Manager::Instance && Lobby_Manager::Instance->stageSelectClass)
            Lobby_Manager::Instance->stageSelectClass->BattleEnterNormal_Func();
    };
    // The profile's flag is set before the save and even when there is no save store, so the
    // running game knows the sequence is done either way.
    h.complete = [](TutorialType type) {
        SaveType key{};
        bool* flag = Player_Data::Instance ? FlagOf(*Player_Data::Instance, type, key) : nullptr;
        if (!flag) return;
        *flag = true;
        if (SaveSystem_Manager::Instance) SaveSystem_Manager::Instance->SaveData_Func(key, true);
    };
    h.language = [] { return TranslationSystem_Manager::Instance ? TranslationSystem_Manager::Instance->languageTypeID : 0; };
    // Paths start at the canvas, not at the tutorial's root, so a step can point at widgets of
    // other screens. The canvas is held by plain pointer and must outlive the hook.
    h.locate = [canvas](const std::string& path, Vector2& corner, Vector2& size) {
        // Only what is on screen is framed: a hidden skill slot widens no window.
        SceneObject* o = canvas->Find(path);
        CanvasRect r;
        // A widget under a hidden parent counts as hidden too. On false the corner and size are
        // left untouched.
        if (!o || !o->activeInHierarchy() || !CanvasBoundsOf(*o, r)) return false;
        corner = {r.x, r.y};
        size = {r.width, r.height};
        return true;
    };
    return true;
}
