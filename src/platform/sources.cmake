# sources of src/platform
list(APPEND CORE_SOURCES src/platform/log.cpp)
list(APPEND CORE_SOURCES src/platform/math.cpp)
list(APPEND CORE_SOURCES src/platform/settings_store.cpp)
list(APPEND CORE_SOURCES
  src/platform/frame_allocator.cpp
  src/platform/heap_pages.cpp
  src/platform/routine.cpp
  src/platform/routine_scheduler.cpp
  src/platform/behaviour.cpp
  src/platform/scene_object.cpp
  src/platform/scene.cpp
  src/platform/engine.cpp
  src/platform/time.cpp
  src/platform/random.cpp
  src/platform/input.cpp
  src/platform/input_injector.cpp
  src/platform/tween.cpp
)
list(APPEND CORE_SOURCES
  src/platform/ease.cpp
  src/platform/tween_manager.cpp
  src/platform/tween_shapes.cpp
)
list(APPEND CORE_SOURCES src/platform/text_format.cpp)
list(APPEND CORE_SOURCES src/platform/audio.cpp)
list(APPEND CORE_SOURCES src/platform/trigger.cpp)
list(APPEND CORE_SOURCES src/platform/json_reader.cpp)
list(APPEND CORE_SOURCES src/platform/animator.cpp src/platform/animator_loader.cpp)
list(APPEND CORE_SOURCES src/platform/smoothing.cpp)
list(APPEND CORE_SOURCES src/platform/ui_actions.cpp src/platform/ui_slider.cpp)
