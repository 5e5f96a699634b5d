# sources of src/skills
list(APPEND CORE_SOURCES
    src/skills/Skill_Parent.cpp
    src/skills/SkillBtn_Script.cpp
    src/skills/SkillSystem_Manager.cpp
    src/skills/SkillSystemBuilder.cpp
    src/skills/SkillTemplates.cpp
    src/skills/SkillCollect.cpp
    src/skills/HealPack_Script.cpp
    src/skills/BloodThirst_Script.cpp
    src/skills/OverDrive_Script.cpp
    src/skills/SupportSkillTemplates.cpp
)
# area strike, charge and summon skills
list(APPEND CORE_SOURCES
    src/skills/SkillCamera.cpp
    src/skills/SkillPoolTemplates.cpp
    src/skills/Grenade_Script.cpp
    src/skills/GrenadeCol_Script.cpp
    src/skills/MassiveBombard_Script.cpp
    src/skills/MassiveBombardCol_Script.cpp
    src/skills/PurifyingLay_Script.cpp
    src/skills/PurifyingLayCol_Script.cpp
    src/skills/AreaSkillTemplates.cpp
    src/skills/ChargeEffect.cpp
    src/skills/Rush_Script.cpp
    src/skills/RushEffect_Script.cpp
    src/skills/Slam_Script.cpp
    src/skills/SlamEffect_Script.cpp
    src/skills/ChargeSkillTemplates.cpp
    src/skills/SummonSkill.cpp
    src/skills/GreatRaid_Script.cpp
    src/skills/Necromancer_Script.cpp
    src/skills/SummonSkillTemplates.cpp
)
