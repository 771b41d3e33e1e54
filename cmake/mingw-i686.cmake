# Cross build for 32-bit Windows with Debian's mingw-w64, linked statically so
# that quorrel.exe needs no DLL beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-win32)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# The shipped program must stay within 512 KiB. No section per function: it
# is optimised as a whole (LTO), which drops what is unused anyway, and a
# section each only adds padding (9 KiB). No type names (6 KiB): nothing of
# it asks a type at run time but the design checks, which the test builds
# make.
set(CMAKE_CXX_FLAGS_INIT "-fno-rtti")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--gc-sections -Wl,--dynamicbase -Wl,--nxcompat")

# Tests run as Windows programs under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
