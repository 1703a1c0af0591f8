# The 64-bit launcher's test program, built by the x86_64 tree.
qlb_add_x64_test(QlbRO64Tests)
set_tests_properties(QlbRO64Tests PROPERTIES RESOURCE_LOCK QlbRegeditLastKey)
