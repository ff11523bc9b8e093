# Installs lorimax into PREFIX and checks that a desktop finds the program, its entry for
# *.KQR files and its icon there.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                        --component lorimax
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()
foreach(installed bin/lorimax share/applications/lorimax.desktop
                  share/mime/packages/lorimax-results.xml share/icons/hicolor/32x32/apps/lorimax.png)
  if(NOT EXISTS "${PREFIX}/${installed}")
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()
file(READ "${PREFIX}/share/applications/lorimax.desktop" entry)
file(READ "${PREFIX}/share/mime/packages/lorimax-results.xml" type)
foreach(needed "Exec=lorimax %f" "Icon=lorimax" "MimeType=application/x-keyword-quarrix-results;")
  string(FIND "${entry}" "${needed}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the desktop entry lacks ${needed}")
  endif()
endforeach()
string(FIND "${type}" "<glob pattern=\"*.KQR\"/>" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the file type lacks its *.KQR pattern")
endif()
