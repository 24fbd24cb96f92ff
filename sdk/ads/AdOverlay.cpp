/*
 * Builds a canvas with three hidden panels, then copies the mediation manager's state into them on
 * each LateUpdate. Awake runs Build, which must have made the labels before ShowTexts or Sync
 * touches them, as neither checks for null. Clicks travel the other way: the button callbacks call
 * the manager, and the panels change only when the next Sync reads the result. _wasShowing holds
 * what the previous Sync saw, so the jingle and the background reason react to an ad opening or
 * closing and not to each frame.
 */
#include "sdk/ads/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "sdk/ads/BannerView.h"
#include "sdk/ads/MediationManager.h"

namespace sdk::ads {

// The overlay's own texts, for a game without localization tables; a game
// that has them translates the same terms (its tables hold them in every
// language it ships).
const std::pair<const char*, const char*> AdOverlay::kEnglish[] = {
    {"ads_banner", "SHUT IN  -  can you get out of the house?  Play now"},
    {"ads_house_title", "SHUT IN"},
    {"ads_advertisement", "Advertisement"},
    {"ads_rewarded_video", "Rewarded video - watch to the end for your reward"},
    {"ads_close", "Close"},
    {"ads_close_no_reward", "Close (no reward)"},
    {"ads_consent_question",
     "Shut In is free thanks to ads. May our ad partners use data from this device to show you ads that suit you? "
     "You can read how we use it in our privacy policy."},
    {"ads_privacy_policy", "Privacy policy"},
    {"ads_decline", "No, thanks"},
    {"ads_accept", "Accept"},
};

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;

// The fourth value is alpha: only kDim lets the game show through, behind the consent dialog.
const Color kDim{0.0f, 0.0f, 0.0f, 0.65f};
const Color kDialog{0.12f, 0.12f, 0.14f, 1.0f};
const Color kHouseAd{0.04f, 0.03f, 0.05f, 1.0f};
const Color kAccent{0.55f, 0.08f, 0.08f, 1.0f};
const Color kButton{0.25f, 0.25f, 0.28f, 1.0f};
const Color kBanner{0.16f, 0.05f, 0.05f, 1.0f};
const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// An element of `size` placed at `anchor` of its parent (its own pivot at the
// same point), moved by `offset`; a zero size with anchors 0..1 stretches.
SceneObject* Element(engine::Runtime& runtime, const std::string& name, SceneObject* parent, Vec2 anchorMin,
                     Vec2 anchorMax, Vec2 size, Vec2 offset = {0.0f, 0.0f}) {
    SceneObject* o = runtime.CreateObject(name, parent);
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    // The pivot is the midpoint of the anchors: anchors at {1, 1} give pivot {1, 1}, so the
    // element's top right corner sits on its parent's and a negative offset moves it inwards.
    // Anchors 0..1 give the centre.
    rect->pivot = (anchorMin + anchorMax) * 0.5f;
    // sizeDelta adds to the span between the anchors, so it is the full size when the anchors
    // coincide and 0 means "as large as the parent" when they stretch.
    rect->sizeDelta = size;
    rect->anchoredPosition = offset;
    return o;
}

SceneObject* Stretched(engine::Runtime& runtime, const std::string& name, SceneObject* parent) {
    return Element(runtime, name, parent, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f});
}

engine::Image* Fill(SceneObject& o, const Color& color) {
    auto* image = o.AddComponent<engine::Image>();
    image->color = color;
    return image;
}

engine::Text* Label(engine::Runtime& runtime, SceneObject* parent, const std::string& text, float size,
                    engine::TextAlignment alignment = engine::TextAlignment::MiddleCenter) {
    SceneObject* o = Stretched(runtime, parent->Name() + "Text", parent);
    auto* label = o->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = size;
    label->alignment = alignment;
    label->color = kWhite;
    // The text covers the whole parent, so as a raycast target it would take the pointer in place
    // of the button's image beneath it.
    label->raycastTarget = false;
    // For example, size 22 may shrink to 13 (13.2 rounded) and size 72 to 43.
    label->minFontSize = std::round(size * 0.6f);  // a long translation shrinks before a word breaks
    return label;
}

