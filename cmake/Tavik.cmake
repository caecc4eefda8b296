# Helpers shared by every CMakeLists of the project.
include(GoogleTest)

set_property(GLOBAL PROPERTY TAVIK_CORE_TARGETS "")

# Debian's hardening for every program of the directory: the flags dpkg-buildflags gives with
# hardening=+all (stack protector, format checks, fortified libc calls, full RELRO with immediate
# binding, position-independent executables). Fortification needs the optimiser, so a Debug build goes
# without it rather than warn in every file.
macro(tavik_harden)
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|i.86")
    add_compile_options(-fstack-clash-protection -fcf-protection)
  endif()
  add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endmacro()

# A library of the core: no Qt. Its include path is src/ only and tavik_check_core_links_no_qt()
# refuses the configuration if anything it links (directly or through another library) is Qt.
function(tavik_core_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY TAVIK_CORE_TARGETS ${name})
endfunction()

function(_tavik_collect_links target out)
  set(seen ${${out}})
  get_target_property(libs ${target} LINK_LIBRARIES)
  get_target_property(ilibs ${target} INTERFACE_LINK_LIBRARIES)
  foreach(lib IN LISTS libs ilibs)
    if(NOT lib OR lib MATCHES "-NOTFOUND$" OR lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    if(TARGET ${lib})
      _tavik_collect_links(${lib} seen)
    endif()
  endforeach()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(tavik_check_core_links_no_qt)
  get_property(core GLOBAL PROPERTY TAVIK_CORE_TARGETS)
  foreach(t IN LISTS core)
    set(all "")
    _tavik_collect_links(${t} all)
    foreach(lib IN LISTS all)
      if(lib MATCHES "^Qt[0-9]*::" OR lib MATCHES "libQt")
        message(FATAL_ERROR "core library ${t} links ${lib}: the core must stay free of Qt")
      endif()
    endforeach()
  endforeach()
endfunction()

# One test executable per suite; LABEL is unit, gui or integration.
function(tavik_test name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${ARG_LABEL} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# The layers from the ground floor up. A library may link only libraries of the rows before its own;
# tavik_check_layers() refuses the configuration when one links a library of its own row or above
# (directly or through another library), so an upward dependency never builds. Libraries of one row
# ("|" between them) stand side by side and may not link each other.
set(TAVIK_LAYERS
  tavik_profile
  tavik_protocol
  tavik_data
  tavik_transport
  tavik_access
  tavik_session
  tavik_service
  "tavik_sim|tavik_cli_commands"
  tavik_gui_controls
  tavik_gui_access
  tavik_gui_pages
  tavik_gui_link
  "tavik_gui_remote|tavik_gui_service"
  tavik_gui_app)

function(tavik_check_layers)
  set(rank 0)
  foreach(row IN LISTS TAVIK_LAYERS)
    string(REPLACE "|" ";" members "${row}")
    foreach(lib IN LISTS members)
      set(_rank_${lib} ${rank})
      list(APPEND layered ${lib})
    endforeach()
    math(EXPR rank "${rank} + 1")
  endforeach()
  foreach(lib IN LISTS layered)
    if(NOT TARGET ${lib})
      continue()
    endif()
    set(all "")
    _tavik_collect_links(${lib} all)
    foreach(dep IN LISTS all)
      if(DEFINED _rank_${dep} AND NOT _rank_${dep} LESS _rank_${lib})
        message(FATAL_ERROR "${lib} links ${dep}, which is not below it: a layer links only what is below it")
      endif()
    endforeach()
  endforeach()
endfunction()
