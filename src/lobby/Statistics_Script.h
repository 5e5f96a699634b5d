// The statistics page: battles, victories, kills, gold and minerals earned and time played, as
// the store holds them when the page opens. A room of its own: the back key closes it.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "lobby/LobbyUI_Parent.h"

class Text;

class Statistics_Script : public Cloneable<Statistics_Script, LobbyUI_Parent> {
public:
    static constexpr const char* kRows[6] = {"Battles", "Victories", "Kills", "Gold", "Minerals", "Time"};
    std::array<Text*, 6> valueTextArr{};

    void InitUI_Func() override;
    void EnterUI_Func(std::int32_t _referenceID) override;
    void Exit_Func() override;

    // "12,345"; time played as "3:07:45" (hours, minutes, seconds).
    static std::string FormatCount(std::int32_t n);
    static std::string FormatPlayTime(std::int32_t seconds);

protected:
    bool BackKeyCloses() const override { return true; }
};
