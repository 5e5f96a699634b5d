#include "platform/tween.h"

void TweenManager::TweenUpdate(float, float) {}
void TweenManager::OnObjectRetired(SceneObject*) {}
