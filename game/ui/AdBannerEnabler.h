// AdBannerEnabler: the banner is shown while this component is enabled and
// hidden when it is disabled.
#pragma once

#include "engine/core/Component.h"

class AdBannerEnabler : public engine::Component {
public:
    const char* TypeName() const override { return "AdBannerEnabler"; }

protected:
    void OnEnable() override;
    void OnDisable() override;
};
