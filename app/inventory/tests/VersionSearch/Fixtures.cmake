# Executables of the version search tests, for the i686 and the x86_64 tree;
# the padding decides which one is largest in a folder.
set(fx_dir "${QLB_BIN_DIR}/fixtures/versionsearch")
qlb_version_fixture(fx_vs_main OUTPUT main.exe EXE DIR "${fx_dir}"
  FILEVERSION 7.1.2.3 PRODUCTVERSION 7.1.0.0 PRODUCTVERSION_TEXT "7.1" PADDING 56000)
qlb_version_fixture(fx_vs_uninst OUTPUT uninst.exe EXE DIR "${fx_dir}"
  FILEVERSION 9.9.9.9 PRODUCTVERSION 9.9.0.0 PADDING 15000)
qlb_version_fixture(fx_vs_lowproduct OUTPUT lowproduct.exe EXE DIR "${fx_dir}"
  FILEVERSION 3.4.5.6 PRODUCTVERSION 0.0.5.1)
qlb_version_fixture(fx_vs_zeros OUTPUT zeros.exe EXE DIR "${fx_dir}"
  FILEVERSION 0.0.0.0 PRODUCTVERSION 0.0.0.0)
qlb_version_fixture(fx_vs_noversion OUTPUT noversion.exe EXE DIR "${fx_dir}" NO_VERSION PADDING 80000)
qlb_version_fixture(fx_vs_described OUTPUT described.exe EXE DIR "${fx_dir}"
  NO_VERSION RC "${CMAKE_SOURCE_DIR}/app/inventory/tests/VersionSearch/Described.rc")
set(QLB_VERSIONSEARCH_FIXTURES fx_vs_main fx_vs_uninst fx_vs_lowproduct fx_vs_zeros fx_vs_noversion fx_vs_described)
