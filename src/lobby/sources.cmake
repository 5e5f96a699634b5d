# sources of src/lobby
list(APPEND CORE_SOURCES
  src/lobby/LobbyUI_Parent.cpp
  src/lobby/Lobby_Manager.cpp
  src/lobby/MainLobby_Script.cpp
  src/lobby/StageSelect_Script.cpp
  src/lobby/DrinkBtn_Script.cpp
  src/lobby/TrophyRoom_Script.cpp
  src/lobby/QuestRoom_Script.cpp
  src/lobby/LobbyFigures.cpp
  src/lobby/RoomWidgets.cpp
  src/lobby/PartySetting_Script.cpp
  src/lobby/UnitCard_Script.cpp
  src/lobby/PartySlot_Script.cpp
  src/lobby/FeedingRoom_Script.cpp
  src/lobby/Food_Script.cpp
  src/lobby/HeroManagement_Script.cpp
  src/lobby/SkillCard_Script.cpp
  src/lobby/SkillGrade_Script.cpp
  src/lobby/SkillInfo_Script.cpp
  src/lobby/Gacha_Script.cpp
  src/lobby/GachaCard_Script.cpp
  src/lobby/StoreRoom_Script.cpp
  src/lobby/StoreCard_Script.cpp
  src/lobby/StorePopUp_Script.cpp
  src/lobby/Settings_Script.cpp src/lobby/Statistics_Script.cpp
)
