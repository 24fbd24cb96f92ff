/*
 * Collects quads and texts in separate arrays, with one item per addition that records its sort
 * order, kind and index, so that both kinds can be ordered together.
 */
#include "engine/render/OverlayList.h"

#include <algorithm>

namespace engine {

void OverlayList::AddQuad(int sortOrder, const OverlayQuad& quad) {
    _items.push_back({sortOrder, Kind::Quad, _quads.size()});
    _quads.push_back(quad);
}

void OverlayList::AddText(int sortOrder, OverlayText text) {
    _items.push_back({sortOrder, Kind::Text, _texts.size()});
    _texts.push_back(std::move(text));
}

void OverlayList::Clear() {
    _items.clear();
    _quads.clear();
    _texts.clear();
}

std::vector<OverlayList::Item> OverlayList::Ordered() const {
    std::vector<Item> ordered = _items;
    // Stability keeps the adding order among equals: sort orders 1, 0, 1 draw as second, first,
    // third.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Item& a, const Item& b) { return a.sortOrder < b.sortOrder; });
    return ordered;
}

}  // namespace engine
