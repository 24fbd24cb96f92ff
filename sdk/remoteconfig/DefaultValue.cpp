#include "sdk/remoteconfig/DefaultValue.h"

#include <cmath>

#include "engine/core/compat/CharConv.h"

namespace sdk::remoteconfig {

DefaultValue::DefaultValue(double value) {
    if (!std::isfinite(value)) {
        _text = "0";
        return;
    }
    _text = engine::compat::ShortestText(value);
}

}  // namespace sdk::remoteconfig
