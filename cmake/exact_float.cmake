# SPDX-License-Identifier: MIT
# Every single-precision result must be rounded to single precision and every
# double result to double, or a recording plays another game on another CPU.
# The compiler says how it evaluates them in FLT_EVAL_METHOD: 0 is each in
# its own precision. 32-bit x86's 387 FPU keeps them in 80-bit registers
# (FLT_EVAL_METHOD 2), so there the rules compute in SSE2 instead, PUBLIC so
# that everything built on them does too. Such a program needs a CPU with
# SSE2 (any x86 since the Pentium 4 and the Athlon 64). A compiler that
# cannot evaluate float arithmetic in its own precision is refused here.
include(CheckCXXSourceCompiles)

set(vz_exact_float_source [=[
#include <cfloat>
#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
#error "float arithmetic is evaluated in a wider precision"
#endif
int main() { return 0; }
]=])

check_cxx_source_compiles("${vz_exact_float_source}" VZ_FLOAT_EVAL_EXACT)
if(NOT VZ_FLOAT_EVAL_EXACT)
  set(vz_sse2_math -msse2 -mfpmath=sse)
  list(JOIN vz_sse2_math " " CMAKE_REQUIRED_FLAGS)
  check_cxx_source_compiles("${vz_exact_float_source}" VZ_FLOAT_EVAL_EXACT_SSE2)
  if(NOT VZ_FLOAT_EVAL_EXACT_SSE2)
    message(FATAL_ERROR
      "${CMAKE_CXX_COMPILER} evaluates float arithmetic in a wider precision than "
      "the values are stored in (FLT_EVAL_METHOD is not 0), even with "
      "-msse2 -mfpmath=sse. The game's results would differ from every other "
      "build and recordings would play other games. On 32-bit x86 the game needs "
      "a compiler that can compute in SSE2 (GCC or clang) and a CPU with SSE2; "
      "there is no build for a 32-bit x86 CPU without it.")
  endif()
  message(STATUS "Floating point: the rules compute with ${CMAKE_REQUIRED_FLAGS}; "
                 "the programs need a CPU with SSE2")
  target_compile_options(vodevevizer_logic PUBLIC ${vz_sse2_math})
  unset(CMAKE_REQUIRED_FLAGS)
endif()
