# tests of src/lobby and of the screens, the opening and the pause panel that the lobby leads to
list(APPEND TEST_SOURCES tests/lobby/lobby_test.cpp tests/lobby/stage_select_test.cpp tests/lobby/opening_pause_test.cpp
  tests/lobby/screens_test.cpp tests/lobby/lobby_picture_test.cpp)
list(APPEND TEST_SOURCES tests/lobby/party_setting_test.cpp tests/lobby/feeding_room_test.cpp tests/lobby/hero_room_test.cpp
  tests/lobby/store_test.cpp tests/lobby/room_screens_test.cpp tests/lobby/settings_test.cpp)
list(APPEND TEST_SOURCES tests/lobby/touch_size_test.cpp)
