# lorimax on Windows: the Qt that scripts/build-qt-mingw cross-builds into its cache folder, with
# the host's Qt tools (moc, rcc, uic) of qt6-base-dev. Without that Qt the Windows build is the
# plug-in and the offline formats alone.
if(DEFINED ENV{QT_MINGW_DIR})
  set(qt_mingw_cache "$ENV{QT_MINGW_DIR}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(qt_mingw_cache "$ENV{XDG_CACHE_HOME}/keyword/qt-mingw")
else()
  set(qt_mingw_cache "$ENV{HOME}/.cache/keyword/qt-mingw")
endif()
set(KEYWORD_QT_MINGW "${qt_mingw_cache}/qt" CACHE PATH "The Windows Qt made by scripts/build-qt-mingw")
if(NOT EXISTS "${KEYWORD_QT_MINGW}/lib/cmake/Qt6/Qt6Config.cmake")
  message(STATUS "lorimax.exe is not built: no Windows Qt in ${KEYWORD_QT_MINGW} (scripts/build-qt-mingw makes it)")
  set(KEYWORD_LORIMAX OFF)
  return()
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${KEYWORD_QT_MINGW}")
set(Qt6_DIR "${KEYWORD_QT_MINGW}/lib/cmake/Qt6")
set(QT_HOST_PATH /usr)
file(GLOB qt_host_info /usr/lib/*/cmake/Qt6HostInfo)
list(GET qt_host_info 0 qt_host_info)
get_filename_component(QT_HOST_PATH_CMAKE_DIR "${qt_host_info}" DIRECTORY)

# The C++ runtime that Qt's DLLs share with the program, laid beside them.
set(KEYWORD_MINGW_RUNTIME_DLLS)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${found}")
    message(FATAL_ERROR "mingw-w64 has no ${dll}")
  endif()
  get_filename_component(found "${found}" REALPATH)
  list(APPEND KEYWORD_MINGW_RUNTIME_DLLS "${found}")
endforeach()
