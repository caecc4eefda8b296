# What a build for Windows (MinGW-w64, cmake/MinGW-w64-x86_64.cmake) needs besides the common flags:
# the system's headers in their Unicode-neutral form, GoogleTest built from source with the same
# compiler, CLI11 (headers only) from the build machine, and a runtime that needs no DLLs beside the
# program unless Qt's DLLs come along anyway.

add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 WIN32_LEAN_AND_MEAN NOMINMAX
                        # localtime_r and gmtime_r, as on POSIX systems
                        _POSIX_THREAD_SAFE_FUNCTIONS=200112L)
# ASLR (64-bit too) and no-execute data: the PE counterparts of the hardening flags of a Debian build.
add_link_options(-Wl,--dynamicbase -Wl,--nxcompat -Wl,--high-entropy-va)

# Static libstdc++, libgcc and winpthreads: tavikctl.exe and the suites run from any folder. The window
# shares one C++ runtime with Qt's DLLs instead.
if(TAVIK_GUI)
  set(_tavik_static_default OFF)
else()
  set(_tavik_static_default ON)
endif()
option(TAVIK_WINDOWS_STATIC_RUNTIME "Link the C++ runtime into each program" ${_tavik_static_default})
if(TAVIK_WINDOWS_STATIC_RUNTIME)
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()

# CLI11 is headers only; the build machine's copy serves (only its folder goes on the include path, not
# the rest of the machine's headers).
set(TAVIK_CLI11_INCLUDE "/usr/include" CACHE PATH "Folder that holds CLI/CLI.hpp")
if(EXISTS "${TAVIK_CLI11_INCLUDE}/CLI/CLI.hpp")
  file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/cli11-include")
  file(CREATE_LINK "${TAVIK_CLI11_INCLUDE}/CLI" "${CMAKE_BINARY_DIR}/cli11-include/CLI" SYMBOLIC)
  set(CLI11_DIR "${CMAKE_CURRENT_LIST_DIR}/windows" CACHE PATH "" FORCE)
  set(TAVIK_CLI11_HEADERS "${CMAKE_BINARY_DIR}/cli11-include")
endif()

# GoogleTest from its source (Debian's googletest package puts it in /usr/src/googletest).
if(TAVIK_TESTS)
  set(TAVIK_GOOGLETEST_SOURCE "/usr/src/googletest" CACHE PATH "GoogleTest's source folder")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${TAVIK_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  foreach(lib gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
endif()

# The icon and the version resource (packaging/windows) of a Windows program: what Explorer shows in
# the file's properties and as its icon.
enable_language(RC)
find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(TAVIK_ICO ${CMAKE_BINARY_DIR}/generated/tavik-setup.ico)
file(GLOB _tavik_icon_pngs ${PROJECT_SOURCE_DIR}/packaging/icons/tavik-setup-*.png)
add_custom_command(OUTPUT ${TAVIK_ICO}
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/packaging/windows/make_ico.py ${TAVIK_ICO} ${_tavik_icon_pngs}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/windows/make_ico.py ${_tavik_icon_pngs}
  COMMENT "Packing the program icon")
add_custom_target(tavik_windows_icon DEPENDS ${TAVIK_ICO})
function(tavik_windows_resources target description)
  set(TAVIK_RC_NAME ${target})
  set(TAVIK_RC_DESCRIPTION "${description}")
  set(rc ${CMAKE_BINARY_DIR}/generated/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${TAVIK_ICO})
  add_dependencies(${target} tavik_windows_icon)
endfunction()
