# tests of data
list(APPEND TEST_SOURCES tests/data/save_system_test.cpp tests/data/player_data_test.cpp)
