# 64-bit Windows: the platform's C calling convention at the boundary.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KEYWORD_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

# Its test programs run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
