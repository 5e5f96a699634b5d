# tests of characters
list(APPEND TEST_SOURCES
  tests/characters/Character_Script_test.cpp
  tests/characters/Unit_Script_test.cpp
  tests/characters/Fight_test.cpp
)
# The hero calls into the battle manager, so its tests join once the battle sources are built.
list(APPEND TEST_SOURCES tests/characters/shell_test.cpp)
if("src/battle/Battle_Manager.cpp" IN_LIST CORE_SOURCES)
  list(APPEND TEST_SOURCES tests/characters/hero_test.cpp)
endif()
