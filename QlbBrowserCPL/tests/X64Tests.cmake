# The 64-bit applet's test program, built by the x86_64 tree.
qlb_add_x64_test(QlbBrowserCPL64Tests)
