# tests of battle
list(APPEND TEST_SOURCES tests/battle/ObjectPool_Manager_test.cpp)
list(APPEND TEST_SOURCES tests/battle/battle_flow_test.cpp)
list(APPEND TEST_SOURCES tests/battle/scenery_test.cpp)
list(APPEND TEST_SOURCES tests/battle/figures_test.cpp)
list(APPEND TEST_SOURCES tests/battle/steady_frame_test.cpp tests/support/alloc_count.cpp)
list(APPEND TEST_SOURCES tests/battle/battle_screen_test.cpp)
