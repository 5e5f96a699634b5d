# tests of core
list(APPEND TEST_SOURCES tests/core/game_manager_test.cpp)
list(APPEND TEST_SOURCES tests/core/TranslationSystem_Manager_test.cpp)
