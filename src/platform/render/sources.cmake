# sources of src/platform/render: the renderer core (no SDL)
list(APPEND CORE_SOURCES
  src/platform/render/atlas_packer.cpp
  src/platform/render/atlas_pixels.cpp
  src/platform/render/canvas_layout.cpp
  src/platform/render/frame_stats.cpp
  src/platform/render/pointer_router.cpp
  src/platform/render/scene_renderer.cpp
  src/platform/render/stress_scene.cpp
  src/platform/render/utf8.cpp
  src/platform/render/vision.cpp
  src/platform/render/svg_check.cpp
  src/platform/render/widget_probe.cpp
)
