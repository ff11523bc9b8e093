# lorimax.exe (included from offline/Viewer): a window of its own, no console, with its icon.
# Qt's DLLs, the platform plug-ins and the C++ runtime lie beside the programs, where Windows
# and Qt look for them, so that lorimax and its tests run from the build folder; the zip holds
# what lorimax needs of them.
enable_language(RC)
set_target_properties(lorimax PROPERTIES WIN32_EXECUTABLE ON)
target_sources(lorimax PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/lorimax.rc)
add_custom_target(lorimax_windows_dlls
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui>
          $<TARGET_FILE:Qt6::Widgets> $<TARGET_FILE:Qt6::Test> ${KEYWORD_MINGW_RUNTIME_DLLS}
          ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/platforms
          ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/styles
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>
          $<TARGET_FILE:Qt6::QOffscreenIntegrationPlugin> ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/platforms
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>
          ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/styles
  COMMENT "Laying Qt's DLLs beside lorimax")
add_dependencies(lorimax_core lorimax_windows_dlls)

install(TARGETS lorimax RUNTIME DESTINATION . COMPONENT lorimax)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/desktop/register-kqr.cmd
              ${CMAKE_CURRENT_SOURCE_DIR}/desktop/unregister-kqr.cmd DESTINATION . COMPONENT lorimax)
install(IMPORTED_RUNTIME_ARTIFACTS Qt6::Core Qt6::Gui Qt6::Widgets RUNTIME DESTINATION .
        COMPONENT lorimax)
install(FILES ${KEYWORD_MINGW_RUNTIME_DLLS} DESTINATION . COMPONENT lorimax)
install(IMPORTED_RUNTIME_ARTIFACTS Qt6::QWindowsIntegrationPlugin LIBRARY DESTINATION platforms
        COMPONENT lorimax)
install(IMPORTED_RUNTIME_ARTIFACTS Qt6::QWindowsVistaStylePlugin LIBRARY DESTINATION styles
        COMPONENT lorimax)
# Without their symbols, which Debian's runtime DLLs carry: more than half of the zip's bytes.
install(CODE "
  file(GLOB_RECURSE dlls \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.dll\"
       \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.exe\")
  foreach(dll IN LISTS dlls)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\${dll}\" COMMAND_ERROR_IS_FATAL ANY)
  endforeach()" COMPONENT lorimax)
include(${CMAKE_CURRENT_LIST_DIR}/packaging-windows.cmake)
