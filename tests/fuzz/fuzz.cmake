# Fuzz targets of the four loaders. Each target is built twice: with a plain main that replays
# the kept inputs (tests/fuzz/corpus/<target>, findings included) as part of the test suite, and,
# with -DCOOPRAID_FUZZ=ON under clang, as a libFuzzer program (tools/sanitizer_runs runs them).
set(COOPRAID_FUZZ_TARGETS store content animator svg)
foreach(t ${COOPRAID_FUZZ_TARGETS})
  add_executable(coopraid_fuzz_${t}_replay tests/fuzz/${t}_fuzz.cpp tests/fuzz/regression_main.cpp)
  target_link_libraries(coopraid_fuzz_${t}_replay PRIVATE coopraid_core PkgConfig::SDL2 PkgConfig::SDL2_IMAGE)
  add_test(NAME fuzz_replay_${t} COMMAND coopraid_fuzz_${t}_replay ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${t})
  if(COOPRAID_FUZZ)
    add_executable(coopraid_fuzz_${t} tests/fuzz/${t}_fuzz.cpp)
    target_link_libraries(coopraid_fuzz_${t} PRIVATE coopraid_core PkgConfig::SDL2 PkgConfig::SDL2_IMAGE)
    target_link_options(coopraid_fuzz_${t} PRIVATE -fsanitize=fuzzer)
  endif()
endforeach()
