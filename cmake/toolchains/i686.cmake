# SPDX-License-Identifier: MIT
# Cross build for i686 Linux with Debian's g++-i686-linux-gnu:
#   cmake -S . -B build/i686 --toolchain cmake/toolchains/i686.cmake -DVZ_GUI=OFF -DVZ_TESTS=OFF
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VZ_CROSS_TRIPLE i686-linux-gnu)
set(VZ_QEMU_CPU i386)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
