// BannerView: the adaptive banner strip. The mediation manager hands it out
// (MediationManager::GetBannerView); the game's UI draws it as a strip across
// the top or bottom centre of the screen while IsVisible().
//
// A new view is hidden and sits at the bottom centre. It shows an ad only when
// its manager initialised successfully. After Dispose() every call does nothing
// and it is never visible again.
#pragma once

#include "sdk/ads/AdTypes.h"

namespace sdk::ads {

class BannerView {
public:
    BannerView(BannerSize size, bool hasAd) : _size(size), _hasAd(hasAd) {}

    void Activate() { if (!_disposed) _active = true; }
    void Deactivate() { if (!_disposed) _active = false; }
    void SetPosition(BannerPosition position) { if (!_disposed) _position = position; }
    void Dispose() { _disposed = true; _active = false; }

    bool IsActive() const { return _active; }
    bool IsDisposed() const { return _disposed; }
    // Activated, not disposed, and an ad to show.
    bool IsVisible() const { return _active && !_disposed && _hasAd; }
    BannerPosition Position() const { return _position; }
    BannerSize Size() const { return _size; }

    // Height of the adaptive strip, in density-independent pixels, for a screen
    // `screenWidthDp` wide: 50 on phones, 90 from 728 dp (tablets), never more
    // than a fifth of the width.
    static float AdaptiveHeight(float screenWidthDp);

private:
    friend class MediationManager;
    // The manager's initialisation ended successfully after the view was handed out.
    void SetHasAd(bool hasAd) { _hasAd = hasAd; }

    BannerSize _size;
    bool _hasAd;
    BannerPosition _position = BannerPosition::BottomCenter;
    bool _active = false;
    bool _disposed = false;
};

}  // namespace sdk::ads
