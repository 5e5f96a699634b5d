# tests of src/lobby and of the screens, the opening and the pause panel that the lobby leads to
list(APPEND TEST_SOURCES tests/lobby/lobby_test.cpp tests/lobby/stage_select_test.cpp tests/lobby/opening_pause_test.cpp
  tests/lobby/screens_test.cpp)
