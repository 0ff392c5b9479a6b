# Cross-compiling for 64-bit Windows with Debian's mingw-w64, posix thread
# model (std::thread, std::jthread and std::mutex need it), linked statically
# so that the programs run without any DLL beside them. The tests run under
# Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ARBALON_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ARBALON_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ARBALON_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ARBALON_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ARBALON_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No libstdc++, libgcc or winpthread DLL beside the executables.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test programs (and gtest_discover_tests) run through Wine.
find_program(ARBALON_WINE NAMES wine)
if(ARBALON_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ARBALON_WINE})
endif()
