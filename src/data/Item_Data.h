// Records of the collectable things: foods, trophies and drinks.
#pragma once
#include <cstdint>
#include <string_view>

#include "data/Enums.h"
#include "data/Texts.h"

struct Food_Data {
    std::int32_t foodId = -1;               // position in the food array (index of the inventory)
    Texts nameArr;                          // name per language (a copy, unlike the other records)
    FoodGrade foodGrade = FoodGrade::None;  // drawn by grade from boxes and rewards
    std::string_view foodSprite;            // picture
};

struct Trophy_Data {
    std::int32_t trophyID = -1;      // position in the trophy array, equal to its TrophyType
    TextsRef nameArr;                // name per language
    TextsRef descArr;                // description per language
    std::string_view trophySprite;   // picture
    std::int32_t effectType = -1;    // the TrophyType value of what it improves
    std::int32_t amountLimit = 0;    // most trophies of this kind a player may hold; 0 = no limit
    float effectValue = 0;           // bonus of one trophy, in the unit of its TrophyType
};

struct Drink_Data {
    std::int32_t drinkID = -1;                // equal to its DrinkType value
    DrinkType drinkType = DrinkType::None;
    float effectValue = 0;                    // authored percentage × 0.01, a fraction
    std::string_view drinkSprite;             // picture in the store and on cards
    std::string_view drinkBtnSprite;          // picture of the stage-select toggle
    TextsRef nameArr;                         // name per language
    TextsRef descArr;                         // description per language
    TextsRef effectArr;                       // the effect in a few words, per language
};
