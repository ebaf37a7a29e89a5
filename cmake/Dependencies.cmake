# System libraries found once at the top level, so that every module and every test executable
# (made at the top level by derud_finalize) sees the same imported targets.

find_package(PkgConfig REQUIRED)
pkg_check_modules(LZ4 REQUIRED IMPORTED_TARGET GLOBAL liblz4)
add_library(derud::lz4 ALIAS PkgConfig::LZ4)

# The LZMA SDK ships as C sources (package lzma-dev); we compile the decoder and encoder once.
find_path(LZMA_SDK_DIR LzmaDec.c PATH_SUFFIXES lzma)
if(NOT LZMA_SDK_DIR)
    message(FATAL_ERROR "LZMA SDK sources (LzmaDec.c) not found (package lzma-dev)")
endif()
add_library(lzma_sdk STATIC ${LZMA_SDK_DIR}/LzmaDec.c ${LZMA_SDK_DIR}/LzmaEnc.c ${LZMA_SDK_DIR}/LzFind.c)
target_include_directories(lzma_sdk SYSTEM PUBLIC ${LZMA_SDK_DIR})
# Single-threaded encoder: the SDK's multithreaded match finder needs its own thread layer.
target_compile_definitions(lzma_sdk PUBLIC _7ZIP_ST)
target_compile_options(lzma_sdk PRIVATE -w)
add_library(derud::lzma ALIAS lzma_sdk)

find_package(ZLIB REQUIRED)
# liblzma: an LZMA encoder independent of the SDK's, for archive test fixtures only.
find_package(LibLZMA REQUIRED)

# The managed-code runtime the engine embeds (packages mono-devel, libmono-2.0-dev). Only
# Runtime/Scripting links it; every other module reaches script code through that layer.
pkg_check_modules(MONO REQUIRED IMPORTED_TARGET GLOBAL mono-2)
add_library(derud::mono ALIAS PkgConfig::MONO)

# Imath's half (half-to-float only). Found by hand: the package's CMake files also describe its
# Python bindings, which are not installed, and would warn at every configure.
find_path(IMATH_INCLUDE_DIR Imath/half.h REQUIRED)  # a system folder: nothing to add
find_library(IMATH_LIBRARY NAMES Imath-3_1 Imath REQUIRED)
add_library(derud_imath INTERFACE)
target_link_libraries(derud_imath INTERFACE ${IMATH_LIBRARY})
add_library(derud::imath ALIAS derud_imath)

# Box2D 2.4.1 with run-time solver limits, built from Debian's source package.
include(${CMAKE_CURRENT_LIST_DIR}/Box2D.cmake)

# The legacy peer transport (External/PeerNetwork) stands on ENet (package libenet-dev).
pkg_check_modules(ENET REQUIRED IMPORTED_TARGET GLOBAL libenet)
add_library(derud::enet ALIAS PkgConfig::ENET)
