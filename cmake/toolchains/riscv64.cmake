# SPDX-License-Identifier: MIT
# Cross build for riscv64 Linux with Debian's g++-riscv64-linux-gnu:
#   cmake -S . -B build/riscv64 --toolchain cmake/toolchains/riscv64.cmake -DVZ_GUI=OFF -DVZ_TESTS=OFF
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(VZ_CROSS_TRIPLE riscv64-linux-gnu)
set(VZ_QEMU_CPU riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
