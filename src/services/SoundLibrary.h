// Clips by name for the name-based sound player: the authored groups, gathered into a map when
// the library's object is created.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/behaviour.h"

struct SoundGroup {
    std::string clipName;  // the name callers use
    std::string clip;      // the audio clip it plays
};

class SoundLibrary : public Cloneable<SoundLibrary> {
public:
    std::vector<SoundGroup> soundGroups;  // authored; names are unique
    std::unordered_map<std::string, std::string> groupDictionary;

    void Awake() override;
    // The clip of that name, or null after the error line "Cannot Find Sound Name : " + name.
    const std::string* GetClipFromName(const std::string& name) const;
};
