// Every enumeration the game shares, with the fixed values that the save store and the array
// indices depend on. Each list is written once (an X-list) so the enum, its member names and the
// case-insensitive parser can never drift apart. ToName of a value that has no member gives "".
#pragma once
#include <cstdint>
#include <string_view>
#include <type_traits>

// Each list takes a macro X and applies it to every name and value pair. With
// COOPRAID_ENUM_MEMBER, X(Battle, 0) becomes the member Battle = (0), and in Enums.cpp the same
// entry becomes a row of the name table.
#define COOPRAID_ENUM_GameState(X) X(None, -1) X(Battle, 0) X(Lobby, 1)
#define COOPRAID_ENUM_BattleState(X) X(None, -1) X(Start, 0) X(Play, 1) X(Result, 2) X(Pause, 3)
#define COOPRAID_ENUM_BattleType(X) X(None, -1) X(Normal, 0) X(Special, 1)
// The spelling of a member is also the text that ToName returns and ParseEnum accepts, so renaming
// one changes which texts can be read.
#define COOPRAID_ENUM_ResultType(X) X(None, -1) X(VictoryNormal, 0) X(VictorySpeical, 1) X(Defeat, 2)
#define COOPRAID_ENUM_GroupType(X) X(None, -1) X(Ally, 0) X(Enemy, 1) X(Neutral, 2)
#define COOPRAID_ENUM_ShootType(X) X(None, -1) X(RelativeAnimation, 0) X(Projectile, 1) X(FixedRange, 2)
#define COOPRAID_ENUM_AttackType(X) X(None, -1) X(Single, 0) X(Plural, 1)
#define COOPRAID_ENUM_AttackTiming(X) X(None, -1) X(Closer, 0) X(Contact, 1)
#define COOPRAID_ENUM_CharacterState(X) X(None, -1) X(Idle, 0) X(Move, 1) X(Attack, 2) X(Die, 3)
#define COOPRAID_ENUM_CharacterCondition(X) X(None, -1) X(Normal, 0) X(Stun, 1) X(KnockBack, 2)
// None is 0 here, not -1, so a zero-initialised direction means no movement, and Left and Right
// start at 1.
#define COOPRAID_ENUM_MoveDir(X) X(None, 0) X(Left, 1) X(Right, 2)
// GetMonsterType_Func returns None for an id out of range, so its callers can receive -1.
#define COOPRAID_ENUM_MonsterType(X) \
    X(None, -1) X(Melee, 0) X(Range, 1) X(Shield, 2) X(Bomb, 3) X(Spread, 4) X(Boss, 5)
#define COOPRAID_ENUM_MutantType(X) X(None, -1) X(Attack, 0) X(Health, 1)
#define COOPRAID_ENUM_PoolingType(X) \
    X(None, -1) X(AllyUnit_Melee, 0) X(AllyUnit_Range, 1) X(EnemyUnit_Melee, 2) X(EnemyUnit_Range, 3)
// The values index wealthSpriteArr, which has two entries that Load copies one by one. A third
// currency needs a larger array and another copy there.
#define COOPRAID_ENUM_WealthType(X) X(None, -1) X(Gold, 0) X(Mineral, 1)
#define COOPRAID_ENUM_FoodGrade(X) X(None, -1) X(Common, 0) X(Rare, 1) X(Legend, 2)
#define COOPRAID_ENUM_FoodEffect_Main(X) X(None, -1) X(AttackPower, 0) X(HealthPoint, 1) X(Gizzard, 2)
#define COOPRAID_ENUM_FoodEffect_Sub(X) \
    X(None, -1) X(Critical, 0) X(SpawnInterval, 1) X(DecreaseHP, 2) X(DefenceValue, 3) X(DecreaseAttack, 4)
#define COOPRAID_ENUM_FoodPlaceState(X) X(None, -1) X(Stomach, 0) X(Inventory, 1) X(Dragging_Inven, 2)
// There is no None: -1 is the real state Inventory. The numbers also differ from FoodPlaceState,
// where Inventory is 1, so never cast one to the other.
#define COOPRAID_ENUM_FoodState(X) X(Inventory, -1) X(Stomach, 0) X(FeedingByChain, 1) X(FeedingByInner, 2)
#define COOPRAID_ENUM_UnitInfoUIType(X)                                                              \
    X(None, -1) X(AttackValue, 0) X(HealthPoint, 1) X(DefenceValue, 2) X(CriticalPercent, 3) \
    X(SpawnNum, 4) X(SpawnInterval, 5)
