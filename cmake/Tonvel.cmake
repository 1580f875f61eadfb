# Project functions: every target gets the same warnings, sanitizer flags and
# (for tests) CTest registration, so each folder's CMakeLists is a list of
# its sources and dependencies.
include_guard(GLOBAL)

find_package(Threads REQUIRED)
find_package(GTest REQUIRED)

set(TONVEL_KEYS_FILE ${PROJECT_SOURCE_DIR}/config/table-keys.json)

function(tonvel_apply_flags target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  # Line tables are enough for backtraces and sanitizer reports. Full debug
  # information made every test program some 350 MB and the two test builds
  # together larger than a build machine's free disk.
  if(NOT TONVEL_FULL_DEBUG_INFO)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
  endif()
  if(TONVEL_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# tonvel_library(NAME SOURCES ... DEPS ...)
# Headers live beside the sources; dependents include them as "folder/Header.h".
function(tonvel_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  tonvel_apply_flags(${name})
  if(TONVEL_SANITIZE)
    target_link_options(${name} INTERFACE -fsanitize=address,undefined)
  endif()
endfunction()

# tonvel_app(NAME OUTPUT_NAME SOURCES ... DEPS ...)
function(tonvel_app name)
  cmake_parse_arguments(ARG "" "OUTPUT_NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  if(ARG_OUTPUT_NAME)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT_NAME})
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  tonvel_apply_flags(${name})
endfunction()

# tonvel_test(NAME SOURCES ... DEPS ... [LABELS ...])
# One executable per test file group; registered with CTest through gtest.
function(tonvel_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    TONVEL_KEYS_FILE="${TONVEL_KEYS_FILE}"
    TONVEL_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    TONVEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  tonvel_apply_flags(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${ARG_LABELS}")
endfunction()

# The domain core must stay free of Qt Gui and Widgets: fail the build if any
# core library picks them up, directly or through a dependency.
function(tonvel_collect_links target out)
  set(seen ${${out}})
  get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
  get_target_property(plinks ${target} LINK_LIBRARIES)
  foreach(l IN LISTS links plinks)
    if(l AND NOT l IN_LIST seen)
      list(APPEND seen ${l})
      if(TARGET ${l})
        tonvel_collect_links(${l} seen)
      endif()
    endif()
  endforeach()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(tonvel_check_core_is_gui_free)
  foreach(core tonvel_common tonvel_crypto tonvel_store tonvel_remote tonvel_client_core)
    if(TARGET ${core})
      set(all "")
      tonvel_collect_links(${core} all)
      foreach(l IN LISTS all)
        if(l MATCHES "Qt[0-9]*::(Gui|Widgets)")
          message(FATAL_ERROR "${core} links ${l}: the core must not depend on Qt Gui or Widgets")
        endif()
      endforeach()
    endif()
  endforeach()
endfunction()

# tonvel_bench(NAME SOURCES ... DEPS ...): a Google Benchmark executable in bin/bench.
function(tonvel_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE TONVEL_KEYS_FILE="${TONVEL_KEYS_FILE}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  tonvel_apply_flags(${name})
endfunction()

# tonvel_fuzz_target(NAME SOURCES ... DEPS ...): a libFuzzer executable in
# tests/, built only with clang (configure a separate build with
# CXX=clang++ and -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined).
# Every build also runs the same target body a bounded number of times as
# an ordinary test.
function(tonvel_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endfunction()
