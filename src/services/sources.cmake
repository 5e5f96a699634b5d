# sources of src/services
list(APPEND CORE_SOURCES src/services/SoundSystem_Manager.cpp src/services/SoundLibrary.cpp src/services/SoundManager.cpp)
list(APPEND CORE_SOURCES src/services/TutorialSystem_Manager.cpp src/services/TutorialPannel_Script.cpp
     src/services/TutorialBox_Script.cpp)
