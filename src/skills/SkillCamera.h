// The camera shake that explosive skills ask for, on the camera that follows the hero; nothing
// happens while the game has no camera (a battle field built without the scenery).
#pragma once

// `_shaking` is the shake time in seconds: 0.3 for the grenade, 0.1 for an egg or a ray pulse.
void ShakeCamera_Func(float _shaking);
