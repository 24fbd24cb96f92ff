#include "Generators.h"

namespace scenegen {

Obj BuildEnemy(Context&, const HouseLinks& links) {
    return Obj(ids::Enemy, "Enemy").Pos(links.enemySpawn);
}

}  // namespace scenegen
