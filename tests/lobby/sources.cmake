# tests of lobby
list(APPEND TEST_SOURCES tests/lobby/party_setting_test.cpp tests/lobby/feeding_room_test.cpp)
