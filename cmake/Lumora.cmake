# Helpers shared by every module: tests, fuzz targets, benchmarks and shipped data.

set(LUMORA_TEST_DIR ${CMAKE_BINARY_DIR}/tests)
set(LUMORA_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)

# lumora_test(<name> SOURCES ... [LIBS ...] [GUI] [APART <suffix> <filter>])
# A GoogleTest executable registered with CTest as one test: all its cases in one process, in
# shuffled order and twice, so that state one case leaves behind shows up in another.
# GUI tests run on an X server of their own (cmake/run-with-xserver), without a race for the display.
# A program whose cases passed but some skipped, for want of an outside program, ends with 77:
# CTest shows it as skipped, never as passed. APART runs the cases of a GoogleTest filter as a test
# of their own, <name>_<suffix>: those that need a program no package here provides, so that
# their skip does not hide the rest of the program.
function(lumora_test name)
  cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS;APART" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} lumora_test_main GTest::gtest GTest::gmock Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LUMORA_TEST_DIR})
  target_compile_definitions(${name} PRIVATE
    LUMORA_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    LUMORA_BIN_DIR="${LUMORA_BIN_DIR}"
    LUMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set(shuffled --gtest_shuffle --gtest_repeat=2)
  if(T_APART)
    list(GET T_APART 0 apart_suffix)
    list(GET T_APART 1 apart_filter)
    set(apart_name ${name}_${apart_suffix})
    add_test(NAME ${apart_name} COMMAND ${name} ${shuffled} --gtest_filter=${apart_filter})
    set(apart_tmp "${CMAKE_BINARY_DIR}/test-tmp/${apart_name}")
    file(MAKE_DIRECTORY "${apart_tmp}")
    set_tests_properties(${apart_name} PROPERTIES SKIP_RETURN_CODE 77 ENVIRONMENT
      "LUMORA_MACHINE_CONFIG=${CMAKE_BINARY_DIR}/test-machine;TEST_TMPDIR=${apart_tmp}/;TMPDIR=${apart_tmp}")
    list(APPEND shuffled --gtest_filter=-${apart_filter})
  endif()
  # Each test program gets a temporary folder of its own, so that runs of other build trees on the
  # same machine (and other programs of this run) never share a scratch file with it.
  set(tmp "${CMAKE_BINARY_DIR}/test-tmp/${name}")
  file(MAKE_DIRECTORY "${tmp}")
  if(T_GUI)
    add_test(NAME ${name} COMMAND ${LUMORA_SOURCE_ROOT}/cmake/run-with-xserver $<TARGET_FILE:${name}> ${shuffled})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "TEST_TMPDIR=${tmp}/;TMPDIR=${tmp}")
  else()
    add_test(NAME ${name} COMMAND ${name} ${shuffled})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT
      "LUMORA_MACHINE_CONFIG=${CMAKE_BINARY_DIR}/test-machine;TEST_TMPDIR=${tmp}/;TMPDIR=${tmp}")
  endif()
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
endfunction()

# lumora_fuzz(<name> SOURCES ... [LIBS ...] CORPUS <dir>)
# The target defines LLVMFuzzerTestOneInput. It is always built against the replay driver and
# run over its corpus by CTest; with LUMORA_LIBFUZZER and clang it is also built for real fuzzing
# (the libraries it links are then instrumented as well, see the top-level CMakeLists.txt).
# lumora_fuzz_replays and lumora_fuzzers collect the programs, so a build can make just those.
function(lumora_fuzz name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name}_replay ${F_SOURCES})
  target_link_libraries(${name}_replay PRIVATE ${F_LIBS} lumora_fuzz_replay)
  set_target_properties(${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LUMORA_TEST_DIR})
  add_test(NAME ${name}_corpus COMMAND ${name}_replay ${F_CORPUS})
  set_tests_properties(${name}_corpus PROPERTIES LABELS sanitized_replay)
  if(NOT TARGET lumora_fuzz_replays)
    add_custom_target(lumora_fuzz_replays)
  endif()
  add_dependencies(lumora_fuzz_replays ${name}_replay)
  if(LUMORA_LIBFUZZER)
    add_executable(${name} ${F_SOURCES})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    if(NOT TARGET lumora_fuzzers)
      add_custom_target(lumora_fuzzers)
    endif()
    add_dependencies(lumora_fuzzers ${name})
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  endif()
endfunction()

# lumora_sanitized_replay(<test>): a test that reproduces a memory fault, run with the fuzz
# replays in the quick sanitized build of every test run, where the fault fails it even when the
# plain build happens to survive it. The replay build makes it through lumora_fuzz_replays.
function(lumora_sanitized_replay name)
  set_tests_properties(${name} PROPERTIES LABELS sanitized_replay)
  if(NOT TARGET lumora_fuzz_replays)
    add_custom_target(lumora_fuzz_replays)
  endif()
  add_dependencies(lumora_fuzz_replays ${name})
endfunction()

# lumora_benchmark(<name> SOURCES ... [LIBS ...]): built, never run by CTest.
function(lumora_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT LUMORA_BENCHMARKS)
    return()
  endif()
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# lumora_library(<name> [SHARED|INTERFACE] SOURCES ... ) with the module's include/ folder public.
function(lumora_library name)
  cmake_parse_arguments(L "" "" "SOURCES" ${ARGN})
  add_library(${name} SHARED ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET default)
endfunction()

# lumora_glob_tests(<prefix> LIBS ...): every tests/<x>_test.cpp of the current folder becomes
# its own test executable <prefix>_<x>_test, so one area's tests never block another's build.
function(lumora_glob_tests prefix)
  cmake_parse_arguments(G "GUI" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
  foreach(t IN LISTS tests)
    get_filename_component(stem ${t} NAME_WE)
    if(G_GUI)
      lumora_test(${prefix}_${stem} SOURCES ${t} LIBS ${G_LIBS} GUI)
    else()
      lumora_test(${prefix}_${stem} SOURCES ${t} LIBS ${G_LIBS})
    endif()
  endforeach()
endfunction()
