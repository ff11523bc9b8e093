# Cross-building for Windows with Debian's mingw-w64 (the POSIX thread model).
# The including toolchain file sets KEYWORD_MINGW_TRIPLET and the processor.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${KEYWORD_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KEYWORD_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KEYWORD_MINGW_TRIPLET}-windres)
set(CMAKE_DLLTOOL ${KEYWORD_MINGW_TRIPLET}-dlltool)
set(CMAKE_OBJDUMP ${KEYWORD_MINGW_TRIPLET}-objdump)
set(CMAKE_FIND_ROOT_PATH /usr/${KEYWORD_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ runtime and the thread library go into each module, so that a DLL
# or test program needs nothing beside it but Windows itself. Qt's own build
# keeps them as DLLs, shared by Qt and the program on top of it.
if(NOT KEYWORD_MINGW_SHARED_RUNTIME)
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
  set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
  set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
endif()
