/*
 * Checks how the translation manager chooses a language id, 0 for Korean and 1 for English, and
 * how captions follow it. Init_Func takes the system locale and, optionally, an explicit choice;
 * the caption getters then read the text at languageTypeID. The first two tests need only the
 * choice, while the last hands the authored captions over before reading any.
 */
#include <gtest/gtest.h>

#include "core/TranslationSystem_Manager.h"
#include "data/ContentLoader.h"
#include "platform/log.h"

TEST(TranslationSystem, LanguageFollowsTheSystemLocale) {
    struct Case {
        const char* locale;
        int expected;
    };
    // Case and separator do not matter, and the long form Korean_Korea.949 counts too. kok_IN
    // begins with the same two letters but gives 1, so the whole language part has to match, not a
    // prefix.
    for (const Case& c : {Case{"ko_KR.UTF-8", 0}, Case{"ko-KR", 0}, Case{"ko", 0}, Case{"KO_kr", 0},
                          Case{"Korean_Korea.949", 0}, Case{"en_US.UTF-8", 1}, Case{"en-GB", 1},
                          Case{"ja_JP.UTF-8", 1}, Case{"fr", 1}, Case{"kok_IN", 1}, Case{"C", 1},
                          Case{"", 1}}) {
        TranslationSystem_Manager t;
        t.Init_Func(c.locale);
        EXPECT_EQ(t.languageTypeID, c.expected) << c.locale;
        EXPECT_EQ(TranslationSystem_Manager::Instance, &t);
    }
}

TEST(TranslationSystem, AnExplicitChoiceWinsOverTheSystem) {
    TranslationSystem_Manager t;
    t.Init_Func("en_US.UTF-8", "ko");
    EXPECT_EQ(t.languageTypeID, 0);
    t.Init_Func("ko_KR.UTF-8", "EN");
    EXPECT_EQ(t.languageTypeID, 1);
    // An empty choice counts as no choice, so the locale decides again and the 1 left by the
    // previous call is replaced by 0.
    t.Init_Func("ko_KR.UTF-8", "");
    EXPECT_EQ(t.languageTypeID, 0);

    // Capturing starts here so the count covers only the next call: the unknown choice is logged
    // once, in quotes, and not as a bug.
    LogCapture log;
    t.Init_Func("ko_KR.UTF-8", "de");
    EXPECT_EQ(t.languageTypeID, 0) << "an unknown choice falls back to the system language";
    EXPECT_EQ(log.Count("\"de\""), 1);
    EXPECT_TRUE(log.Bugs().empty());

    t.SetLanguageType_Func("en_AU");
    EXPECT_EQ(t.languageTypeID, 1);
}

TEST(TranslationSystem, CaptionsComeInTheChosenLanguage) {
    ContentData c;
    std::string error;
    ASSERT_TRUE(LoadContent(DefaultContentDir(), c, error)) << error;
    TranslationSystem_Manager t;
    t.SetCaptions(c.captions);
    t.Init_Func("ko_KR.UTF-8");
    EXPECT_EQ(t.Ok(), c.captions.okArr[0]);
    EXPECT_EQ(t.YouAreFried(), c.captions.youAreFriedArr[0]);
    t.Init_Func("en_US");
    EXPECT_EQ(t.Ok(), c.captions.okArr[1]);
    EXPECT_EQ(t.trophyRoomNumDesc(), c.captions.trophyRoomNumDescArr[1]);
    EXPECT_NE(c.captions.okArr[0], c.captions.okArr[1]);

    // Every caption the game asks for has a text in both languages.
    for (int lang = 0; lang < kLanguageCount; ++lang) {
        // Setting the id directly is enough, because the getters look at it on each call.
        t.languageTypeID = lang;
#define COOPRAID_EXPECT_CAPTION(property, array) EXPECT_FALSE(t.property().empty()) << #property << " " << lang;
        COOPRAID_CAPTIONS(COOPRAID_EXPECT_CAPTION)
#undef COOPRAID_EXPECT_CAPTION
    }
    t.languageTypeID = 5;
    EXPECT_EQ(t.Ok(), "") << "an unknown language id shows nothing rather than reading past the table";
}
