# sources of src/data
list(APPEND CORE_SOURCES src/data/SaveSystem_Manager.cpp)
list(APPEND CORE_SOURCES
  src/data/Enums.cpp
  src/data/JsonReader.cpp
  src/data/SkillBehaviours.cpp
  src/data/ContentLoader.cpp
  src/data/ContentValidator.cpp
  src/data/DataBase_Manager.cpp
)
list(APPEND CORE_SOURCES
  src/data/Player_Data.cpp
  src/data/Player_Data_Roster.cpp
  src/data/Player_Data_Items.cpp
  src/data/Player_Data_Settings.cpp
  src/data/ProfileFiles.cpp
  src/data/PlayerWealth_Script.cpp
)
list(APPEND CORE_SOURCES src/data/FoodDraw.cpp)
list(APPEND CORE_SOURCES src/data/ProfileKeys.cpp src/data/ProfileTransfer.cpp src/data/StageRecords.cpp src/data/PlayTime_Script.cpp)
list(APPEND CORE_SOURCES src/data/SaveWarning_Script.cpp)
