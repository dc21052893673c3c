# Settings every target of the project shares: warnings as errors, and floating-point arithmetic
# that gives the same bits in every build (SSE2 on 32-bit x86, no fused multiply-adds).

option(VORIX_SANITIZE "Build with address and undefined-behaviour sanitizers" OFF)
option(VORIX_SANITIZE_THREADS "Build with the thread sanitizer" OFF)
option(VORIX_BUILD_BENCHMARKS "Build the benchmarks (needs Google Benchmark)" OFF)

add_library(vorix_build_settings INTERFACE)
target_compile_options(vorix_build_settings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Werror)
target_include_directories(vorix_build_settings INTERFACE ${PROJECT_SOURCE_DIR})

# Applies to all code, third-party test frameworks included, so that no build contracts or
# reorders floating-point arithmetic.
add_compile_options(-ffp-contract=off)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86)$")
  add_compile_options(-msse2 -mfpmath=sse)
endif()

if(VORIX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(VORIX_SANITIZE_THREADS)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(WIN32)
  # Link the C and C++ runtimes in, so that a module imports only Windows system DLLs.
  add_link_options(-static -static-libgcc -static-libstdc++)
  # Host-level tests run the cross-built programs under wine, in a prefix of this build's own.
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/cmake/wine-run.sh ${CMAKE_BINARY_DIR}/wineprefix)
endif()

# GoogleTest from the Debian sources, built with this build's compiler (also the mingw ones).
set(VORIX_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest source folder")
