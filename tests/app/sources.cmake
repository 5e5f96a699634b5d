# tests of the command line
list(APPEND TEST_SOURCES tests/app/sim_test.cpp)
list(APPEND TEST_SOURCES tests/app/shot_test.cpp)
list(APPEND TEST_SOURCES tests/app/command_line_test.cpp)
list(APPEND TEST_SOURCES tests/app/script_test.cpp)
list(APPEND TEST_SOURCES tests/app/first_hour_test.cpp tests/app/balance_test.cpp)
list(APPEND TEST_SOURCES tests/app/content_errors_test.cpp)
