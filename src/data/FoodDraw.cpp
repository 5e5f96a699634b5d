#include "data/FoodDraw.h"

#include "data/DataBase_Manager.h"
#include "data/Player_Data.h"
#include "platform/log.h"
#include "platform/random.h"

namespace {

std::int32_t Draw(FoodGrade check, int rareFloor, int legendFloor, int rareBand, int legendBand) {
    int m = check == FoodGrade::Rare ? rareFloor : check == FoodGrade::Legend ? legendFloor : 0;
    int r = Random::RangeInt(m, 100);
    FoodGrade target = r < rareBand ? FoodGrade::Common : r < legendBand ? FoodGrade::Rare : FoodGrade::Legend;
    const auto& foods = DataBase_Manager::Instance->foodDataArr();
    int n = static_cast<int>(foods.size());
    // Until unit 4 joins, only the first fifteen foods can come out.
    const Player_Data* p = Player_Data::Instance;
    bool unit4 = p && p->playerUnitDataArr.size() > 4 && p->playerUnitDataArr[4].isHave;
    if (!unit4 && n > 15) n = 15;
    if (n <= 0) return 0;
    int start = Random::RangeInt(0, n);
    for (int i = 0; i < n; ++i) {
        int id = (start + i) % n;
        if (foods[static_cast<std::size_t>(id)].foodGrade == target) return id;
    }
    // The data guarantees every grade among the first fifteen; never loop for ever on bad data.
    LogBug("뽑을 수 있는 음식 등급이 없습니다 : " + std::string(ToName(target)));
    return start;
}

}  // namespace

std::int32_t FoodDraw::GetFoodRandID_Func(FoodGrade checkFoodGrade) { return Draw(checkFoodGrade, 80, 95, 80, 95); }
std::int32_t FoodDraw::GetFoodRandID_SpecialFunc(FoodGrade checkFoodGrade) {
    return Draw(checkFoodGrade, 60, 90, 60, 90);
}
