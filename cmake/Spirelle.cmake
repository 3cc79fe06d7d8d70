# Shared build rules: one static library per subsystem folder, one test
# executable per test folder, common warnings and sanitizers.

set(SPIRELLE_ROOT ${CMAKE_SOURCE_DIR})
set(SPIRELLE_RESOURCES_DIR ${CMAKE_SOURCE_DIR}/resources)

add_library(spirelle_options INTERFACE)
target_include_directories(spirelle_options INTERFACE ${CMAKE_SOURCE_DIR})
target_compile_options(spirelle_options INTERFACE -Wall -Wextra)
if(SPIRELLE_WERROR)
  target_compile_options(spirelle_options INTERFACE -Werror)
endif()
# GCC 12 reports -Wrestrict inside libstdc++'s std::string copies once they
# are inlined at -O2 and above (a known false positive of that release, which
# names impossible sizes near 2^63); it says nothing about our own code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(spirelle_options INTERFACE -Wno-restrict)
endif()

if(SPIRELLE_SANITIZE)
  string(REPLACE ";" "," _san "${SPIRELLE_SANITIZE}")
  add_compile_options(-fsanitize=${_san} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${_san})
endif()

# Precompiled headers (SPIRELLE_PCH): the parts of the standard library
# most sources include, precompiled once per library; a folder adds its own
# heavy headers with PCH. A precompiled header is included before each
# source's own includes, so a source that forgets an include of one of these
# still compiles here; the fuzz preset's clang build and a configure with
# -DSPIRELLE_PCH=OFF show such a slip. ccache caches these compiles given
# -fpch-preprocess and the sloppiness set in the top CMakeLists.txt.
set(SPIRELLE_STD_PCH <algorithm> <atomic> <cmath> <cstdint> <cstring> <functional> <memory> <mutex> <string>
    <utility> <vector>)
