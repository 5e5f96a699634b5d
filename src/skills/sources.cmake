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
