/*
 * Each operation passes its own name to one helper that throws, so a call ends at once and the
 * exception text tells which operation was reached.
 */
#include "game/ads/Empty_AdsMediator.h"

#include <stdexcept>
#include <string>

namespace {
// The noreturn mark tells the compiler that control never comes back, so the two bool functions
// below need no return statement.
[[noreturn]] void NotImplemented(const char* operation) {
    throw std::logic_error(std::string("Empty_AdsMediator::") + operation + " is not implemented");
}
}  // namespace

void Empty_AdsMediator::ApplicationPaused(bool) { NotImplemented("ApplicationPaused"); }
void Empty_AdsMediator::Init() { NotImplemented("Init"); }
void Empty_AdsMediator::ShowBanner(const std::string&) { NotImplemented("ShowBanner"); }
void Empty_AdsMediator::ShowInterstitial(const std::string&) { NotImplemented("ShowInterstitial"); }
void Empty_AdsMediator::ShowRewarded(const std::string&) { NotImplemented("ShowRewarded"); }
void Empty_AdsMediator::HideBanner() { NotImplemented("HideBanner"); }
void Empty_AdsMediator::DestroyBanner() { NotImplemented("DestroyBanner"); }
bool Empty_AdsMediator::IsInterstitialReady() { NotImplemented("IsInterstitialReady"); }
bool Empty_AdsMediator::IsRewardedReady() { NotImplemented("IsRewardedReady"); }
