// AdOverlay: draws what the mediation stand-in has on screen, with engine UI
// objects made at run time under a canvas of its own (sort order 1000). The
// canvas scales with the screen as the game's own canvases do (Scaling: the
// game's reference resolution and width/height blend), so the dialogs, the
// house ad and the banner keep their size against the game's UI from a
// small window to a large monitor; the 3D view's render scale plays no part
// (the overlay is drawn at the window's full resolution).
//  - the consent request, while MediationManager::IsConsentRequested(): a
//    dialog with the question, a "Privacy policy" link (OpenPrivacyPolicy)
//    and Accept / Decline (AnswerConsent);
//  - the full-screen house ad, while IsShowing(): what kind of ad it is, the
//    countdown (CountdownSeconds), and a close button that works once
//    IsCloseEnabled() (Close); the jingle (JingleClip) plays once when the ad
//    opens, at Volume(), which follows AdsSettings::AdsVolume() live,
//    through the mixer's "Ads" group (whose volume the settings screen sets);
//  - the banner strip, while the current banner view IsVisible(): full
//    screen width, BannerView::AdaptiveHeight high in canvas units (the
//    overlay's canvas units play the part of a phone's density-independent
//    pixels), at the bottom or top centre as the view says. BannerRect()
//    tells the game where it lies, so its UI can keep that band free.
// Texts: every word the overlay shows is a localization term ("ads_banner",
// "ads_consent_question", "ads_accept", ...; kEnglish lists them) translated
// through the game's tables (the runtime's Services) in the current
// language, and shown again at once when the language changes. Without
// Services, or for a term the tables lack, the English text is shown.
// It follows MediationManager::Instance() every frame after Update (in
// LateUpdate), so whatever the game asked for in a frame is drawn in it.
// Panels over the game swallow pointers; the consent dialog lies above the
// house ad, which lies above the banner.
//
// While the house ad (interstitial or rewarded video) covers the screen the
// application is in the background for the game, as on a phone: the overlay
// holds the runtime's BackgroundReason::FullScreenAd from the frame it draws
// the ad until the frame the ad is gone (or the overlay goes away), so game
// time stands still under it while the ad's own countdown runs on unscaled
// time; the game's time scale is not touched.
//
// One per game: AdOverlay::Create(runtime) makes the object "AdOverlay"
// holding it. Without a UiSystem module nothing is drawn or hit, but the
// state still follows (headless runs).
#pragma once

#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/ui/Rect.h"

namespace engine {
class AudioSource;
class Button;
class Canvas;
class Runtime;
class SceneObject;
class Text;
}  // namespace engine

namespace sdk::ads {

class MediationManager;

class AdOverlay : public engine::Component {
public:
    const char* TypeName() const override { return "AdOverlay"; }

    static constexpr int kSortOrder = 1000;
    // The mixer group the jingle plays through.
    static constexpr const char* kAdsMixerGroup = "Ads";

    // How the overlay's canvas scales with the screen (see engine::Canvas's
    // ScaleWithScreenSize): the game passes its own canvases' values.
    struct Scaling {
        engine::Vec2 referenceResolution{1280.0f, 720.0f};
        float matchWidthOrHeight = 0.5f;
    };

    // Creates the overlay's root object and its UI; returns the component.
    static AdOverlay* Create(engine::Runtime& runtime, const Scaling& scaling);
    static AdOverlay* Create(engine::Runtime& runtime) { return Create(runtime, Scaling{}); }
    // The first overlay of `runtime`, or null.
    static AdOverlay* Of(const engine::Runtime& runtime);
    void SetScaling(const Scaling& scaling);
    const engine::Canvas* OverlayCanvas() const { return _canvas; }

    // Where the banner strip lies now, in screen pixels (origin bottom left),
    // or an empty rectangle while no banner shows. Worked out from the
    // manager's banner view, not from the strip drawn last, so a component
    // reading it in the same frame the game asks for the banner gets it right
    // whatever order the frame's LateUpdates run in.
    engine::Rect BannerRect() const;

    // What is shown now (tests and traces).
    bool ConsentShown() const;
    bool HouseAdShown() const;
    bool BannerShown() const;
    const engine::SceneObject* Consent() const { return _consent; }
    const engine::SceneObject* HouseAd() const { return _houseAd; }
    const engine::SceneObject* Banner() const { return _banner; }
    engine::Button* CloseButton() const { return _close; }
    engine::Button* AcceptButton() const { return _accept; }
    engine::Button* DeclineButton() const { return _decline; }
    engine::Button* PrivacyButton() const { return _privacy; }
    const engine::Text* CountdownText() const { return _countdown; }
    const engine::Text* HouseAdKindText() const { return _kind; }
    const engine::Text* ConsentQuestionText() const { return _question; }
    const engine::Text* BannerText() const { return _bannerText; }
    const engine::Text* CloseLabel() const { return _closeLabel; }

    // Each term the overlay shows, with its English text.
    static const std::pair<const char*, const char*> kEnglish[10];
    engine::AudioSource* JingleSource() const { return _jingle; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Build();
    void Sync(MediationManager* manager);
    // The current language's text of one of kEnglish's terms.
    std::string Term(const char* term) const;
    // Puts every text in the current language.
    void ShowTexts();
    void ShowAdTexts(const MediationManager& manager);
    // The banner's height in canvas units for the current screen.
    float BannerHeight() const;

    Scaling _scaling;
    engine::Canvas* _canvas = nullptr;  // on this object
    // The overlay's own objects, made by Build() under its object: deleted with it.
    engine::SceneObject* _consent = nullptr;
    engine::SceneObject* _houseAd = nullptr;
    engine::SceneObject* _banner = nullptr;
    engine::Button* _accept = nullptr;
    engine::Button* _decline = nullptr;
    engine::Button* _privacy = nullptr;
    engine::Button* _close = nullptr;
    engine::Text* _closeLabel = nullptr;
    engine::Text* _countdown = nullptr;
    engine::Text* _kind = nullptr;
    engine::Text* _bannerText = nullptr;
    engine::Text* _title = nullptr;
    engine::Text* _question = nullptr;
    engine::Text* _privacyLabel = nullptr;
    engine::Text* _declineLabel = nullptr;
    engine::Text* _acceptLabel = nullptr;
    engine::Subscription _languageChanged;
    engine::AudioSource* _jingle = nullptr;
    bool _wasShowing = false;
};

}  // namespace sdk::ads
