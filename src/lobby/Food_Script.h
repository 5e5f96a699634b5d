// One food kind as the feeding room's pantry shows it: the catalogue's name, grade and picture.
#pragma once
#include <cstdint>
#include <string>

#include "data/Enums.h"
#include "data/Texts.h"
#include "platform/behaviour.h"

class FeedingRoom_Script;
class Image;

class Food_Script : public Cloneable<Food_Script> {
public:
    FeedingRoom_Script* feedingRoomClass = nullptr;
    std::int32_t foodId = -1;
    Texts nameArr;
    FoodGrade foodGrade = FoodGrade::None;
    Image* foodImage = nullptr;

    bool UsesFrameHooks() const override { return false; }
    // Takes the food's record from the catalogue and paints the picture and its grade frame.
    void Init_Func(FeedingRoom_Script* _feedingRoomClass, std::int32_t _foodId);
    // The frame colour of a grade: cream, blue, gold.
    static const char* GradeFrameSprite(FoodGrade grade);
};
