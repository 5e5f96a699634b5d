#include "skills/SkillCamera.h"

void (*SkillCamera::shakeCameraHook)(float) = nullptr;
