# tests of skills
list(APPEND TEST_SOURCES tests/skills/skill_system_test.cpp)
list(APPEND TEST_SOURCES tests/skills/sim_skills_test.cpp)
list(APPEND TEST_SOURCES tests/skills/area_skill_test.cpp tests/skills/charge_skill_test.cpp tests/skills/summon_skill_test.cpp)
