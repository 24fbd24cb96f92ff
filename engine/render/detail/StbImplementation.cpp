// The browser build compiles stb's image reader and PNG writer itself; the
// desktop build links Debian's libstb, which holds them already.
#ifdef __EMSCRIPTEN__
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
#endif
