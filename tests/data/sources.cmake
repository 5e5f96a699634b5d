# tests of data
list(APPEND TEST_SOURCES tests/data/save_system_test.cpp tests/data/player_data_test.cpp)
list(APPEND TEST_SOURCES tests/data/profile_transfer_test.cpp)
list(APPEND TEST_SOURCES
  tests/data/Enums_test.cpp
  tests/data/ContentLoader_test.cpp
  tests/data/DataBase_Manager_test.cpp
)
