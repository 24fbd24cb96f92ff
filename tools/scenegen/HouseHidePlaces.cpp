#include "HouseSections.h"

namespace scenegen::house {

std::vector<Obj> BuildHidePlaces(Context&, const Ids&) { return {}; }

}  // namespace scenegen::house
