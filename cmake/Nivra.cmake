# Warnings for our own code; third-party headers come in as system headers.
set(NIVRA_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)

# nivra_library(name SOURCES ... LIBS ... [PRIVATE_LIBS ...]): one library per subsystem
# folder. LIBS are part of its interface; PRIVATE_LIBS are linked but their headers stay
# inside the folder (the platform libraries, so only app/platform sees GTK and WebKit).
function(nivra_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/app)
  target_compile_options(${name} PRIVATE ${NIVRA_WARNINGS})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  if(A_PRIVATE_LIBS)
    target_link_libraries(${name} PRIVATE ${A_PRIVATE_LIBS})
  endif()
endfunction()

# nivra_test(name SOURCES ... LIBS ...): one GoogleTest program, registered with ctest.
function(nivra_test name)
  if(NOT NIVRA_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${NIVRA_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30 PROPERTIES LABELS "unit;${A_LABELS}")
endfunction()
