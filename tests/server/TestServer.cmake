# The local test service for test programs: the certificates of its TLS cases
# (made once per build tree into ${QLB_BIN_DIR}/test-certs) and the C++ helper
# library qlb_test_server. Include it from a subsystem's CMakeLists.txt and
# link qlb_test_server.
include_guard(GLOBAL)

find_program(QLB_OPENSSL openssl REQUIRED)
set(QLB_TEST_CERT_DIR "${QLB_BIN_DIR}/test-certs")
add_custom_command(
  OUTPUT "${QLB_TEST_CERT_DIR}/.complete"
  COMMAND sh "${CMAKE_SOURCE_DIR}/tests/server/make_test_certs.sh" "${QLB_TEST_CERT_DIR}"
  DEPENDS "${CMAKE_SOURCE_DIR}/tests/server/make_test_certs.sh"
  COMMENT "Making the test certificates"
  VERBATIM)
add_custom_target(qlb_test_certs DEPENDS "${QLB_TEST_CERT_DIR}/.complete")

add_library(qlb_test_server STATIC "${CMAKE_SOURCE_DIR}/tests/server/TestServer.cpp")
target_include_directories(qlb_test_server PUBLIC "${CMAKE_SOURCE_DIR}/tests/server")
target_compile_options(qlb_test_server PRIVATE ${QLB_WARNINGS})
target_link_libraries(qlb_test_server PUBLIC qlb_test_support ws2_32)
add_dependencies(qlb_test_server qlb_test_certs)
