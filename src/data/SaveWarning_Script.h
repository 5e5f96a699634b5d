// Tells the player on screen, for as long as it lasts, that the save could not be written (a full
// disk, say): the game keeps playing from memory and retries with the next change, but nobody
// should believe their progress is kept while it is not.
#pragma once
#include "platform/behaviour.h"

class SettingsStore;
class SceneObject;
class Text;

class SaveWarning_Script : public Cloneable<SaveWarning_Script> {
public:
    SettingsStore* store = nullptr;
    SceneObject* panel = nullptr;  // shown while writes are waiting
    Text* text = nullptr;

    void Update() override;
    void RemapReferences(const CloneMap& map) override {
        map.Remap(panel);
        map.Remap(text);
    }

private:
    int seenFailures_ = 0;
    int shownLanguage_ = -1;
};
