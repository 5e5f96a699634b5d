# tests of platform
list(APPEND TEST_SOURCES tests/platform/routine_test.cpp tests/platform/scene_test.cpp)
list(APPEND TEST_SOURCES tests/platform/settings_store_test.cpp)
list(APPEND TEST_SOURCES tests/platform/tween_test.cpp)
list(APPEND TEST_SOURCES tests/platform/text_format_test.cpp)
list(APPEND TEST_SOURCES tests/platform/audio_test.cpp)
list(APPEND TEST_SOURCES tests/platform/trigger_test.cpp)
list(APPEND TEST_SOURCES tests/platform/animator_test.cpp)
list(APPEND TEST_SOURCES tests/platform/render_test.cpp)
