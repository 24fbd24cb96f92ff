/*
 * Ties the class of each UI component to a text name in the registry it is given. Nothing is
 * created here and no state is kept; the one function makes a flat run of Register calls, and the
 * registry holds the result. A new component needs both its header above and a line in the
 * function.
 */
#include "game/ui/GameUiTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "game/ui/AdBannerEnabler.h"
#include "game/ui/ActiveStateFollower.h"
#include "game/ui/AutoDisabler.h"
#include "game/ui/BannerSpace.h"
#include "game/ui/Captions.h"
#include "game/ui/ControlsLine.h"
#include "game/ui/ButtonClickAnalyticEventSender.h"
#include "game/ui/HealthBarDrawer.h"
#include "game/ui/JoinUsLink.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/MenuQuit.h"
#include "game/ui/MoreGamesLink.h"
#include "game/ui/PausePanel.h"
#include "game/ui/PopUpEnabler.h"
#include "game/ui/ProgressBarDrawer.h"
#include "game/ui/Rotator.h"
#include "game/ui/ScreenFader.h"
#include "game/ui/ScreenFaderTween.h"
#include "game/ui/SliderValueName.h"
#include "game/ui/UI_Button.h"
#include "game/ui/UI_ButtonClick.h"
#include "game/ui/UI_ButtonRewardedAd.h"
#include "game/ui/UI_PopUpAnimator.h"
#include "game/ui/UI_Viewer.h"

// In each line the string repeats the class name exactly. The compiler checks the template
// argument but not the string, so a misspelled string still builds and registers the class under
// the wrong name. When renaming a class, change both by hand.
void RegisterGameUiTypes(engine::TypeRegistry& registry) {
    registry.Register<UI_Button>("UI_Button");
    registry.Register<Captions>("Captions");
    // The same text is returned by ControlsLine::TypeName(), a separate literal that a rename has
    // to change as well.
    registry.Register<ControlsLine>("ControlsLine");
    registry.Register<LocalizedText>("LocalizedText");
    registry.Register<UI_ButtonRewardedAd>("UI_ButtonRewardedAd");
    registry.Register<UI_ButtonClick>("UI_ButtonClick");
    registry.Register<ButtonClickAnalyticEventSender>("ButtonClickAnalyticEventSender");
    registry.Register<ScreenFader>("ScreenFader");
    registry.Register<ScreenFaderTween>("ScreenFaderTween");
    registry.Register<UI_PopUpAnimator>("UI_PopUpAnimator");
    registry.Register<PopUpEnabler>("PopUpEnabler");
    registry.Register<MenuQuit>("MenuQuit");
    registry.Register<PausePanel>("PausePanel");
    registry.Register<AutoDisabler>("AutoDisabler");
    registry.Register<ActiveStateFollower>("ActiveStateFollower");
    registry.Register<AdBannerEnabler>("AdBannerEnabler");
    registry.Register<BannerSpace>("BannerSpace");
    registry.Register<SliderValueName>("SliderValueName");
    registry.Register<ProgressBarDrawer>("ProgressBarDrawer");
    registry.Register<HealthBarDrawer>("HealthBarDrawer");
    registry.Register<Rotator>("Rotator");
    registry.Register<UI_Viewer>("UI_Viewer");
    registry.Register<MoreGamesLink>("MoreGamesLink");
    registry.Register<JoinUsLink>("JoinUsLink");
}
