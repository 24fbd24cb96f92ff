# The browser build's libraries, built by scripts/web-libs from Debian's
# source packages into SHUTIN_WEB_PREFIX. Each is given the imported target
# name that the native build's find modules give it, so the per-folder CMake
# files are the same for both builds. OpenAL is emscripten's own (Web Audio);
# GL is WebGL 2 through the GLES 3 headers; there is no HTTP library (the
# remote configuration is fetched with the browser's fetch).
if(NOT SHUTIN_WEB_PREFIX OR NOT EXISTS "${SHUTIN_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "SHUTIN_WEB_PREFIX must name a folder made by scripts/web-libs "
    "(got '${SHUTIN_WEB_PREFIX}'); scripts/web does this for you")
endif()
set(_web "${SHUTIN_WEB_PREFIX}")

# Every translation unit may throw (JSON parsing, file errors): emscripten
# disables exceptions unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# libc++ 13 has only the coroutine TS's <experimental/coroutine>, which clang
# 14 warns it will stop reading in LLVM 15 (engine/core/compat/Coroutine.h):
# a fact of this toolchain, not of the code, so that warning alone is off
# while every other one is an error (the web preset).
add_compile_options(-Wno-deprecated-experimental-coroutine)

function(_shutin_web_lib target)
  cmake_parse_arguments(L "" "" "LIBS;INCLUDES;OPTIONS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(libs "")
  foreach(l ${L_LIBS})
    list(APPEND libs "${_web}/lib/lib${l}.a")
  endforeach()
  set(incs "")
  foreach(i ${L_INCLUDES})
    list(APPEND incs "${_web}/include/${i}")
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_LINK_LIBRARIES "${libs};${L_OPTIONS}"
    INTERFACE_INCLUDE_DIRECTORIES "${incs}")
endfunction()

_shutin_web_lib(glm::glm INCLUDES .)
_shutin_web_lib(nlohmann_json::nlohmann_json INCLUDES .)
_shutin_web_lib(Threads::Threads)
_shutin_web_lib(SDL2::SDL2 LIBS SDL2 INCLUDES SDL2)
_shutin_web_lib(Freetype::Freetype LIBS freetype INCLUDES freetype2)
_shutin_web_lib(OpenAL::OpenAL OPTIONS -lopenal)
_shutin_web_lib(PkgConfig::EPOXY)
_shutin_web_lib(PkgConfig::STB INCLUDES stb)
_shutin_web_lib(PkgConfig::SNDFILE LIBS sndfile INCLUDES .)
_shutin_web_lib(PkgConfig::FRIBIDI LIBS fribidi INCLUDES fribidi)
_shutin_web_lib(PkgConfig::SODIUM LIBS sodium INCLUDES .)
_shutin_web_lib(PkgConfig::HTTPLIB OPTIONS -sFETCH=1)
_shutin_web_lib(OpenSSL::SSL OPTIONS -sFETCH=1)
_shutin_web_lib(PkgConfig::HARFBUZZ LIBS harfbuzz INCLUDES harfbuzz)
_shutin_web_lib(Bullet::Bullet LIBS BulletDynamics BulletCollision LinearMath INCLUDES bullet)
_shutin_web_lib(RecastNavigation::Recast LIBS Recast INCLUDES recastnavigation)
_shutin_web_lib(RecastNavigation::Detour LIBS Detour INCLUDES recastnavigation)
_shutin_web_lib(RecastNavigation::DetourCrowd LIBS DetourCrowd INCLUDES recastnavigation)
