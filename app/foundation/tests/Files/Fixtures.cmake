# Version-resource fixtures of the file helper tests, for the i686 and the x86_64 tree.
set(fx_dir "${QLB_BIN_DIR}/fixtures/files")
set(fx_src "${CMAKE_SOURCE_DIR}/app/foundation/tests/Files")
qlb_version_fixture(fx_files_normal OUTPUT normal.exe EXE DIR "${fx_dir}"
  FILEVERSION 7.1.2.3 PRODUCTVERSION 7.1.0.0 PRODUCTVERSION_TEXT "7.1")
qlb_version_fixture(fx_files_beta OUTPUT beta.exe EXE DIR "${fx_dir}"
  FILEVERSION 2.1.0.7 PRODUCTVERSION 2.1.0.0 PRODUCTVERSION_TEXT "2.1 beta")
qlb_version_fixture(fx_files_lowproduct OUTPUT lowproduct.exe EXE DIR "${fx_dir}"
  FILEVERSION 3.4.5.6 PRODUCTVERSION 0.0.5.1)
qlb_version_fixture(fx_files_lowfile OUTPUT lowfile.dll DIR "${fx_dir}"
  FILEVERSION 0.0.5.1 PRODUCTVERSION 0.0.5.1)
qlb_version_fixture(fx_files_fixedonly OUTPUT fixedonly.exe EXE DIR "${fx_dir}"
  NO_VERSION RC "${fx_src}/FixedOnly.rc")
qlb_version_fixture(fx_files_described OUTPUT described.exe EXE DIR "${fx_dir}"
  NO_VERSION RC "${fx_src}/Described.rc")
qlb_version_fixture(fx_files_none OUTPUT none.exe EXE DIR "${fx_dir}" NO_VERSION)
set(QLB_FILES_FIXTURES fx_files_normal fx_files_beta fx_files_lowproduct fx_files_lowfile fx_files_fixedonly
  fx_files_described fx_files_none)
