# Cross build for 32-bit Windows with the posix-threads MinGW-w64 compilers
# (the win32-threads flavour lacks std::thread and std::mutex).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(QLB_TRIPLET i686-w64-mingw32)

set(CMAKE_C_COMPILER   ${QLB_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QLB_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER  ${QLB_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QLB_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# 64-bit time_t: without it every date from 2038 on becomes -1.
set(QLB_ARCH_DEFINES "-D__MINGW_USE_VC2005_COMPAT")
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
