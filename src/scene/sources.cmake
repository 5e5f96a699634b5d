# sources of src/scene
list(APPEND CORE_SOURCES src/scene/GameScene.cpp)
