/*
 * Shows the text of a tutorial step in a box that is moved onto one of four anchor points.
 * TutorialSystem_Manager calls Init_Func from its Init_Cor, then OnTutorial_Func for each step it
 * shows and Deactive_Func at the end. The box and its owner overlay are switched separately, so a
 * step can hide the box while the overlay stays on.
 */
#include "services/TutorialBox_Script.h"

#include "platform/scene_object.h"
#include "platform/ui.h"
#include "services/TutorialData.h"
#include "services/TutorialSystem_Manager.h"

void TutorialBox_Script::Init_Func(TutorialSystem_Manager* _tutorialManager) {
    tutorialManager = _tutorialManager;
    if (!thisRTrf) thisRTrf = gameObject()->GetComponent<RectTransform>();
}

void TutorialBox_Script::OnTutorial_Func(const TutorialData& _tutoridalData) {
    if (owner) owner->SetActive(true);
    const int at = ToValue(_tutoridalData.chatBoxPos);
    // A position outside 0..3 or an anchor left unset hides the box; the text below is written all
    // the same.
    const bool shown = at >= 0 && at < static_cast<int>(tutorialTrfArr.size()) && tutorialTrfArr[static_cast<std::size_t>(at)];
    gameObject()->SetActive(shown);
    if (shown && thisRTrf) {
        // Anchor points and box are siblings under the overlay: the same anchored position puts
        // the box where the point is.
        const RectTransform* point = tutorialTrfArr[static_cast<std::size_t>(at)];
        thisRTrf->anchorMin = point->anchorMin;
        thisRTrf->anchorMax = point->anchorMax;
        thisRTrf->anchoredPosition = point->anchoredPosition;
    }
    if (tutorialText) {
        int lang = tutorialManager && tutorialManager->hooks.language ? tutorialManager->hooks.language() : 0;
        const std::vector<std::string>& texts = _tutoridalData.chatContent;
        // A language without its own text falls back to the first entry: with two texts, language
        // 3 shows texts[0].
        if (texts.empty())
            tutorialText->text.clear();
        else
            tutorialText->text = texts[lang >= 0 && lang < static_cast<int>(texts.size()) ? static_cast<std::size_t>(lang) : 0];
    }
}

void TutorialBox_Script::Deactive_Func() {
    gameObject()->SetActive(false);
    if (owner) owner->SetActive(false);
}
