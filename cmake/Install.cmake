# What `cmake --install` puts where (under CMAKE_INSTALL_PREFIX), and the
# Debian package CPack makes of it (scripts/package):
#   bin/shut-in                                  the game
#   share/shut-in/                               its content (found beside the executable)
#   share/applications/shut-in.desktop           the menu entry
#   share/icons/hicolor/<n>x<n>/apps/shut-in.png the icon, scaled by tools/icongen
#   share/man/man6/shut-in.6.gz                  the manual page
#   share/doc/shut-in/copyright                  the licence
include(GNUInstallDirs)

install(TARGETS shut-in RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The test and benchmark scenes stay behind; scenarios ship (a player can run
# the game's own checks headless).
install(DIRECTORY content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/shut-in
  PATTERN "README.md" EXCLUDE
  REGEX "/scenes/(test|bench)$" EXCLUDE)
install(FILES packaging/shut-in.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

set(shutin_icons "${CMAKE_BINARY_DIR}/icons/hicolor")
set(shutin_icon_files)
foreach(size 16 22 24 32 48 64 128 256 512)
  list(APPEND shutin_icon_files "${shutin_icons}/${size}x${size}/apps/shut-in.png")
endforeach()
add_custom_command(OUTPUT ${shutin_icon_files}
  COMMAND icongen "${CMAKE_SOURCE_DIR}/packaging/shut-in.png" "${shutin_icons}"
  DEPENDS icongen "${CMAKE_SOURCE_DIR}/packaging/shut-in.png"
  COMMENT "Scaling the icon to the hicolor sizes")
configure_file(packaging/shut-in.6 "${CMAKE_BINARY_DIR}/man/shut-in.6" @ONLY)
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/man/shut-in.6.gz"
  COMMAND gzip -9nf -k "${CMAKE_BINARY_DIR}/man/shut-in.6"
  DEPENDS "${CMAKE_BINARY_DIR}/man/shut-in.6"
  COMMENT "Compressing the manual page")
add_custom_target(shutin_install_files ALL DEPENDS ${shutin_icon_files} "${CMAKE_BINARY_DIR}/man/shut-in.6.gz")
install(DIRECTORY "${shutin_icons}/" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES "${CMAKE_BINARY_DIR}/man/shut-in.6.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/shut-in RENAME copyright)

# The Debian package: shut-in_<version>_amd64.deb, its dependencies read from
# the shared libraries the game links (dpkg-shlibdeps).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME shut-in)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the Shut In developers")
set(CPACK_PACKAGE_CONTACT "the Shut In developers <shut-in@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "first-person horror escape game")
set(CPACK_PACKAGE_DESCRIPTION "You are shut in a house. Find keys and tools, carry one thing at a time, hide \
from what walks the house, and escape by restoring the car or opening the secret door.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, not linked: the GL and EGL drivers (through libepoxy)
# and the interface fonts (per script).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, libgl1-mesa-dri, fonts-dejavu-core, fonts-noto-core")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/package")
include(CPack)
