# Builds the program for i386 on an x86-64 Debian machine with the multilib
# compiler (g++-multilib).
#
# x87 floating point truncates the layout and offset arithmetic differently
# from x86-64; SSE2 arithmetic gives bit-identical doubles, so the i386 build
# always uses it.
#
# Libraries the C++ runtime does not bring (Qt, GStreamer, PulseAudio,
# GoogleTest) come from an i386 root folder made by scripts/i386-sysroot.sh:
#   -DTESSAPLAY_I386_ROOT=/path/to/root (or the environment variable of that name).
# Qt's build tools (moc, rcc, uic) are the machine's 64-bit ones. The kernel
# cannot run i386 programs itself, so tests run under qemu-i386 inside the root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)

set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
# A CMAKE_CXX_FLAGS given on the command line replaces these flags: extend
# CMAKE_CXX_FLAGS_<CONFIG> instead.
set(i386_flags "-m32 -msse2 -mfpmath=sse")
set(CMAKE_C_FLAGS_INIT "${i386_flags}")
set(CMAKE_CXX_FLAGS_INIT "${i386_flags}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")

if(NOT TESSAPLAY_I386_ROOT AND DEFINED ENV{TESSAPLAY_I386_ROOT})
  set(TESSAPLAY_I386_ROOT "$ENV{TESSAPLAY_I386_ROOT}")
endif()
if(NOT TESSAPLAY_I386_ROOT)
  message(FATAL_ERROR "Set TESSAPLAY_I386_ROOT to an i386 root made by scripts/i386-sysroot.sh")
endif()
# try_compile projects run this file again; hand the root on to them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TESSAPLAY_I386_ROOT)

set(root "${TESSAPLAY_I386_ROOT}")
set(CMAKE_FIND_ROOT_PATH "${root}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The root's libraries need each other at link time (libpulse its private
# libpulsecommon too).
foreach(dir "${root}/usr/lib/i386-linux-gnu" "${root}/usr/lib/i386-linux-gnu/pulseaudio")
  string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -Wl,-rpath-link,${dir}")
  string(APPEND CMAKE_SHARED_LINKER_FLAGS_INIT " -Wl,-rpath-link,${dir}")
endforeach()

set(ENV{PKG_CONFIG_SYSROOT_DIR} "${root}")
set(ENV{PKG_CONFIG_LIBDIR} "${root}/usr/lib/i386-linux-gnu/pkgconfig:${root}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Qt's host tools: the 64-bit moc, rcc and uic.
set(QT_HOST_PATH "/usr")
set(QT_HOST_PATH_CMAKE_DIR "/usr/lib/x86_64-linux-gnu/cmake")

# ctest and add_test run the i386 programs through the emulator in the root.
find_program(TESSAPLAY_QEMU_I386 qemu-i386 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${TESSAPLAY_QEMU_I386};-L;${root}")
