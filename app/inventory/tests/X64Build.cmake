# The x86_64 tree builds the scan, the version search, the program lists and
# the file helpers into one more test program, Scan64Tests, and the scan
# benchmark: where Wine starts only 64-bit programs they still run. The
# registry views are named explicitly in this code, so a 64-bit process reads
# the same keys as the 32-bit program.
set(inv "${CMAKE_SOURCE_DIR}/app/inventory")
add_library(qlb_scan64 STATIC
  ${inv}/ProgramVersion.cpp ${inv}/SoftwareItem.cpp ${inv}/SoftwareItemClient.cpp ${inv}/SoftwareItemLinks.cpp
  ${inv}/SoftwareItemState.cpp ${inv}/SoftwareList.cpp ${inv}/SoftwareScanner.cpp ${inv}/SoftwareScannerEntry.cpp
  ${inv}/SoftwareScannerExe.cpp ${inv}/SoftwareScannerSearch.cpp ${inv}/IncludeList.cpp ${inv}/ZombieItem.cpp)
target_include_directories(qlb_scan64 PUBLIC "${inv}" "${CMAKE_SOURCE_DIR}/app")
target_compile_options(qlb_scan64 PRIVATE ${QLB_WARNINGS})
target_link_libraries(qlb_scan64 PUBLIC foundation)

include("${CMAKE_SOURCE_DIR}/app/foundation/tests/Files/Fixtures.cmake")
include("${inv}/tests/VersionSearch/Fixtures.cmake")
file(GLOB scan64_tests CONFIGURE_DEPENDS
  "${CMAKE_SOURCE_DIR}/app/foundation/tests/Files/*.cpp" "${inv}/tests/Lists/*.cpp" "${inv}/tests/Scan/*.cpp"
  "${inv}/tests/VersionSearch/*.cpp")
qlb_add_test(Scan64Tests SOURCES ${scan64_tests} "${inv}/tests/Support/UninstallFixture.cpp" LIBS qlb_scan64)
target_include_directories(Scan64Tests PRIVATE "${inv}/tests/Support")
add_dependencies(Scan64Tests ${QLB_FILES_FIXTURES} ${QLB_VERSIONSEARCH_FIXTURES})

add_subdirectory("${CMAKE_SOURCE_DIR}/benchmarks" "${CMAKE_BINARY_DIR}/benchmarks")
