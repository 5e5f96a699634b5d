// Buttons carry an authored action name ("BattleEnterNormal", "Enter:StageSelect"); the screen's
// owner binds each name to an operation. The part after ':' is the action's argument. Binding by
// name keeps layouts in data: moving or duplicating a button needs no code.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class Button;
class SceneObject;

// Adds `call` to every button under root (root included) whose action is `name` or
// "name:<argument>"; returns how many it bound.
int BindAction(SceneObject* root, std::string_view name, std::function<void(std::string_view argument)> call);
int BindAction(SceneObject* root, std::string_view name, std::function<void()> call);

// The actions under root that no bind reached: an authored name the code does not know.
std::vector<std::string> UnboundActions(const SceneObject* root);
