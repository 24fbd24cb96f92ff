#include "HouseSections.h"

namespace scenegen::house {

std::vector<Obj> BuildEscapes(Context&, const Ids& id) {
    Obj car(id("house_car"), "Car");
    car.Pos({22.5f, 0, 4.5f});
    return {car};
}

}  // namespace scenegen::house
