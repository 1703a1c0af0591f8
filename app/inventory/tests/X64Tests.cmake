# The ctest entry of the x86_64 scan test program (see X64Build.cmake).
qlb_add_x64_test(Scan64Tests)
