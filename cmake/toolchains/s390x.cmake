# SPDX-License-Identifier: MIT
# Cross build for s390x Linux with Debian's g++-s390x-linux-gnu:
#   cmake -S . -B build/s390x --toolchain cmake/toolchains/s390x.cmake -DVZ_GUI=OFF -DVZ_TESTS=OFF
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(VZ_CROSS_TRIPLE s390x-linux-gnu)
set(VZ_QEMU_CPU s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
