#include "services/SoundLibrary.h"

#include "platform/log.h"

void SoundLibrary::Awake() {
    for (const SoundGroup& group : soundGroups) {
        // A repeated name keeps its first clip; the authored list is at fault, not the game.
        if (!groupDictionary.emplace(group.clipName, group.clip).second)
            LogBug("사운드 이름이 중복되었습니다 : " + group.clipName);
    }
}

const std::string* SoundLibrary::GetClipFromName(const std::string& name) const {
    auto it = groupDictionary.find(name);
    if (it == groupDictionary.end()) {
        LogError("Cannot Find Sound Name : " + name);
        return nullptr;
    }
    return &it->second;
}