engine::Button* MakeButton(engine::Runtime& runtime, const std::string& name, SceneObject* parent, Vec2 anchor,
                           Vec2 size, Vec2 offset, const std::string& text, const Color& color,
                           std::function<void()> onClick, engine::Text** labelOut = nullptr) {
    SceneObject* o = Element(runtime, name, parent, anchor, anchor, size, offset);
    engine::Image* image = Fill(*o, color);
    auto* button = o->AddComponent<engine::Button>();
    button->targetGraphic = image;
    button->onClick.AddListener(std::move(onClick));
    // The label is a child of the button and is handed out through labelOut, so that ShowTexts can
    // replace the text passed here, which Build leaves empty.
    engine::Text* label = Label(runtime, o, text, 22.0f);
    if (labelOut) *labelOut = label;
    return button;
}

}  // namespace

AdOverlay* AdOverlay::Create(engine::Runtime& runtime, const Scaling& scaling) {
    SceneObject* root = runtime.CreateObject("AdOverlay");
    auto* overlay = root->AddComponent<AdOverlay>();
    // Works whether or not Awake has already run: before Build the values are only stored,
    // afterwards they go straight to the canvas.
    overlay->SetScaling(scaling);
    return overlay;
}

AdOverlay* AdOverlay::Of(const engine::Runtime& runtime) { return runtime.FindObjectOfType<AdOverlay>(); }

void AdOverlay::SetScaling(const Scaling& scaling) {
    _scaling = scaling;
    if (!_canvas) return;  // Build applies it
    _canvas->scaleMode = engine::Canvas::ScaleMode::ScaleWithScreenSize;
    _canvas->referenceResolution = scaling.referenceResolution;
    _canvas->matchWidthOrHeight = scaling.matchWidthOrHeight;
}

void AdOverlay::Awake() { Build(); }

// Services come before any scene; an overlay made without them stays in English.
void AdOverlay::OnEnable() {
    if (engine::Services* services = GetRuntime().GetModule<engine::Services>())
        _languageChanged = services->Localization().LanguageChangedEvent.Subscribe([this] { ShowTexts(); });
    // The language may have changed while the overlay was disabled and not subscribed, so the
    // texts are refreshed on every enable.
    ShowTexts();
}

// An overlay taken away while it shows an ad leaves the game running.
void AdOverlay::OnDisable() {
    // The callback captures this, so the subscription must not outlast the enabled time.
    _languageChanged = {};
    if (_wasShowing) GetRuntime().SetBackgroundReason(engine::Runtime::BackgroundReason::FullScreenAd, false);
    // If the overlay is enabled again during the same ad, the next Sync treats it as newly opened:
    // it sets the background reason again and replays the jingle.
    _wasShowing = false;
}

