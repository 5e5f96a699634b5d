# sources of src/core
list(APPEND CORE_SOURCES src/core/Vintrel_Library.cpp)
list(APPEND CORE_SOURCES src/core/TranslationSystem_Manager.cpp)
list(APPEND CORE_SOURCES src/core/Game_Manager.cpp src/core/FadeIn.cpp)
