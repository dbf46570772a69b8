# Cross build for 64-bit ARM Linux with Debian's cross compilers and multiarch :arm64
# development packages; the test programs run under qemu's user-mode emulator.
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake [-DTABRIO_CROSS_CLANG=ON] ...
# With TABRIO_CROSS_CLANG, clang compiles for --target=aarch64-linux-gnu against the same
# libraries (GCC's cross libstdc++ and C runtime), as the Android NDK's clang does for
# its own platform.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(triple aarch64-linux-gnu)

option(TABRIO_CROSS_CLANG "Cross-compile with clang instead of the GNU cross compilers" OFF)
if(TABRIO_CROSS_CLANG)
  set(CMAKE_C_COMPILER clang)
  set(CMAKE_CXX_COMPILER clang++)
  set(CMAKE_C_COMPILER_TARGET ${triple})
  set(CMAKE_CXX_COMPILER_TARGET ${triple})
else()
  set(CMAKE_C_COMPILER ${triple}-gcc)
  set(CMAKE_CXX_COMPILER ${triple}-g++)
endif()

# Libraries and their CMake and pkg-config files live in the multiarch folders; headers
# that are the same on every processor stay in /usr/include.
set(CMAKE_LIBRARY_ARCHITECTURE ${triple})
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${triple}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
# The programs load the cross C library's own loader (-L); its libc must come with it,
# not the multiarch libc6:arm64 that the :arm64 packages bring (a loader and a libc of
# different builds hang in the first pthread_create). The other libraries are found in
# the multiarch folders as usual.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64;-L;/usr/${triple};-E;LD_LIBRARY_PATH=/usr/${triple}/lib)
