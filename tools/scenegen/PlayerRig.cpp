#include "Generators.h"

namespace scenegen {

Obj BuildPlayer(Context&, const HouseLinks& links) {
    return Obj(ids::Player, "Player").Pos(links.playerSpawn);
}

}  // namespace scenegen
