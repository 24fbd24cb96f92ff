#include "Generators.h"

namespace scenegen {

SceneFile BuildMainScene(Context&) {
    SceneFile file;
    file.Add(Obj("main_root", "Main"));
    return file;
}

}  // namespace scenegen
