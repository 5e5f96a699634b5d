// The battle screen's reading aids, built once over the battle screen the battlefield builder
// made: the stage panel, the first battle's hint, the damage numbers, the pause screen, the skill
// buttons kept at the right edge, and the camera's lean and shake.
#pragma once

class Battle_Manager;
class BattleHud_Script;
class Camera;
class SceneObject;
class SkillSystem_Manager;
class SmoothFollow_Script;

BattleHud_Script* BuildBattleHud(SceneObject* canvas, Battle_Manager* battle, Camera* camera, SmoothFollow_Script* follow,
                                 SkillSystem_Manager* skills);
