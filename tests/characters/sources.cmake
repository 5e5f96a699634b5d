# tests of characters
list(APPEND TEST_SOURCES
  tests/characters/Character_Script_test.cpp
  tests/characters/Unit_Script_test.cpp
  tests/characters/Fight_test.cpp
)
list(APPEND TEST_SOURCES tests/characters/shell_test.cpp tests/characters/hero_test.cpp)
list(APPEND TEST_SOURCES tests/characters/target_choice_test.cpp)
list(APPEND TEST_SOURCES tests/characters/attack_rest_test.cpp)
