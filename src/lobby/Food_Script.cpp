/*
 * Fills one pantry entry from the food catalogue. Init_Func stores the owner and the id, then
 * copies the food's name, grade and picture, and GradeFrameSprite turns the grade into the frame
 * sprite for the object's own image.
 */
#include "lobby/Food_Script.h"

#include "data/DataBase_Manager.h"
#include "lobby/RoomWidgets.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

// A grade other than Rare or Legend, None included, gets the common frame.
const char* Food_Script::GradeFrameSprite(FoodGrade grade) {
    switch (grade) {
    case FoodGrade::Rare: return "food_frame_rare";
    case FoodGrade::Legend: return "food_frame_legend";
    default: return "food_frame_common";
    }
}

void Food_Script::Init_Func(FeedingRoom_Script* _feedingRoomClass, std::int32_t _foodId) {
    feedingRoomClass = _feedingRoomClass;
    foodId = _foodId;
    if (SceneObject* p = gameObject()->Find("Picture")) foodImage = p->GetComponent<Image>();
    const DataBase_Manager* db = DataBase_Manager::Instance;
    // With an id outside the catalogue the owner and id are kept, but name, grade, picture and
    // frame stay as they were.
    if (!db || foodId < 0 || foodId >= static_cast<std::int32_t>(db->foodDataArr().size())) return;
    const Food_Data& f = db->foodDataArr()[static_cast<std::size_t>(foodId)];
    nameArr = f.nameArr;
    foodGrade = f.foodGrade;
    RoomWidgets::SetSprite(foodImage, f.foodSprite);
    if (Image* frame = gameObject()->GetComponent<Image>()) frame->sprite = GradeFrameSprite(foodGrade);
}