// The order of creation is the stacking order: banner, house ad, consent, each drawn over the ones
// before. Labels start empty and are filled by ShowTexts at the end, once all of them exist.
void AdOverlay::Build() {
    engine::Runtime& runtime = GetRuntime();
    SceneObject& root = Owner();
    _canvas = root.AddComponent<engine::Canvas>();
    _canvas->sortOrder = kSortOrder;
    // _canvas is set by now, so this call applies the stored scaling instead of returning early.
    SetScaling(_scaling);

    // The banner strip; its height and edge are set every frame.
    _banner = Element(runtime, "AdBanner", &root, {0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 50.0f});
    Fill(*_banner, kBanner);
    _bannerText = Label(runtime, _banner, "", 20.0f);
    _banner->SetActive(false);

    // The full-screen house ad.
    _houseAd = Stretched(runtime, "AdHouseAd", &root);
    Fill(*_houseAd, kHouseAd);
    // A column about the centre, short enough for a low window.
    SceneObject* title = Element(runtime, "AdTitle", _houseAd, {0.5f, 0.5f}, {0.5f, 0.5f}, {700.0f, 120.0f},
                                 {0.0f, 95.0f});
    _title = Label(runtime, title, "", 72.0f);
    _title->color = Color{0.8f, 0.1f, 0.1f, 1.0f};
    SceneObject* kind = Element(runtime, "AdKind", _houseAd, {0.5f, 0.5f}, {0.5f, 0.5f}, {700.0f, 60.0f},
                                {0.0f, -5.0f});
    _kind = Label(runtime, kind, "", 26.0f);
    // Measured from the centre, the title covers 35 to 155, the kind line -35 to 25 and the
    // countdown -140 to -60, so the column is 295 units high and nothing overlaps.
    SceneObject* countdown =
        Element(runtime, "AdCountdown", _houseAd, {0.5f, 0.5f}, {0.5f, 0.5f}, {200.0f, 80.0f}, {0.0f, -100.0f});
    _countdown = Label(runtime, countdown, "", 48.0f);
    // Sits 24 units in from the top right corner. The callback looks the manager up at the click
    // instead of capturing it, because the manager can be destroyed before the overlay.
    _close = MakeButton(runtime, "AdClose", _houseAd, {1.0f, 1.0f}, {200.0f, 56.0f}, {-24.0f, -24.0f}, "",
                        kAccent, [] {
                            if (MediationManager* m = MediationManager::Instance()) m->Close();
                        },
                        &_closeLabel);
    _jingle = _houseAd->AddComponent<engine::AudioSource>();
    // The source sits on the panel, which is activated for each ad; Sync alone decides when the
    // jingle starts.
    _jingle->SetPlayOnAwake(false);
    _jingle->SetOutputGroup(kAdsMixerGroup);
    _houseAd->SetActive(false);

    // The consent request.
    _consent = Stretched(runtime, "AdConsent", &root);
    Fill(*_consent, kDim);
    SceneObject* dialog = Element(runtime, "AdConsentDialog", _consent, {0.5f, 0.5f}, {0.5f, 0.5f}, {640.0f, 340.0f});
    Fill(*dialog, kDialog);
    // Hangs 20 units below the dialog's top edge. Of the dialog's 340 units it takes 170 to 320
    // from the bottom, above the privacy button at 110 to 154 and the answers at 40 to 96.
    SceneObject* question =
        Element(runtime, "AdConsentQuestion", dialog, {0.5f, 1.0f}, {0.5f, 1.0f}, {580.0f, 150.0f}, {0.0f, -20.0f});
    _question = Label(runtime, question, "", 20.0f, engine::TextAlignment::UpperLeft);
    _question->wrapping = true;
    // Reading the policy does not answer the question, so the dialog stays open.
    _privacy = MakeButton(runtime, "AdConsentPrivacy", dialog, {0.5f, 0.0f}, {320.0f, 44.0f}, {0.0f, 110.0f},
                          "", kButton, [] {
                              if (MediationManager* m = MediationManager::Instance()) m->OpenPrivacyPolicy();
                          }, &_privacyLabel);
    // Decline and Accept are 200 wide and centred at -120 and 120, which leaves a gap of 40
    // between them. Either answer ends the request, and the next Sync hides the dialog.
    _decline = MakeButton(runtime, "AdConsentDecline", dialog, {0.5f, 0.0f}, {200.0f, 56.0f}, {-120.0f, 40.0f},
                          "", kButton, [] {
                              if (MediationManager* m = MediationManager::Instance()) m->AnswerConsent(false);
                          }, &_declineLabel);
    _accept = MakeButton(runtime, "AdConsentAccept", dialog, {0.5f, 0.0f}, {200.0f, 56.0f}, {120.0f, 40.0f},
                         "", kAccent, [] {
                             if (MediationManager* m = MediationManager::Instance()) m->AnswerConsent(true);
                         }, &_acceptLabel);
    _consent->SetActive(false);
    ShowTexts();
}

// Tries the game's tables first, then kEnglish, and finally returns the term itself, so an unknown
// term shows up as its own name instead of as blank text.
std::string AdOverlay::Term(const char* term) const {
    engine::Services* services = GetRuntime().GetModule<engine::Services>();
    if (services && services->Localization().HasTerm(term)) return services->Localization().TranslateForDisplay(term);
    for (const auto& [name, english] : kEnglish)
        if (std::string_view(name) == term) return english;
    return term;
}

void AdOverlay::ShowTexts() {
    _bannerText->text = Term("ads_banner");
    _title->text = Term("ads_house_title");
    _question->text = Term("ads_consent_question");
    _privacyLabel->text = Term("ads_privacy_policy");
    _declineLabel->text = Term("ads_decline");
    _acceptLabel->text = Term("ads_accept");
    // The kind and close texts depend on the running ad, so a language change in the middle of one
    // must go through ShowAdTexts; the else branch sets neutral wording.
    if (MediationManager* manager = MediationManager::Instance(); manager && manager->IsShowing()) ShowAdTexts(*manager);
    else {
        _kind->text = Term("ads_advertisement");
        _closeLabel->text = Term("ads_close");
    }
}