if(SPIRELLE_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(spirelle_options INTERFACE -fpch-preprocess)
endif()

# spirelle_library(<folder> [DEPS lib...] [PRIVATE_DEPS lib...] [PCH header...])
# Builds every .cpp directly in the folder into the static library
# spirelle_<folder>. Sources are globbed so that new files need no list edit.
# PCH names the folder's heavy headers to precompile beside the standard ones
# ("elements/Element.h").
function(spirelle_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;PCH" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(_srcs)
    add_library(spirelle_${name} STATIC ${_srcs})
    target_link_libraries(spirelle_${name} PUBLIC spirelle_options ${ARG_DEPS})
    if(ARG_PRIVATE_DEPS)
      target_link_libraries(spirelle_${name} PRIVATE ${ARG_PRIVATE_DEPS})
    endif()
    if(SPIRELLE_PCH)
      set(_pch ${SPIRELLE_STD_PCH})
      foreach(_h IN LISTS ARG_PCH)
        # By name through the include path, so the generated header list reads
        # the same in every clone and ccache can share its precompiled form.
        list(APPEND _pch "<${_h}>")
      endforeach()
      target_precompile_headers(spirelle_${name} PRIVATE ${_pch})
    endif()
  else()
    add_library(spirelle_${name} INTERFACE)
    target_link_libraries(spirelle_${name} INTERFACE spirelle_options ${ARG_DEPS})
  endif()
endfunction()

# spirelle_test_pch(<target>)
# GoogleTest and gMock are most of the time of compiling a test source; every
# test executable reuses the one precompiled header of the library
# spirelle_testpch (tests/CMakeLists.txt), made once with the same flags.
function(spirelle_test_pch target)
  if(SPIRELLE_PCH)
    target_precompile_headers(${target} REUSE_FROM spirelle_testpch)
  endif()
endfunction()

# spirelle_tests(<folder> [POOLED] LIBS lib...)
# One GoogleTest executable per tests/<folder>, tests discovered by CTest.
# Discovered tests keep a single environment variable, so sanitizer options
# are compiled into the shared test main instead.
# POOLED (folders whose tests make and free elements by the thousand): under
# AddressSanitizer the document's objects come from the global allocator
# (foundation/PooledBlocks.h), so no test would run them through the pool
# that every other build uses. A twin executable, test_<folder>_pooled, links
# the same objects with the pool's source compiled to keep the pool there
# (its kept blocks marked for the sanitizer), and runs them all in one process.
function(spirelle_tests name)
  cmake_parse_arguments(ARG "POOLED" "" "LIBS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(test_${name} ${_srcs})
  target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} spirelle_testsupport GTest::gtest GTest::gmock)
  spirelle_test_pch(test_${name})
  gtest_discover_tests(test_${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      ENVIRONMENT "SPIRELLE_RESOURCES=${SPIRELLE_RESOURCES_DIR}"
      TIMEOUT 300)
  if(ARG_POOLED AND SPIRELLE_SANITIZE MATCHES "address")
    if(NOT TARGET spirelle_pooled_blocks)
      add_library(spirelle_pooled_blocks OBJECT ${SPIRELLE_ROOT}/foundation/BlockPool.cpp)
      target_link_libraries(spirelle_pooled_blocks PRIVATE spirelle_options)
      target_compile_definitions(spirelle_pooled_blocks PRIVATE SPIRELLE_POOLED_UNDER_ASAN=1)
    endif()
    # The pool's object comes first, so the library's own is never linked.
    add_executable(test_${name}_pooled $<TARGET_OBJECTS:spirelle_pooled_blocks> $<TARGET_OBJECTS:test_${name}>)
    # Whatever the folder links, also what its CMakeLists adds after this call.
    target_link_libraries(test_${name}_pooled PRIVATE "$<TARGET_PROPERTY:test_${name},LINK_LIBRARIES>")
    add_test(NAME ${name}_pooled COMMAND test_${name}_pooled)
    set_tests_properties(${name}_pooled PROPERTIES
      ENVIRONMENT "SPIRELLE_RESOURCES=${SPIRELLE_RESOURCES_DIR}" LABELS pooled TIMEOUT 600)
  endif()
endfunction()

# spirelle_gui_test(<target> [NAME <name>] [CASES] [WM] [RESOURCES] [NO_DISPLAY] [SCREEN <WxH>]
#                   [TIMEOUT <s>] [ENV <VAR=value>...] [COMMAND <program> <arg>...])
# Registers a window test executable with CTest (with COMMAND, that command
# in place of the target's executable: the first argument then only names
# the test, no target is needed; not with CASES). Without CASES it is one test,
# named NAME (the target's name without "test_" unless given), run on a
# virtual display of its own (xvfb-run, SCREEN at 24 bits, 1280x1024 unless
# given), or with NO_DISPLAY on the display the test run has (scripts/test.sh
# runs CTest under xvfb-run); under the openbox window manager with WM
# (frames, focus and placement need one: tests/platform/gui/with_wm.sh);
# TIMEOUT 180 unless given. With CASES every GoogleTest case of it is a test
# of its own, discovered before it runs, on the display the test run has;
# TIMEOUT 120 unless given (a discovered case keeps one environment
# variable: only RESOURCES). RESOURCES gives the program's resources, ENV
# further variables. Every test is labelled gui and holds the display's lock
# (captures read the screen, so no other test's window may lie over this
# one).
function(spirelle_gui_test target)
  cmake_parse_arguments(ARG "CASES;WM;RESOURCES;NO_DISPLAY" "NAME;SCREEN;TIMEOUT" "ENV;COMMAND" ${ARGN})
  if(ARG_CASES AND ARG_COMMAND)
    message(FATAL_ERROR "spirelle_gui_test(${target}): CASES discovers a target's cases, not a COMMAND's")
  endif()
  set(_env ${ARG_ENV})
  if(ARG_RESOURCES)
    list(APPEND _env SPIRELLE_RESOURCES=${SPIRELLE_RESOURCES_DIR})
  endif()
  if(ARG_CASES)
    if(NOT ARG_TIMEOUT)
      set(ARG_TIMEOUT 120)
    endif()
    set(_properties LABELS gui RESOURCE_LOCK x_display TIMEOUT ${ARG_TIMEOUT})
    if(_env)
      list(APPEND _properties ENVIRONMENT "${_env}")
    endif()
    gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES ${_properties})
    return()
  endif()
  if(NOT ARG_NAME)
    string(REGEX REPLACE "^test_" "" ARG_NAME ${target})
  endif()
  if(NOT ARG_SCREEN)
    set(ARG_SCREEN 1280x1024)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 180)
  endif()
  if(ARG_COMMAND)
    set(_command ${ARG_COMMAND})
  else()
    set(_command $<TARGET_FILE:${target}>)
  endif()
  if(ARG_WM)
    set(_command ${SPIRELLE_ROOT}/tests/platform/gui/with_wm.sh ${_command})
  endif()
  if(NOT ARG_NO_DISPLAY)
    set(_command xvfb-run -a -s "-screen 0 ${ARG_SCREEN}x24" ${_command})
  endif()
  add_test(NAME ${ARG_NAME} COMMAND ${_command})
  set_tests_properties(${ARG_NAME} PROPERTIES LABELS gui RESOURCE_LOCK x_display TIMEOUT ${ARG_TIMEOUT})
  if(_env)
    set_tests_properties(${ARG_NAME} PROPERTIES ENVIRONMENT "${_env}")
  endif()
endfunction()
