# Cross build for 64-bit Windows with mingw-w64: the "posix" thread model (std::thread,
# std::mutex), static runtime libraries (the .scr needs no DLL beside it) and a static
# GLEW. VELDMOOR_WINDOWS_DEPS names the prefix of our cross-built libraries
# (scripts/build-windows-deps); only it and the mingw sysroot are searched.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_ASM_COMPILER ${triple}-gcc-posix)

set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELDMOOR_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH ${VELDMOOR_WINDOWS_DEPS} /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static archives only: an import library found first would need its DLL at run time.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

set(CMAKE_C_FLAGS_INIT "-DGLEW_STATIC")
set(CMAKE_CXX_FLAGS_INIT "-DGLEW_STATIC")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
