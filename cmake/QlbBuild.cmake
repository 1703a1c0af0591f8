# Shared build functions: libraries of one folder, test programs, Wine test environment.

# The environment of every test program: its own Wine prefix per build tree,
# no debug noise, and no Mono or Gecko installer offered.
set(QLB_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH "Wine prefix for the tests")
set(QLB_TEST_ENV
  "WINEPREFIX=${QLB_WINEPREFIX}"
  "WINEDEBUG=-all"
  "WINEDLLOVERRIDES=mscoree,mshtml="
  "QLB_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
  "QLB_BIN_DIR=${QLB_BIN_DIR}")

function(qlb_setup_googletest)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
endfunction()

# qlb_add_library(<name> [RECURSE] [DEPS <targets...>] [SYSLIBS <libs...>] [EXTRA_SOURCES <files...>])
# A static library of every .cpp/.c file in the current folder (with RECURSE:
# and in its sub-folders, except tests). Only app/ is on the include path, so
# every include names its folder ("foundation/Log.h").
function(qlb_add_library name)
  cmake_parse_arguments(ARG "RECURSE" "" "DEPS;SYSLIBS;EXTRA_SOURCES" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.c")
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/tests/")
  else()
    file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.c")
  endif()
  if(NOT srcs AND NOT ARG_EXTRA_SOURCES)
    # A library without sources yet still gives its dependants its headers.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}/app")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_SYSLIBS})
    return()
  endif()
  add_library(${name} STATIC ${srcs} ${ARG_EXTRA_SOURCES})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/app")
  target_compile_options(${name} PRIVATE ${QLB_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_SYSLIBS})
endfunction()

# qlb_add_test(<name> SOURCES <files...> [LIBS <targets...>] [NO_MAIN] [TIMEOUT s])
# One test program and one ctest entry that runs it under Wine.
function(qlb_add_test name)
  cmake_parse_arguments(ARG "NO_MAIN" "TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${QLB_WARNINGS})
  if(ARG_NO_MAIN)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} gmock gtest)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} qlb_test_support gmock gtest)
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${QLB_TEST_ENV};${ARG_ENV}"
    TIMEOUT ${ARG_TIMEOUT}
    LABELS ${CMAKE_SYSTEM_PROCESSOR})
endfunction()

# Every sub-folder of <dir> becomes one test program <prefix><Folder>Tests linking
# <libs>; a folder with a CMakeLists.txt of its own defines its test program itself.
function(qlb_add_test_folders dir prefix)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB children LIST_DIRECTORIES true "${dir}/*")
  foreach(child ${children})
    if(NOT IS_DIRECTORY "${child}")
      continue()
    endif()
    get_filename_component(folder "${child}" NAME)
    if(EXISTS "${child}/CMakeLists.txt")
      add_subdirectory("${child}")
    else()
      file(GLOB srcs CONFIGURE_DEPENDS "${child}/*.cpp")
      if(srcs)
        qlb_add_test(${prefix}${folder}Tests SOURCES ${srcs} LIBS ${ARG_LIBS})
      endif()
    endif()
  endforeach()
endfunction()

# Resources (app/res). Paths are set here so that every folder sees them, also
# those configured before app/res.
set(QLB_LANG_DIR "${QLB_BIN_DIR}/lang")                                    # the program's language libraries
set(QLB_TEST_LANG_DE "${QLB_BIN_DIR}/testlang/de/qlbrs.dll")              # target qlbrs_de: German, 15.0.1962.5
set(QLB_TEST_LANG_REFUSED "${QLB_BIN_DIR}/testlang-refused/de/qlbrs.dll") # target qlbrs_refused: 15.1.1962.0
# What a resource script that includes res/version/VersionInfo.rc depends on
# (for OBJECT_DEPENDS; the target links `res` for the include path).
set(QLB_VERSION_RC_DEPENDS
  "${CMAKE_SOURCE_DIR}/app/res/version/VersionInfo.rc" "${CMAKE_BINARY_DIR}/generated/res/version/Version.h")

# qlb_lean_image(<target>): the debug information of <target> goes into
# <file>.debug beside it (debuggers find it through the debug link), and its
# sections start on page boundaries in the file. Wine reads an image whose
# sections it cannot map page by page, debug sections included: for the main
# program that was a tenth of a second of every start.
function(qlb_lean_image target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE_NAME:${target}> $<TARGET_FILE_NAME:${target}>.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-debug --file-alignment 4096
      --add-gnu-debuglink=$<TARGET_FILE_NAME:${target}>.debug $<TARGET_FILE_NAME:${target}>
    WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
    VERBATIM)
endfunction()

# qlb_program_resources(<target>): the program's built-in resources (English
# texts, dialogs, menus, artwork, manifest, version) linked into <target>.
function(qlb_program_resources target)
  target_link_libraries(${target} PRIVATE qlb_program_res)
endfunction()
