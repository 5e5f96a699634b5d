// The random food draw shared by the store's food boxes and the battle rewards: a target grade is
// rolled by bands, then the first food of that grade is found walking from a random start.
#pragma once
#include <cstdint>

#include "data/Enums.h"

namespace FoodDraw {
// Bands 80 / 15 / 5 % for an ordinary draw.
std::int32_t GetFoodRandID_Func(FoodGrade checkFoodGrade);
// Bands 60 / 30 / 10 % (special battles).
std::int32_t GetFoodRandID_SpecialFunc(FoodGrade checkFoodGrade);
}  // namespace FoodDraw
