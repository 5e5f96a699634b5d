// The random food draw shared by the store's food boxes and the battle rewards: a target grade is
// rolled by bands, then the first food of that grade is found walking from a random start. The
// band tables here are the only ones: the store's pop-ups print their odds from them.
#pragma once
#include <array>
#include <cstdint>

#include "data/Enums.h"

namespace FoodDraw {

// A roll r in [floor, 100): Common below rareFrom, Rare below legendFrom, Legend above. A draw
// that must give at least Rare starts its roll at rareFrom, one that must give Legend at legendFrom.
struct Bands {
    int rareFrom;
    int legendFrom;
};
inline constexpr Bands kOrdinary{80, 95};  // 80 / 15 / 5 %
inline constexpr Bands kSpecial{60, 90};   // 60 / 30 / 10 % (special battles)

// Chance of each grade (Common, Rare, Legend), 0..1, for a draw with that check, as the draw
// gives it with the catalogue as it stands (a grade without a candidate food passes to the
// nearest grade that has one, as the draw does).
std::array<float, 3> GradeOdds(const Bands& bands, FoodGrade checkFoodGrade);

// A food id; -1 (with a "Bug : " line) only when the catalogue holds no food at all.
std::int32_t Draw(const Bands& bands, FoodGrade checkFoodGrade);

inline std::int32_t GetFoodRandID_Func(FoodGrade checkFoodGrade) { return Draw(kOrdinary, checkFoodGrade); }
inline std::int32_t GetFoodRandID_SpecialFunc(FoodGrade checkFoodGrade) { return Draw(kSpecial, checkFoodGrade); }

}  // namespace FoodDraw
