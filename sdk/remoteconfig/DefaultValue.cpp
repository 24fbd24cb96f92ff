#include "sdk/remoteconfig/DefaultValue.h"

#include <cmath>

#include "engine/core/compat/CharConv.h"

namespace sdk::remoteconfig {

// GCC 12 at -O2 reports a false -Wrestrict overlap in the memcpy of
// std::string's assignment once inlined here (its range analysis of the
// replaced length goes astray); the copy is between distinct buffers.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
DefaultValue::DefaultValue(double value) {
    if (!std::isfinite(value)) {
        _text = "0";
        return;
    }
    _text = engine::compat::ShortestText(value);
}
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic pop
#endif

}  // namespace sdk::remoteconfig
