// The balance report as a picture: win rate, battle time and retries by stage, one panel each,
// drawn by the offscreen renderer as a 1920 x 1080 PNG.
#pragma once
#include <string>
#include <vector>

#include "app/balance.h"

bool DrawBalanceChart(const std::vector<BalanceRow>& rows, const std::string& pngPath, std::string& error);
