# Cross-building for arm64 boards on a Debian amd64 machine, with Debian's
# multiarch packages: the cross compiler of crossbuild-essential-arm64, the
# arm64 libraries (qt6-base-dev:arm64 and the rest) in /usr/lib/aarch64-linux-gnu,
# and the amd64 Qt tools (moc, rcc) that run during the build. Programs built
# here run under qemu-user, which is how the tests and help2man start them.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

find_program(VARO_QEMU_AARCH64 qemu-aarch64-static REQUIRED
  DOC "qemu-user for arm64 (qemu-user-static), which runs the arm64 programs here")
set(CMAKE_CROSSCOMPILING_EMULATOR ${VARO_QEMU_AARCH64})

# Libraries and packages come from the arm64 multiarch folders only; programs
# (help2man, gzip, rsvg-convert) are the machine's own.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu
  /usr/lib/x86_64-linux-gnu/cmake)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)

# Qt's build tools run on this machine: the amd64 ones of qt6-base-dev-tools.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
