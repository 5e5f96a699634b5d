# Programs the build runs, and what they generate.
#
# The sound synthesiser turns the recipes of content/sounds/ into WAV clips under
# ${CMAKE_BINARY_DIR}/sounds/ (one per SoundType member); it runs again whenever a recipe or the
# synthesiser itself changes. The repository never holds the audio.

set(SOUND_SYNTH_DIR ${CMAKE_CURRENT_LIST_DIR}/sound_synth)
add_library(coopraid_sound_synth_lib STATIC
  ${SOUND_SYNTH_DIR}/check.cpp
  ${SOUND_SYNTH_DIR}/dsp.cpp
  ${SOUND_SYNTH_DIR}/effect.cpp
  ${SOUND_SYNTH_DIR}/music.cpp
  ${SOUND_SYNTH_DIR}/recipe.cpp
  ${SOUND_SYNTH_DIR}/wav.cpp
)
target_include_directories(coopraid_sound_synth_lib PUBLIC ${SOUND_SYNTH_DIR})
target_link_libraries(coopraid_sound_synth_lib PRIVATE nlohmann_json::nlohmann_json)
# Start-up reads every recipe as the synthesiser does, so a broken one stops the game too.
target_link_libraries(coopraid_core PRIVATE coopraid_sound_synth_lib)

add_executable(coopraid_sound_synth ${SOUND_SYNTH_DIR}/main.cpp)
# Only for the SoundType list in data/Enums.h; the tool does not link the game.
target_include_directories(coopraid_sound_synth PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(coopraid_sound_synth PRIVATE coopraid_sound_synth_lib)

set(COOPRAID_SOUND_RECIPE_DIR ${CMAKE_SOURCE_DIR}/content/sounds)
set(COOPRAID_SOUNDS_OUT ${CMAKE_BINARY_DIR}/sounds)
file(GLOB COOPRAID_SOUND_RECIPES CONFIGURE_DEPENDS ${COOPRAID_SOUND_RECIPE_DIR}/*.json)
set(COOPRAID_SOUND_CLIPS)
foreach(recipe ${COOPRAID_SOUND_RECIPES})
  get_filename_component(clip ${recipe} NAME_WE)
  list(APPEND COOPRAID_SOUND_CLIPS ${COOPRAID_SOUNDS_OUT}/${clip}.wav)
endforeach()

add_custom_command(
  OUTPUT ${COOPRAID_SOUNDS_OUT}/.generated
  BYPRODUCTS ${COOPRAID_SOUND_CLIPS}
  COMMAND coopraid_sound_synth ${COOPRAID_SOUND_RECIPE_DIR} ${COOPRAID_SOUNDS_OUT}
  COMMAND ${CMAKE_COMMAND} -E touch ${COOPRAID_SOUNDS_OUT}/.generated
  DEPENDS coopraid_sound_synth ${COOPRAID_SOUND_RECIPES}
  COMMENT "Synthesising sounds into ${COOPRAID_SOUNDS_OUT}"
  VERBATIM)
add_custom_target(coopraid_sounds ALL DEPENDS ${COOPRAID_SOUNDS_OUT}/.generated)
add_dependencies(coopraid coopraid_sounds)
target_compile_definitions(coopraid_core PUBLIC COOPRAID_SOUNDS_DIR="${COOPRAID_SOUNDS_OUT}")

if(COOPRAID_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
  # The synthesiser's own tests; a binary of their own because the game's test list is
  # assembled after this file is read.
  add_executable(coopraid_sound_synth_tests ${CMAKE_SOURCE_DIR}/tests/tools/sound_synth_test.cpp)
  target_include_directories(coopraid_sound_synth_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(coopraid_sound_synth_tests PRIVATE coopraid_sound_synth_lib GTest::gtest GTest::gtest_main)
  target_compile_definitions(coopraid_sound_synth_tests PRIVATE
    COOPRAID_SOUND_RECIPE_DIR="${COOPRAID_SOUND_RECIPE_DIR}")
  gtest_discover_tests(coopraid_sound_synth_tests DISCOVERY_TIMEOUT 60)

  # The whole path the build takes, into a scratch folder: every SoundType clip exists, reads
  # back as a valid WAV, is neither silent nor clipped, and each loop / effect is of its length.
  add_test(NAME sound_synth_generates_every_clip
    COMMAND coopraid_sound_synth --check ${COOPRAID_SOUND_RECIPE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/sound_synth_check)
endif()
