# CLI11 for a cross build: its headers from the build machine (cmake/TavikWindows.cmake links them).
if(NOT TARGET CLI11::CLI11)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${TAVIK_CLI11_HEADERS}")
  set_property(TARGET CLI11::CLI11 PROPERTY INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${TAVIK_CLI11_HEADERS}")
endif()
set(CLI11_FOUND TRUE)
