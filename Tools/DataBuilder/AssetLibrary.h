#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Object;

// The assets of the content's library description ("library" in build.json, e.g.
// "Library.json"), made by the engine's own classes and loaded by the player through
// Resources.Load: textures from the images of Content/ and generated cube maps, volumes and
// render textures, generated meshes (plain or compressed), sprites over the textures and text
// assets of files (the translation table).
//
//   {"textures": [{"name": "Checker", "image": "Textures/Checker.png", "format": "RGBA32" | "RGB24" | "Alpha8"
//                  | "ASTC_RGB_4x4" | "ASTC_RGBA_4x4" (blocks 4x4, 5x5, 6x6, 8x8, 10x10, 12x12: every level
//                  made in RGBA32 and compressed by libastcenc, linear LDR, medium quality),
//                  "mips": true, "readable": true, "filter": 1, "wrap": 0, "aniso": 1, "linear": false,
//                  "stream": false}],
//    "cubemaps": [{"name": "Sky", "size": 16, "mips": false}],
//    "volumes": [{"name": "Fog", "size": 8}],
//    "renderTextures": [{"name": "Snapshot", "width": 512, "height": 512, "depth": 24}],
//    "meshes": [{"name": "Quad", "primitive": "quad" | "cube" | "sphere" | "skinnedStrip", "compression": 0..3}],
//    "sprites": [{"name": "Badge", "texture": "Checker", "rect": [x, y, w, h], "pivot": [0.5, 0.5],
//                 "pixelsPerUnit": 100, "tight": false}],
//    "proceduralMaterials": [{"name": "Tiles", "size": 32, "cells": 4}],
//    "fonts": [{"name": "Liberation Sans 32", "source": "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
//               "size": 32, "characters": "ÄÖÜäöüéè"}],
//    "texts": [{"name": "Localization", "file": "Texts/Localization.csv"}]}
//
// A streamed texture keeps no pixels in its record: they go into the resource file beside the
// library's assets file and the record names them there. Resource paths are the kind's folder
// and the lower-cased name: "textures/checker", "meshes/quad", "sprites/badge", "cubemaps/sky",
// "volumes/fog", "rendertextures/snapshot", "proceduralmaterials/tiles" and its two textures
// "proceduraltextures/tiles checker" and "proceduraltextures/tiles gradient". A text asset's path
// is its lower-cased name alone ("localization"): texts are looked up by name.
//
// A font is rendered by FreeType (printable ASCII and the extra characters, Tools/DataBuilder/
// GlyphSheet.h) into its glyph sheet, a white RGBA32 texture whose alpha is the coverage
// ("fonts/liberation sans 32"), and its glyph table, a text asset ("fonts/liberation sans 32
// table") the content builder turns into a bitmap font.
//
// A procedural material is baked (loading behaviour 3, no package): the builder generates its
// checker (output 100, "cells" squares a side) and gradient (output 101, red to blue) with the
// procedural generator and stores them as the textures' baked RGBA32 pixels.
struct LibraryAsset
{
    Object* object = nullptr;
    std::string resourcePath;
};

struct AssetLibrary
{
    std::vector<LibraryAsset> assets;  // in the order they are written
    std::vector<uint8_t> resource;     // the streamed pixels
};

// Reads the description and makes its assets (objects the caller owns from then on; on failure
// the ones already made are in `out` too). `resourceName` is the resource file's name in the
// data folder. False with a message naming the description and the entry at fault.
bool BuildAssetLibrary(const std::string& contentFolder, const std::string& libraryFile, const std::string& resourceName,
                       AssetLibrary& out, std::string& error);
