#pragma once

#include <cstdint>

#include "Runtime/Graphics/TextureFormat.h"

// Software expansion of block-compressed levels that the device cannot sample (and of pixel
// reads out of compressed textures) into 32-bit RGBA (the layout of RGBA32): 4 bytes a pixel,
// rows of the destination width, destination row i = pixel row i of the level.
//
// Decoders: ETC1, ETC2 RGB, ETC2 punch-through and ETC2 RGBA with EAC alpha (our own, after the
// OpenGL ES 3.0 annex); PVRTC 2 and 4 bits (our own; power-of-two levels only); ASTC LDR of the
// twelve square footprints (libastcenc). DXT, Crunch, ATC and the one- and two-channel EAC
// formats have none: they are candidates for expansion, but the dispatcher refuses them.
//
// Threads: any thread, several at once. The only shared state is the ASTC codec's contexts
// (one per footprint, made once under ASTCCodec::lock, each decoding one level at a time).

// True when the format is a compressed candidate (10-12, 28-36, 41-59) the device does not
// sample natively (its per-format flag in the capability record is clear).
bool NeedToDecompressTextureFormat(TextureFormat format);
// The same against a given support table (one flag per format number, at least 62 entries).
bool NeedToDecompressTextureFormat(TextureFormat format, const bool* supportsTextureFormat);
// One console line per call, naming the format's family.
void PrintWarningAboutDecompressingTexture(TextureFormat format);

// Expands one level. The destination holds at least destWidth x destHeight pixels; callers pass
// the level size rounded up to the block size (or the level size when it is block-aligned).
// False, with nothing written, for formats without a decoder and for levels the decoder cannot
// read safely (a PVRTC level whose edges are not powers of two).
bool DecompressNativeTextureFormat(TextureFormat format, int width, int height, const uint32_t* source, int destWidth,
                                   int destHeight, uint32_t* destination);
// The same; the mip level is not used (the caller has located the level's data).
bool DecompressNativeTextureFormatWithMipLevel(TextureFormat format, int width, int height, int mipLevel,
                                               const uint32_t* source, int destWidth, int destHeight,
                                               uint32_t* destination);

// The ETC entry points (byte pointers; the same contract as the dispatcher).
void DecompressETC2_RGB8(uint8_t* destination, const uint8_t* source, int width, int height, int destWidth, int destHeight);
void DecompressETC2_RGB8_A1(uint8_t* destination, const uint8_t* source, int width, int height, int destWidth, int destHeight);
void DecompressETC2_RGBA8(uint8_t* destination, const uint8_t* source, int width, int height, int destWidth, int destHeight);
// PVRTC 4 or 2 bits a pixel; false (nothing written) unless both edges are powers of two.
bool DecompressPVRTC(const uint8_t* source, int width, int height, bool twoBitsPerPixel, int destWidth, int destHeight,
                     uint8_t* destination);
// ASTC in linear LDR through the footprint's shared context; false when the codec fails.
bool DecompressASTC(const uint32_t* source, int width, int height, int destWidth, int destHeight, uint32_t* destination,
                    int blockWidth, int blockHeight);

// The block edge of an ETC or ASTC format (4 for ETC, the footprint for ASTC), else 0.
int GetDecompressionBlockSize(TextureFormat format);

namespace ASTCCodec
{
// Makes the context of every footprint once (under the codec's lock); later calls take no lock.
// True when the contexts exist.
bool EnsureInitialized();
// How many times the contexts were made (1 once initialised): for tests of the one-time setup.
int InitializationCount();
}
