# sources of src/lobby
list(APPEND CORE_SOURCES
  src/lobby/LobbyUI_Parent.cpp
  src/lobby/Lobby_Manager.cpp
  src/lobby/MainLobby_Script.cpp
  src/lobby/StageSelect_Script.cpp
  src/lobby/DrinkBtn_Script.cpp
  src/lobby/TrophyRoom_Script.cpp
  src/lobby/QuestRoom_Script.cpp
)
