#include "Generators.h"

namespace scenegen {

std::vector<Obj> BuildHouse(Context&, HouseLinks&) {
    std::vector<Obj> out;
    out.push_back(Obj("house_floor", "Floor").Scale({20, 0.2f, 20}).Pos({0, -0.1f, 0})
                      .Add("MeshRenderer", {{"mesh", "Box"}}).Add("BoxCollider"));
    return out;
}

}  // namespace scenegen
