# tests of lobby
list(APPEND TEST_SOURCES tests/lobby/party_setting_test.cpp)
