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

# One test executable per suite; LABEL is unit, gui or integration; SHARDS splits a suite's cases over
# that many processes (GoogleTest's sharding). THREADS marks a unit suite whose
# cases start threads of their own: the ThreadSanitizer build (TAVIK_TSAN) builds and runs those and the
# gui and integration suites, and leaves the other unit suites to the AddressSanitizer build.
#
# A suite is one ctest test, one process for all its cases (a window suite starts its QApplication once,
# not once per case); a failing case still reads by name in the output. TAVIK_TEST_EACH_CASE makes every
# case a ctest test of its own again (one process each), for picking cases with ctest -R.
function(tavik_test name)
  cmake_parse_arguments(ARG "THREADS" "LABEL;SHARDS" "SOURCES;LIBS" ${ARGN})
  if(TAVIK_TSAN AND ARG_LABEL STREQUAL "unit" AND NOT ARG_THREADS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_LABEL STREQUAL "unit")
    # What scripts/test --quick builds: the unit suites and nothing else.
    if(NOT TARGET unit_suites)
      add_custom_target(unit_suites)
    endif()
    add_dependencies(unit_suites ${name})
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  if("tavik_gui_test_main" IN_LIST ARG_LIBS AND TAVIK_PCH)
    tavik_qt_pch_reuse(${name} tavik_gui_test_main)
    # Qt Test defines the test's own build and source folders, different in every folder, which would
    # make the shared header unusable; no suite looks its data up there.
    target_compile_options(${name} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
  endif()
  set(labels ${ARG_LABEL})
  set(environment "QT_QPA_PLATFORM=offscreen;FONTCONFIG_FILE=${PROJECT_SOURCE_DIR}/tests/fonts.conf")
  if(ARG_THREADS)
    list(APPEND labels threads)
  endif()
  if(TAVIK_TEST_EACH_CASE)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS "${labels}" ENVIRONMENT "${environment}")
  elseif(ARG_SHARDS)
    # A suite that mostly waits on a real line runs as SHARDS processes side by side, each a share of
    # its cases, started first: alone it would be the last test still running.
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(shard RANGE ${last})
      add_test(NAME ${name}_${shard} COMMAND ${name} --gtest_brief=1)
      set_tests_properties(${name}_${shard} PROPERTIES LABELS "${labels}" COST 1000
        ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}")
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES LABELS "${labels}" ENVIRONMENT "${environment}")
  endif()
endfunction()

# Precompiled headers for the targets that include much of Qt Widgets (TAVIK_PCH, on by default): the
# toolkit's headers are most of what such a file costs to compile. The window's libraries share one
# header built for tavik_gui_controls, the window's suites one built for tavik_gui_test_main.
set(TAVIK_QT_PCH_HEADERS
  <array> <functional> <memory> <optional> <string> <vector>
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QDialogButtonBox> <QGridLayout> <QGroupBox>
  <QHBoxLayout> <QLabel> <QLineEdit> <QObject> <QPointer> <QPushButton> <QRadioButton> <QString>
  <QTimer> <QVBoxLayout> <QWidget>)
function(tavik_qt_pch target)
  if(NOT TAVIK_PCH)
    return()
  endif()
  if(target STREQUAL "tavik_gui_controls")
    target_precompile_headers(${target} PRIVATE ${TAVIK_QT_PCH_HEADERS})
  elseif(target STREQUAL "tavik_gui_test_main")
    target_precompile_headers(${target} PRIVATE ${TAVIK_QT_PCH_HEADERS} <QTest> <gtest/gtest.h>)
    target_compile_options(${target} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
  else()
    message(FATAL_ERROR "tavik_qt_pch: ${target} builds no header of its own; use tavik_qt_pch_reuse")
  endif()
endfunction()
function(tavik_qt_pch_reuse target from)
  if(TAVIK_PCH)
    target_precompile_headers(${target} REUSE_FROM ${from})
    # A header the compiler cannot use is a slower build, not a broken one: say so.
    target_compile_options(${target} PRIVATE -Winvalid-pch)
  endif()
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
  "tavik_gui_remote|tavik_gui_service|tavik_gui_network"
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
