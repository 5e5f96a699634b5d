// A store offer and a battle reward.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/Enums.h"

struct Store_Data {
    std::int32_t storeDataID = -1;         // tab × 4 + card (tabs 1 to 3, so 4..15)
    std::string_view storeCardSprite;      // picture of the card and of the bought box
    WealthType costType = WealthType::None;  // currency of the price
    std::int32_t costValue = 0;            // price
    StoreGoodsType storeGoodsType = StoreGoodsType::None;
    std::string goodsTitle;                // written by the store at set-up
    std::vector<std::string> goodsDescArr; // description lines: 0 authored, 1 written by the store
    std::int32_t goodsID = 0;              // WealthType, box kind (0 ordinary, 1 luxury) or drink id
    std::int32_t goodsAmount = 0;          // wealth amount, or number of foods, trophies or drinks
};

struct Reward_Data {
    RewardType rewardType = RewardType::None;
    std::int32_t rewardID = 0;      // WealthType, food, unit, skill or trophy id
    std::int32_t rewardAmount = 0;  // amount of wealth; 1 for the other kinds

    void SetData_Func(RewardType _rewardType, std::int32_t _rewardID, std::int32_t _rewardAmount) {
        rewardType = _rewardType;
        rewardID = _rewardID;
        rewardAmount = _rewardAmount;
    }
    void SetRewardAmount_Func(std::int32_t _value) { rewardAmount = _value; }
};
