#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector4.h"

// The project's colour space and the conversions between gamma and linear values.

enum ColorSpace
{
    kUninitializedColorSpace = -1,  // asked before the player settings exist
    kGammaColorSpace = 0,
    kLinearColorSpace = 1
};

// Returns the validated colour space of the player settings (their setting when the device can
// read and write sRGB, else gamma) and remembers it; -1 while no player settings exist, leaving
// the remembered value as it was. Main thread (it asks the player settings).
int GetActiveColorSpace();

// The value the last successful GetActiveColorSpace remembered (initially -1), without asking.
// Any thread.
int GetCachedActiveColorSpace();

// The math layer cannot see the player settings, which live far above it; the settings module
// installs this query when it loads (main thread, before the first frame) and removes it (null)
// when it unloads. The query returns false when no player settings exist, else true with the
// validated colour space in `colorSpace`.
typedef bool (*ValidatedColorSpaceQuery)(int& colorSpace);
void SetValidatedColorSpaceQuery(ValidatedColorSpaceQuery query);

// sRGB transfer curves per channel value; values above 1 take the plain power curve, exactly 1
// maps to exactly 1. Pure functions, any thread.
float GammaToLinearSpace(float value);
float LinearToGammaSpace(float value);

// r, g and b converted, alpha unchanged.
ColorRGBAf GammaToLinearSpace(const ColorRGBAf& color);
ColorRGBAf LinearToGammaSpace(const ColorRGBAf& color);

// The (multiplier, exponent, offset, 0) a shader decodes a texture's samples with, by usage mode
// (0 default, 1 and 7 doubled, 2 and 5 RGBM-style, 4 normal map) and whether the texture is
// sRGB. Kept here, below both the textures and the shader property sheets, so the two read one
// table. Pure, any thread.
Vector4f TextureDecodeValues(int usageMode, bool sRGB);
