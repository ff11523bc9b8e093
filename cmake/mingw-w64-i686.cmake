# 32-bit Windows: __stdcall at the boundary, exports undecorated by the .def.
# Its test programs are built but not run: Debian's 64-bit Wine runs no 32-bit
# program without a multiarch install.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(KEYWORD_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
