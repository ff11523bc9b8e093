# Debian packages made with "cpack" in a build folder: keyword-board (kwboard
# with the plug-in and the sysop's documents) and lorimax (the caller's
# program alone). Their dependencies come from the libraries the programs
# link (dpkg-shlibdeps).
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL board lorimax)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Keyword developers <keyword@example.org>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)

set(CPACK_DEBIAN_BOARD_PACKAGE_NAME keyword-board)
# sz and rz, which kwboard serve runs for transfers, are programs, not
# libraries: dpkg-shlibdeps cannot see them.
# systemd-sysusers and systemd-tmpfiles make the board's user and folder.
set(CPACK_DEBIAN_BOARD_PACKAGE_DEPENDS
  "lrzsz, systemd | systemd-sysusers, systemd | systemd-tmpfiles")
set(CPACK_DEBIAN_BOARD_PACKAGE_CONTROL_EXTRA
  ${PROJECT_SOURCE_DIR}/board/dist/postinst ${PROJECT_SOURCE_DIR}/board/dist/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_COMPONENT_BOARD_DESCRIPTION
  "kwboard, a bulletin board that runs the keyword search plug-in\nThe reference board host with the VEZOVAR plug-in: a SQLite board that a sysop\nstocks from folders of files and lets callers search, with the sysop's guide.")
set(CPACK_DEBIAN_LORIMAX_PACKAGE_NAME lorimax)
set(CPACK_COMPONENT_LORIMAX_DESCRIPTION
  "caller's program for keyword search results and tag files\nlorimax (Keyword Vantrel) opens a results file (*.KQR) from a board as a tree,\ntags files and writes keyword.tag for the board's next call.")
include(CPack)
