// LayerMask: a set of layers (0..31) as bits; layer n is bit (1 << n).
//
// In scene files a mask is a number (the bits), or an array of layer numbers
// and layer names ("Default", "Player"), names looked up in the type
// registry's layer table.
#pragma once

#include <cstdint>

namespace engine {

struct LayerMask {
    uint32_t value = 0;

    static constexpr LayerMask Everything() { return LayerMask{0xFFFFFFFFu}; }
    static constexpr LayerMask Of(int layer) {
        return layer >= 0 && layer < 32 ? LayerMask{1u << layer} : LayerMask{};
    }
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
    bool operator==(const LayerMask&) const = default;
};

}  // namespace engine
