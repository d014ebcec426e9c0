# Test helpers shared by every test folder. GoogleTest comes from Debian's
# libgtest-dev: the installed library natively, its sources for the
# cross-build (so the Windows tests link a mingw-built copy).
if(CMAKE_CROSSCOMPILING)
  if(NOT TARGET gtest)
    set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  endif()
  set(KORVAST_GTEST_LIBS gtest gtest_main)
else()
  find_package(GTest REQUIRED)
  set(KORVAST_GTEST_LIBS GTest::gtest GTest::gtest_main)
endif()

# korvast_add_test(NAME [THREADED] src... [LIBS lib...]). THREADED marks a
# test that drives several threads: the ThreadSanitizer build runs it.
function(korvast_add_test name)
  cmake_parse_arguments(KT "THREADED" "" "LIBS" ${ARGN})
  add_executable(${name} ${KT_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${KT_LIBS} ${KORVAST_GTEST_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
  if(KT_THREADED AND KORVAST_TSAN)
    set_property(TEST ${name} APPEND PROPERTY LABELS tsan)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1")
  endif()
  if(KORVAST_ASAN)
    # Loaded from the start as in any GUI host, fontconfig and Xlib stay when a
    # test unloads the plug-in binary, so the leak checker still knows whose
    # memory it sees (see tests/sanitizers/lsan_suppressions.txt).
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
      "ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1"
      "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
      "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan_suppressions.txt"
      "LD_PRELOAD=libfontconfig.so.1 libX11.so.6")
  endif()
endfunction()