void AdOverlay::ShowAdTexts(const MediationManager& manager) {
    // ShowingType() is an optional; when it is empty the comparison is simply false and the plain
    // wording is used.
    const bool rewarded = manager.ShowingType() == AdType::RewardedVideo;
    _kind->text = Term(rewarded ? "ads_rewarded_video" : "ads_advertisement");
    // On a rewarded video the label changes from "no reward" to plain "Close" once the countdown
    // has run out, which is why Sync calls this each frame.
    _closeLabel->text = Term(rewarded && !manager.WatchedToEnd() ? "ads_close_no_reward" : "ads_close");
}

void AdOverlay::LateUpdate() { Sync(MediationManager::Instance()); }


// A null manager is valid input: it counts as nothing requested, showing or visible, so all three
// panels are hidden.
void AdOverlay::Sync(MediationManager* manager) {
    _consent->SetActive(manager && manager->IsConsentRequested());

    const bool showing = manager && manager->IsShowing();
    if (showing) {
        ShowAdTexts(*manager);
        const int seconds = manager->CountdownSeconds();
        _countdown->text = seconds > 0 ? std::to_string(seconds) : "";
        _close->interactable = manager->IsCloseEnabled();
        _jingle->SetVolume(manager->Volume());
    }
    // Activated only after its texts and volume are set, and before PlayOneShot below, since the
    // audio source lives on this object.
    _houseAd->SetActive(showing);
    // Called only on a change: false to true sets the reason, true to false clears it, and the
    // frames between leave it alone.
    if (showing != _wasShowing) GetRuntime().SetBackgroundReason(engine::Runtime::BackgroundReason::FullScreenAd, showing);
    if (showing && !_wasShowing) {
        // Without a clip the ad runs silently, and the lookup is not repeated because _wasShowing
        // becomes true below.
        if (engine::SoundClipPtr clip = engine::SoundLibrary::Shared().Get(manager->JingleClip(), "AdOverlay jingle"))
            _jingle->PlayOneShot(clip);
    }
    // Must follow both comparisons above, which need the previous frame's value.
    _wasShowing = showing;

    const std::shared_ptr<BannerView> banner = manager ? manager->CurrentBanner() : nullptr;
    const bool bannerShown = banner && banner->IsVisible();
    _banner->SetActive(bannerShown);
    if (bannerShown) {
        auto* rect = _banner->GetComponent<engine::RectTransform>();
        // One number places the strip: 1 puts anchors and pivot on the top edge so it hangs down,
        // 0 puts them on the bottom edge so it stands up. The width delta of 0 keeps it as wide as
        // the screen.
        const float y = banner->Position() == BannerPosition::TopCenter ? 1.0f : 0.0f;
        rect->anchorMin = {0.0f, y};
        rect->anchorMax = {1.0f, y};
        rect->pivot = {0.5f, y};
        rect->sizeDelta = {0.0f, BannerHeight()};
    }
}

// Pixels divided by the scale factor give canvas units: 1920 pixels at a scale of 1.5 are 1280
// units, for which the adaptive height is 90.
float AdOverlay::BannerHeight() const {
    if (!_canvas) return 0.0f;
    return BannerView::AdaptiveHeight(_canvas->ScreenSize().x / _canvas->ScaleFactor());
}

engine::Rect AdOverlay::BannerRect() const {
    const MediationManager* manager = MediationManager::Instance();
    const std::shared_ptr<BannerView> banner = manager ? manager->CurrentBanner() : nullptr;
    if (!_canvas || !IsLive() || !banner || !banner->IsVisible()) return {};
    const engine::Vec2 screen = _canvas->ScreenSize();
    // Back from canvas units to pixels: 90 units at a scale of 1.5 are 135 pixels. On a screen
    // 1080 high a top banner then starts at y = 945.
    const float height = BannerHeight() * _canvas->ScaleFactor();
    const float y = banner->Position() == BannerPosition::TopCenter ? screen.y - height : 0.0f;
    return {0.0f, y, screen.x, height};
}

// These three read the panels' own active flags as the last Sync left them, so unlike BannerRect
// they can trail the manager until the next LateUpdate. The null checks cover calls made before
// Build.
bool AdOverlay::ConsentShown() const { return _consent && _consent->ActiveSelf(); }
bool AdOverlay::HouseAdShown() const { return _houseAd && _houseAd->ActiveSelf(); }
bool AdOverlay::BannerShown() const { return _banner && _banner->ActiveSelf(); }

}  // namespace sdk::ads
