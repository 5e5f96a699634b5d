# tests of services
list(APPEND TEST_SOURCES tests/services/SoundSystem_Manager_test.cpp tests/services/SoundManager_test.cpp
  tests/services/tutorial_test.cpp)
