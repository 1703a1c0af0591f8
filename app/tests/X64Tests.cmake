# The application's test programs that the x86_64 tree builds as well, so they
# also run where Wine cannot start i686 programs.
qlb_add_x64_test(Foundation64TimeTests ENV "TZ=Europe/Berlin")
qlb_add_x64_test(Foundation64ClientTests)
qlb_add_x64_test(Foundation64LanguageTests)
qlb_add_x64_test(Shell64CmdLineTests)
