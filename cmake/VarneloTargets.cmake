# Helpers that give every target the same warnings, sanitizer flags and test wiring.

set(VARNELO_WARNINGS -Wall -Wextra -Wshadow)

function(varnelo_apply_options target)
  target_compile_options(${target} PRIVATE ${VARNELO_WARNINGS})
  if(VARNELO_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# varnelo_add_library(name SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A folder's library; its headers are included as "folder/header.h" from the repository root.
function(varnelo_add_library name)
  cmake_parse_arguments(ARG "SHARED" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  if(ARG_SHARED)
    add_library(${name} SHARED ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  varnelo_apply_options(${name})
endfunction()

# varnelo_add_executable(name SOURCES ... [LIBS ...])
function(varnelo_add_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  varnelo_apply_options(${name})
endfunction()

# varnelo_add_test(name SOURCES ... [LIBS ...] [LABELS ...] [ENVIRONMENT ...])
# One GoogleTest executable; its cases are registered with ctest one by one.
function(varnelo_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  varnelo_apply_options(${name})
  # The environment travels through a launcher: list-valued ctest properties do not survive
  # gtest_discover_tests, and the launcher also covers the discovery run itself.
  set(environment "QT_QPA_PLATFORM=offscreen")
  if(VARNELO_SANITIZE)
    # Undefined behaviour fails the test rather than only printing a line in its log.
    list(APPEND environment "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp"
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  endif()
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_COMMAND};-E;env;${environment};${ARG_ENVIRONMENT}")
  set(props TIMEOUT 300)
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  # Parameter values stay out of the names: a printed value may be heap bytes that differ by build.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ${props})
endfunction()