#define COOPRAID_ENUM_LobbyState(X)                                                                  \
    X(None, -1) X(MainLobby, 0) X(StageSelect, 1) X(HeroManagement, 2) X(PartySetting, 3) \
    X(StoreRoom, 4) X(QuestRoom, 5) X(TrophyRoom, 6) X(FeedingRoom, 7) X(Statistics, 8)
#define COOPRAID_ENUM_FeedingRoomState(X) X(None, -1) X(InitState, 0) X(SelectFood, 1) X(ChooseUpgrade, 2)
#define COOPRAID_ENUM_SlotState(X) X(None, -1) X(Empty, 0) X(Joined, 1)
#define COOPRAID_ENUM_CardState(X) X(None, -1) X(Lock, 0) X(Active, 1) X(Active_Party, 2)
// No None here either, so a zero-initialised value already means Wealth.
#define COOPRAID_ENUM_CardBgType(X) X(Wealth, 0) X(Food, 1) X(Special, 2)
// Shares names with StoreGoodsType but not all the numbers: Trophy is 6 here and 2 there. Convert
// by member, not by value.
#define COOPRAID_ENUM_RewardType(X)                                                                \
    X(None, -1) X(Wealth, 0) X(Food, 1) X(FoodBoxLevel, 2) X(Unit, 3) X(PopulationPoint, 4) \
    X(Skill, 5) X(Trophy, 6)
#define COOPRAID_ENUM_NatureType(X) X(None, -1) X(Mountain, 0) X(Tree, 1)
#define COOPRAID_ENUM_NatureWorkType(X) X(None, -1) X(Devastated, 0) X(Woody, 1)
// Two members are negative, so a test against None alone lets Random through; test for a value
// below 0 before using it as an index. The effects themselves run from 0 to 15 without gaps.
#define COOPRAID_ENUM_TrophyType(X)                                                                 \
    X(Random, -2) X(None, -1) X(HealthPoint_Hero, 0) X(AttackValue_Hero, 1)                        \
    X(CriticalPercent_Hero, 2) X(CriticalBonus_Hero, 3) X(ManaRegen, 4) X(ManaStart, 5)            \
    X(HealthPoint_Unit, 6) X(AttackValue_Unit, 7) X(CriticalPercent_Unit, 8)                       \
    X(CriticalBonus_Unit, 9) X(HealthPoint_Monster, 10) X(AttackValue_Monster, 11)                 \
    X(HealthPoint_House, 12) X(GoldBonus, 13) X(ItemDropPer, 14) X(UpgradeExp, 15)
#define COOPRAID_ENUM_DrinkType(X) X(None, -1) X(Gold, 0) X(Mana, 1) X(Health, 2) X(Critical, 3)
// Starts at 1, with no member for 0. Put into tab × 4 + card, Gold covers store ids 4 to 7, Box 8
// to 11 and Drink 12 to 15, which leaves 0 to 3 without a tab.
#define COOPRAID_ENUM_StoreState(X) X(None, -1) X(Gold, 1) X(Box, 2) X(Drink, 3)
// Not interchangeable with StoreState: the box is 1 here and 2 there, although Drink is 3 in both.
#define COOPRAID_ENUM_StoreGoodsType(X) X(None, -1) X(Wealth, 0) X(FoodBox, 1) X(Trophy, 2) X(Drink, 3)
// LanguageID falls back to 0 when there is no translation manager, which is the value of Korea
// here.
#define COOPRAID_ENUM_LanguageType(X) X(None, -1) X(Korea, 0) X(English, 1)
#define COOPRAID_ENUM_GachaType(X) X(None, -1) X(NormalBox, 0) X(SpeicalBox, 1)
#define COOPRAID_ENUM_TutorialType(X)                                                                \
    X(None, -1) X(FirstTutorial, 0) X(ControlGuide, 1) X(BattleClear, 2) X(PartySetting, 3) \
    X(Feeding, 4) X(SpecialBattle, 5) X(Museum, 6) X(Skill, 7)
