#include "characters/BattleLinks.h"

BattleLink_Parent* BattleLink_Parent::Instance = nullptr;
SceneryLink_Parent* SceneryLink_Parent::Instance = nullptr;

// A link that goes away takes its registration with it.
BattleLink_Parent::~BattleLink_Parent() {
    if (Instance == this) Instance = nullptr;
}
SceneryLink_Parent::~SceneryLink_Parent() {
    if (Instance == this) Instance = nullptr;
}
