// Builds the tutorial overlay (content/screens/Tutorial.json) over every other widget, reads the
// eight step lists of content/data/tutorials.json into the tutorial manager and connects the
// manager to the lobby, the stage select, the profile and the save store.
#pragma once
#include <string>

class SceneObject;
class TutorialSystem_Manager;
struct ScreenRules;

bool BuildTutorials(SceneObject* canvas, TutorialSystem_Manager* manager, const std::string& contentDir,
                    const ScreenRules& rules, std::string& error);

// Reads only the step lists into the manager (used by the builder; tests feed it a file of their own).
bool LoadTutorialSteps(const std::string& file, TutorialSystem_Manager& manager, std::string& error);
