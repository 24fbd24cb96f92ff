// ConsentFlow: how the mediation manager asks the player for consent.
//
// When enabled and no answer is stored yet, the manager raises a consent
// request (MediationManager::IsConsentRequested) for the game's UI to show,
// with a link to the privacy-policy page, and waits for AnswerConsent()
// before it initialises. The answer is stored, so later runs do not ask again.
#pragma once

#include <string>

namespace sdk::ads {

struct ConsentFlow {
    bool IsEnabled = false;
    // The maker's privacy-policy page (AdsSettings::PrivacyPolicyUrl() by default).
    std::string PrivacyPolicyUrl;
};

}  // namespace sdk::ads
