# sources of src/app (main.cpp stays in the executable)
list(APPEND CORE_SOURCES src/app/app.cpp src/app/options.cpp src/app/sim.cpp src/app/bot.cpp src/app/balance.cpp src/app/balance_bot.cpp
     src/app/balance_chart.cpp src/app/first_hour.cpp
     src/app/script_parse.cpp src/app/script_run.cpp src/app/room_shots.cpp)
