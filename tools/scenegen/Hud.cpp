#include "Generators.h"

namespace scenegen {

std::vector<Obj> BuildHud(Context&, const HouseLinks&) { return {}; }

}  // namespace scenegen
