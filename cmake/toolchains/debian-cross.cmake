# SPDX-License-Identifier: MIT
# Debian's cross compilers (g++-<triple>), included by the per-CPU files
# beside it after they set VZ_CROSS_TRIPLE and CMAKE_SYSTEM_PROCESSOR. The
# programs run under qemu-user (qemu-<cpu>-static); link them with -static
# so that they need no target libraries there.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${VZ_CROSS_TRIPLE}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${VZ_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${VZ_QEMU_CPU}-static)
