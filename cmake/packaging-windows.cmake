# The zip a caller unpacks on Windows: lorimax.exe with Qt's DLLs, the platform plug-in and the
# C++ runtime beside it ("cpack" in the build folder, scripts/package-windows).
set(CPACK_GENERATOR ZIP)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL lorimax)
set(CPACK_PACKAGE_NAME lorimax)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME lorimax-${PROJECT_VERSION}-windows-x64)
set(CPACK_ARCHIVE_LORIMAX_FILE_NAME ${CPACK_PACKAGE_FILE_NAME})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
