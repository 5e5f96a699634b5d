// One tunable figure of a skill: its value at level 1, the amount added per further level, and the
// value worked out for the current battle.
#pragma once

struct SkillVar {
    float initValue = 0;     // figure at skill level 1
    float upgradeValue = 0;  // added for each level above 1
    float recentValue = 0;   // figure of the current battle (set at battle entry)
};
