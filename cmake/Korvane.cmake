# Shared build helpers.

# The Debian python3 is the one with numpy and ezdxf from the Debian packages; a
# python3 earlier on the PATH (a version manager's) may lack them.
find_program(KORVANE_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT KORVANE_PYTHON)
  find_program(KORVANE_PYTHON python3 REQUIRED)
endif()

# korvane_add_test(<name> SOURCES <files...> LIBS <targets...> [TIMEOUT <s>])
# A QtTest executable registered with CTest. Every test has a timeout, so a modal
# box left open fails that test instead of stalling the run. Tests never touch the
# user's Desktop nor the build tree: their main (tests/common/korvane_test.h) points the
# work folder into a temporary folder of their own. Mesa's shader disk cache is off: its
# writer thread was seen to hang the GL tests' exit under the software rasteriser.
function(korvane_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  if(KORVANE_SANITIZE)
    # Instrumented code runs two to five times slower.
    math(EXPR T_TIMEOUT "${T_TIMEOUT} * 4")
  endif()
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/common)
  # The test's own libraries first: the BLAS they bring is then found ahead of GSL's
  # CBLAS, which exports the same names.
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test Qt6::Widgets GSL::gsl)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "MESA_SHADER_CACHE_DISABLE=true;KORVANE_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data;KORVANE_BIN_DIR=${CMAKE_BINARY_DIR}/bin;KORVANE_PYTHON=${KORVANE_PYTHON}")
  if(KORVANE_SANITIZE)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT ${KORVANE_SANITIZER_ENV})
  endif()
endfunction()

# The sanitizers' settings for every test (and the programs it starts): any report fails the
# test. Leak detection is off here; with it on (running a test by hand with
# ASAN_OPTIONS=detect_leaks=1 and these LSAN_OPTIONS) the leaks of system libraries are suppressed
# by cmake/sanitize/lsan.supp.
set(KORVANE_SANITIZER_ENV
  "ASAN_OPTIONS=detect_leaks=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=${CMAKE_SOURCE_DIR}/cmake/sanitize/ubsan.supp"
  "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/sanitize/lsan.supp:print_suppressions=0")

# korvane_add_bench(<name> SOURCES <files...> LIBS <targets...>)
# A benchmark program; `./dev bench` runs every one of them. Never part of CTest.
function(korvane_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE GSL::gsl ${B_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/bench/common)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  set_property(GLOBAL APPEND PROPERTY KORVANE_BENCHES ${name})
endfunction()
