# SPDX-License-Identifier: MIT
# Cross build for aarch64 Linux with Debian's g++-aarch64-linux-gnu:
#   cmake -S . -B build/aarch64 --toolchain cmake/toolchains/aarch64.cmake -DVZ_GUI=OFF -DVZ_TESTS=OFF
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(VZ_CROSS_TRIPLE aarch64-linux-gnu)
set(VZ_QEMU_CPU aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
