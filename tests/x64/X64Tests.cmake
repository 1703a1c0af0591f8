# ctest entries (in the i686 tree) for the test programs of the x64 sub-build.
# Their programs are named here; each runs under Wine (64-bit) from ${QLB_BIN_DIR}/x64.
function(qlb_add_x64_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "ARGS;ENV" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_test(NAME ${name}
    COMMAND wine "${QLB_BIN_DIR}/x64/${name}.exe" --gtest_brief=1 ${ARG_ARGS})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${QLB_TEST_ENV};${ARG_ENV}"
    TIMEOUT ${ARG_TIMEOUT}
    LABELS x64)
endfunction()

qlb_add_x64_test(Platform64Tests)
file(GLOB extra CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/*/tests/X64Tests.cmake"
  "${CMAKE_SOURCE_DIR}/app/*/tests/X64Tests.cmake")
foreach(f ${extra})
  include("${f}")
endforeach()
