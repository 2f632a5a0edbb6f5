# Cross build for 64-bit ARM (arm64) with Debian's cross compiler and the arm64 builds of the
# libraries installed beside this machine's (multiarch: dpkg --add-architecture arm64; the
# arm64 set of tools/install-deps.sh). The build tools (the database maker, the icon) are
# built for this machine with SH_HOST_CXX; the tests run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Libraries and CMake packages from /usr/lib/aarch64-linux-gnu; the headers in /usr/include
# are shared by both architectures.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
# Running an arm64 program here (test discovery, ctest): qemu-user with the arm64 loader and
# libraries of the multiarch root (/lib/ld-linux-aarch64.so.1, /usr/lib/aarch64-linux-gnu).
# Not -L /usr/aarch64-linux-gnu: with the cross toolchain's own C library there
# (libc6-arm64-cross 2.36-8) qemu 7.2 spins for ever in the first thread's creation.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)
