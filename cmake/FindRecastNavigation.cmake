# FindRecastNavigation: Recast (navmesh building), Detour (queries) and
# DetourCrowd (agents), as Debian's librecast-dev installs them: headers in
# <prefix>/include/recastnavigation, one shared library each, no CMake or
# pkg-config files of their own.
#
# Imported targets: RecastNavigation::Recast, RecastNavigation::Detour,
# RecastNavigation::DetourCrowd (which needs Detour). Variables:
# RecastNavigation_FOUND, RecastNavigation_INCLUDE_DIR.
include(FindPackageHandleStandardArgs)

find_path(RecastNavigation_INCLUDE_DIR NAMES Recast.h DetourNavMesh.h DetourCrowd.h
  PATH_SUFFIXES recastnavigation)
find_library(RecastNavigation_Recast_LIBRARY NAMES Recast)
find_library(RecastNavigation_Detour_LIBRARY NAMES Detour)
find_library(RecastNavigation_DetourCrowd_LIBRARY NAMES DetourCrowd)
mark_as_advanced(RecastNavigation_INCLUDE_DIR RecastNavigation_Recast_LIBRARY
  RecastNavigation_Detour_LIBRARY RecastNavigation_DetourCrowd_LIBRARY)

find_package_handle_standard_args(RecastNavigation
  REQUIRED_VARS RecastNavigation_INCLUDE_DIR RecastNavigation_Recast_LIBRARY
    RecastNavigation_Detour_LIBRARY RecastNavigation_DetourCrowd_LIBRARY)

if(RecastNavigation_FOUND)
  foreach(lib Recast Detour DetourCrowd)
    if(NOT TARGET RecastNavigation::${lib})
      add_library(RecastNavigation::${lib} UNKNOWN IMPORTED)
      set_target_properties(RecastNavigation::${lib} PROPERTIES
        IMPORTED_LOCATION "${RecastNavigation_${lib}_LIBRARY}"
        INTERFACE_INCLUDE_DIRECTORIES "${RecastNavigation_INCLUDE_DIR}")
    endif()
  endforeach()
  set_property(TARGET RecastNavigation::DetourCrowd APPEND PROPERTY INTERFACE_LINK_LIBRARIES RecastNavigation::Detour)
endif()
