# The Windows build: the plug-in as VEZOVAR.DLL, bound by ordinal to the host's
# ALCHEMW.DLL through an import library made from plugin/ALCHEMW.def.

set(KEYWORD_VEZOVAR_DEF ${PROJECT_SOURCE_DIR}/plugin/VEZOVAR.def)
set(KEYWORD_ALCHEMW_DEF ${PROJECT_SOURCE_DIR}/plugin/ALCHEMW.def)

# The service names carry their 32-bit __stdcall argument bytes; the 64-bit
# symbols have none.
file(READ ${KEYWORD_ALCHEMW_DEF} alchemw_def)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  string(REGEX REPLACE "(ALCHEMW_[0-9]+|ALDATETIMENOW)@[0-9]+" "\\1" alchemw_def "${alchemw_def}")
  set(dlltool_machine i386:x86-64)
else()
  set(dlltool_machine i386)
endif()
set(KEYWORD_ALCHEMW_TARGET_DEF ${CMAKE_BINARY_DIR}/ALCHEMW.def)
file(GENERATE OUTPUT ${KEYWORD_ALCHEMW_TARGET_DEF} CONTENT "${alchemw_def}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KEYWORD_ALCHEMW_DEF})

# --kill-at: the symbols stay decorated, the names the DLL is asked for do not.
set(alchemw_import_library ${CMAKE_BINARY_DIR}/libALCHEMW.a)
add_custom_command(OUTPUT ${alchemw_import_library}
  COMMAND ${CMAKE_DLLTOOL} --machine ${dlltool_machine} --kill-at --dllname ALCHEMW.DLL
          --input-def ${KEYWORD_ALCHEMW_TARGET_DEF} --output-lib ${alchemw_import_library}
  DEPENDS ${KEYWORD_ALCHEMW_TARGET_DEF}
  COMMENT "Making the import library of ALCHEMW.DLL")
add_custom_target(alchemw_import_library_file DEPENDS ${alchemw_import_library})
add_library(alchemw_imports INTERFACE)
target_link_libraries(alchemw_imports INTERFACE ${alchemw_import_library})
add_dependencies(alchemw_imports alchemw_import_library_file)

# A DLL of the boundary: upper-case name, exports as its .def gives them. On
# 32-bit Windows the __stdcall symbols are decorated; --kill-at keeps the
# decoration out of the export table, and the .def's plain names bind to the
# decorated symbols without a warning each.
function(keyword_boundary_dll target def)
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".DLL")
  target_sources(${target} PRIVATE ${def})
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    target_link_options(${target} PRIVATE "LINKER:--kill-at,--enable-stdcall-fixup")
  endif()
endfunction()
