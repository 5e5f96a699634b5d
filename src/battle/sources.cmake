# sources of src/battle
list(APPEND CORE_SOURCES
  src/battle/BattleSpawn_Script.cpp
  src/battle/Battle_Manager.cpp
  src/battle/Battle_Manager_Rewards.cpp
  src/battle/ChickenHouse_Script.cpp
  src/battle/Result_Script.cpp
  src/battle/BattleStart_Script.cpp
)
list(APPEND CORE_SOURCES
  src/battle/Nature_Script.cpp
  src/battle/Enviroment_Manager.cpp
  src/battle/SmoothFollow_Script.cpp
  src/battle/RotateY.cpp
  src/battle/BattleHud_Script.cpp
  src/battle/CameraFeel_Script.cpp
)
list(APPEND CORE_SOURCES src/battle/BattleStartDirection_Script.cpp src/battle/Cage_Script.cpp src/battle/Pause_Script.cpp)
