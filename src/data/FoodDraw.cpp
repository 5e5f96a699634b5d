#include "data/FoodDraw.h"

#include "data/DataBase_Manager.h"
#include "data/Player_Data.h"
#include "platform/log.h"
#include "platform/random.h"

namespace {

constexpr int kGrades = 3;

int Floor(const FoodDraw::Bands& b, FoodGrade check) {
    return check == FoodGrade::Rare ? b.rareFrom : check == FoodGrade::Legend ? b.legendFrom : 0;
}

// Food ids 0 .. n − 1 may come out; until unit 4 joins, only the first fifteen.
int CandidateCount() {
    const DataBase_Manager* db = DataBase_Manager::Instance;
    int n = db ? static_cast<int>(db->foodDataArr().size()) : 0;
    const Player_Data* p = Player_Data::Instance;
    bool unit4 = p && p->playerUnitDataArr.size() > 4 && p->playerUnitDataArr[4].isHave;
    if (!unit4 && n > 15) n = 15;
    return n;
}

bool HasGrade(int n, int grade) {
    const auto& foods = DataBase_Manager::Instance->foodDataArr();
    for (int id = 0; id < n; ++id)
        if (ToValue(foods[static_cast<std::size_t>(id)].foodGrade) == grade) return true;
    return false;
}

// The grade the draw gives for a target: itself, else the nearest with a candidate (the
// higher one first on a tie, so a box never pays out below what it promised when it can help it).
int Available(int n, int target) {
    for (int d = 0; d < kGrades; ++d) {
        if (target + d < kGrades && HasGrade(n, target + d)) return target + d;
        if (d > 0 && target - d >= 0 && HasGrade(n, target - d)) return target - d;
    }
    return -1;
}

int TargetOf(const FoodDraw::Bands& b, int r) { return r < b.rareFrom ? 0 : r < b.legendFrom ? 1 : 2; }

}  // namespace

std::array<float, 3> FoodDraw::GradeOdds(const Bands& bands, FoodGrade check) {
    std::array<float, 3> odds{};
    const int n = CandidateCount();
    const int m = Floor(bands, check);
    if (n <= 0 || m >= 100) return odds;
    for (int r = m; r < 100; ++r) {
        int g = Available(n, TargetOf(bands, r));
        if (g >= 0) odds[static_cast<std::size_t>(g)] += 1.f / static_cast<float>(100 - m);
    }
    return odds;
}

std::int32_t FoodDraw::Draw(const Bands& bands, FoodGrade check) {
    const int r = Random::RangeInt(Floor(bands, check), 100);
    const int target = TargetOf(bands, r);
    const int n = CandidateCount();
    if (n <= 0) {
        LogBug("뽑을 음식이 하나도 없습니다");
        return -1;
    }
    const int grade = Available(n, target);
    if (grade != target)
        LogBug("뽑을 수 있는 " + std::string(ToName(static_cast<FoodGrade>(target))) + " 등급 음식이 없어 " +
               ToName(static_cast<FoodGrade>(grade)) + " 등급으로 대신합니다");
    const auto& foods = DataBase_Manager::Instance->foodDataArr();
    const int start = Random::RangeInt(0, n);
    for (int i = 0; i < n; ++i) {
        int id = (start + i) % n;
        if (ToValue(foods[static_cast<std::size_t>(id)].foodGrade) == grade) return id;
    }
    return start;  // unreachable: Available found a food of that grade among the candidates
}
