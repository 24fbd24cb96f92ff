# Helpers that keep the per-folder CMake files short.
#
# shutin_module(NAME DIR [DEPS ...]) builds every .cpp under DIR into a static
# library NAME. Each module is its own library so a compile error in one
# module does not stop the others from building and testing.
function(shutin_module name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT srcs)
    # A module with no sources yet still builds as an (empty) library.
    set(stub "${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp")
    file(WRITE "${stub}" "// ${name} has no sources yet.\n")
    set(srcs "${stub}")
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# shutin_test(NAME DIR LIBS...) builds every .cpp under DIR into one GoogleTest
# executable and registers its cases with CTest.
function(shutin_test name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE SHUTIN_TEST_CONTENT_DIR="${SHUTIN_CONTENT_DIR}"
    SHUTIN_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # The programs listed in SHUTIN_WINDOW_TESTS open real windows, and the
  # test command gives every test one virtual display: a window that loses
  # the focus to another test's window stops its game's clocks (the game is
  # in the background then), so those cases never run side by side.
  set(lock "")
  if(name IN_LIST SHUTIN_WINDOW_TESTS)
    set(lock RESOURCE_LOCK display)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SHUTIN_CONTENT_DIR=${SHUTIN_CONTENT_DIR}" ${lock})
endfunction()
