# sources of src/characters
list(APPEND CORE_SOURCES
  src/characters/ObjectPool_Manager.cpp
  src/characters/BattleLinks.cpp
  src/characters/Character_Script.cpp
  src/characters/Unit_Script.cpp
  src/characters/CharEffectData.cpp
  src/characters/CharacterSound.cpp
  src/characters/EffectReturn_Script.cpp
  src/characters/Shell_Script.cpp
)
list(APPEND CORE_SOURCES src/characters/Player_Script.cpp)
