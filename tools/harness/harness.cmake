# The reliability harnesses: each one program with a printed summary. The store fault set and a
# short kill run are part of the test suite; the long runs are started by hand (README).
add_library(coopraid_harness STATIC tools/harness/harness_game.cpp tools/harness/fault_vfs.cpp)
target_link_libraries(coopraid_harness PUBLIC coopraid_core)
target_include_directories(coopraid_harness PUBLIC tools/harness)

add_executable(coopraid_store_faults tools/harness/store_faults.cpp)
target_link_libraries(coopraid_store_faults PRIVATE coopraid_harness)
add_test(NAME store_faults COMMAND coopraid_store_faults $<TARGET_FILE:coopraid>)

add_executable(coopraid_kill_harness tools/harness/kill_harness.cpp)
target_link_libraries(coopraid_kill_harness PRIVATE coopraid_harness)
# A short run in the suite; `coopraid_kill_harness --binary build/coopraid` alone makes 1000 kills.
add_test(NAME kill_harness_short COMMAND coopraid_kill_harness --binary $<TARGET_FILE:coopraid> --kills 40 --lobby-kills 30)

add_executable(coopraid_monkey tools/harness/monkey.cpp)
target_link_libraries(coopraid_monkey PRIVATE coopraid_harness)
# Thirty minutes of play take under a second headless, so the suite plays them all, on two seeds.
add_test(NAME monkey COMMAND coopraid_monkey --minutes 30 --seed 1)
add_test(NAME monkey_seed_2 COMMAND coopraid_monkey --minutes 30 --seed 2)
