# tests of core
list(APPEND TEST_SOURCES tests/core/game_manager_test.cpp)