#define COOPRAID_ENUM_ChatBoxPos(X) X(None, -1) X(Top, 0) X(Center, 1) X(Bottom, 2) X(Bottom_Right, 3)
// Values run from 0 to 31 without gaps, music first and effects from 5 on. Add new sounds at the
// end, since inserting one would shift the numbers after it.
#define COOPRAID_ENUM_SoundType(X)                                                                  \
    X(None, -1) X(BGM_Lobby, 0) X(BGM_Store, 1) X(BGM_Battle_0, 2) X(BGM_Battle_1, 3)               \
    X(BGM_Battle_2, 4) X(SFX_baseExplosion, 5) X(SFX_box_open, 6) X(SFX_btn_card, 7)                \
    X(SFX_btn_press, 8) X(SFX_btn_start1, 9) X(SFX_explosion0, 10) X(SFX_explosion1, 11)            \
    X(SFX_fire_machinegun0, 12) X(SFX_fire_machinegun1, 13) X(SFX_fire_missile0, 14)                \
    X(SFX_fire_missile1, 15) X(SFX_fire_pistol0, 16) X(SFX_fire_pistol1, 17) X(SFX_fire_rifle0, 18) \
    X(SFX_gameover_unitKilled, 19) X(SFX_gamestart_crashdoor, 20) X(SFX_hit_barricade, 21)          \
    X(SFX_hit_flesh0, 22) X(SFX_hit_flesh1, 23) X(SFX_hit_flesh2, 24) X(SFX_item_used, 25)          \
    X(SFX_skill_Chicken0, 26) X(SFX_skill_Chicken1, 27) X(SFX_skill_lazer, 28)                      \
    X(SFX_UI_ItemAdded, 29) X(SFX_weapon_chainsaw, 30) X(SFX_weapon_magicboy, 31)

// All enumerations, for code that must visit each one (the parser tables, tests).
#define COOPRAID_ALL_ENUMS(Y)                                                                       \
    Y(GameState) Y(BattleState) Y(BattleType) Y(ResultType) Y(GroupType) Y(ShootType) Y(AttackType) \
    Y(AttackTiming) Y(CharacterState) Y(CharacterCondition) Y(MoveDir) Y(MonsterType) Y(MutantType) \
    Y(PoolingType) Y(WealthType) Y(FoodGrade) Y(FoodEffect_Main) Y(FoodEffect_Sub) Y(FoodPlaceState) \
    Y(FoodState) Y(UnitInfoUIType) Y(LobbyState) Y(FeedingRoomState) Y(SlotState) Y(CardState)     \
    Y(CardBgType) Y(RewardType) Y(NatureType) Y(NatureWorkType) Y(TrophyType) Y(DrinkType)          \
    Y(StoreState) Y(StoreGoodsType) Y(LanguageType) Y(GachaType) Y(TutorialType) Y(ChatBoxPos)     \
    Y(SoundType)

// The comma after the last member is allowed in an enum, so the list needs no special last entry.
#define COOPRAID_ENUM_MEMBER(name, value) name = (value),
// The type name is pasted onto COOPRAID_ENUM_, so a list must be named exactly after its enum. A
// new enumeration needs both its list and a Y entry in COOPRAID_ALL_ENUMS. The fixed 32-bit base
// makes it well defined to cast a number without a member, for which ToName gives an empty text.
#define COOPRAID_DECLARE_ENUM(Type)                                   \
    enum class Type : std::int32_t { COOPRAID_ENUM_##Type(COOPRAID_ENUM_MEMBER) }; \
    const char* ToName(Type value);                                   \
    bool ParseEnum(std::string_view text, Type& out);

// The helper macros are needed only up to this expansion and are then removed. The lists stay
// defined, because Enums.cpp expands them again for its tables.
COOPRAID_ALL_ENUMS(COOPRAID_DECLARE_ENUM)

#undef COOPRAID_DECLARE_ENUM
#undef COOPRAID_ENUM_MEMBER

// The underlying 32-bit value, as saved and as used for array indices.
template <class E>
    requires std::is_enum_v<E>
constexpr std::int32_t ToValue(E value) {
    // None usually gives -1, which turns into a huge index once cast to an unsigned type, so check
    // for it first. The constraint above rejects plain integers at compile time.
    return static_cast<std::int32_t>(value);
}
