# sources of src/scene
list(APPEND CORE_SOURCES src/scene/GameScene.cpp src/scene/ContentCheck.cpp)
list(APPEND CORE_SOURCES src/scene/TemplateRegistry.cpp src/scene/CharacterTemplates.cpp src/scene/ProjectileTemplates.cpp
  src/scene/SkillPoolTemplates.cpp)
list(APPEND CORE_SOURCES src/scene/HeroTemplate.cpp)
list(APPEND CORE_SOURCES src/scene/BattlefieldBuilder.cpp)
list(APPEND CORE_SOURCES src/scene/SceneryBuilder.cpp)
list(APPEND CORE_SOURCES src/scene/ScreenBuilder.cpp src/scene/LobbyBuilder.cpp)
list(APPEND CORE_SOURCES src/scene/TutorialBuilder.cpp)
list(APPEND CORE_SOURCES src/scene/BattleHudBuilder.cpp)
