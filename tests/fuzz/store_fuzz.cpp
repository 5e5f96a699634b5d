// The store loader on arbitrary file bytes: open (integrity check, layout, setting aside) and
// read every key as the profile does, converting and bounding what it finds.
#include <cstdint>

#include "data/SaveSystem_Manager.h"
#include "fuzz_support.h"
#include "platform/log.h"
#include "platform/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LogCapture quiet(LogLevel::Error);
    const std::filesystem::path dir = fuzz::Scratch("store") / "save";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    fuzz::WriteFile(dir / "settings.db", data, size);
    std::unique_ptr<SettingsStore> store = SettingsStore::Open(dir);
    SaveSystem_Manager save;
    save.store = store.get();
    std::vector<std::string> keys;
    for (const char* k : {"Wealth_Gold", "Stage_Normal", "Hero_Level", "failCount", "Trophy_3_HaveNum"}) keys.push_back(k);
    for (int i = 0; i < 64 && i < static_cast<int>(store->KeyCount()); ++i) keys.push_back("k" + std::to_string(i));
    for (const std::string& k : keys) {
        int v = save.LoadCheckedInt_Func(k, 0, 1000, 7);
        if (store->Find(k) && (v < 0 || v > 1000)) __builtin_trap();
        (void)save.LoadDataBool_Func(std::string_view(k));
    }
    store->SetInt("Wealth_Gold", 5);
    return 0;
}
