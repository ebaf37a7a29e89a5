/*
 * Turns a JSON description into engine objects, such as textures, meshes, sprites, fonts and
 * texts, and collects them with their lookup paths in an AssetLibrary. BuildAssetLibrary parses
 * the description and runs one Builder over its sections in a fixed order; Section calls the
 * matching Builder method once per array entry. The methods share the output library, the error
 * text and a name-to-texture map that the texture entries fill and the sprite entries read, so
 * textures have to be built before sprites. The first failure stops the build with false and a
 * message that locates the entry, and the library then holds whatever was made up to that point.
 * Streamed textures also append their pixels to one shared resource buffer.
 */
#include "Tools/DataBuilder/AssetLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#ifndef ASTCENC_DYNAMIC_LIBRARY
#define ASTCENC_DYNAMIC_LIBRARY  // the system library exports C symbols
#endif
#include <astcenc.h>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Graphics/Mesh/BoneInfluence.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshBlendShape.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Tools/DataBuilder/DescriptionReading.h"
#include "Tools/DataBuilder/GlyphSheetTexture.h"
#include "External/ProceduralMaterials/SubstanceAssembly.h"
#include "External/ProceduralMaterials/SubstanceEngine.h"

namespace
{
using description::ReadBool;
using description::ReadFloats;
using description::ReadNumber;
using description::ReadString;

// Bounds that keep a hostile description small.
constexpr int kMaxEntries = 256;
// Edge limit for cube map faces and procedural outputs, whose pixels are generated here. At 256 a
// face in RGBA32 takes 256 * 256 * 4 = 262144 bytes.
constexpr int kMaxGeneratedEdge = 256;
// A text asset is read whole into memory by the player: a translation table is some kilobytes.
constexpr size_t kMaxTextBytes = 16u << 20;

// The ASTC formats by name ("ASTC_RGBA_4x4", "ASTC_RGB_6x6", ...), with their block edge.
struct ASTCFormat
{
    TextureFormat format;
    int block;
    bool alpha;
};
// Tries the six square block sizes against both name prefixes. "ASTC_RGBA_6x6" matches at i = 2
// and gives kTexFormatASTCRGBA4x4 + 2, block 6, with alpha. On a match the comma expression
// assigns found first and then yields true.
bool FindASTCFormat(const std::string& name, ASTCFormat& found)
{
    // The order matters: the index is added to the 4x4 format value, so this list must run in step
    // with the consecutive ASTC values of TextureFormat.
    const int blocks[] = {4, 5, 6, 8, 10, 12};
    for (int i = 0; i < 6; ++i)
    {
        const std::string edge = std::to_string(blocks[i]) + "x" + std::to_string(blocks[i]);
        if (name == "ASTC_RGB_" + edge)
            return found = {TextureFormat(kTexFormatASTCRGB4x4 + i), blocks[i], false}, true;
        if (name == "ASTC_RGBA_" + edge)
            return found = {TextureFormat(kTexFormatASTCRGBA4x4 + i), blocks[i], true}, true;
    }
    // found is left untouched here, so callers may use it only after a true result.
    return false;
}

// Every level of an RGBA32 chain compressed by libastcenc (linear LDR, medium quality) into the
// texture's own levels; an RGB format encodes opaque alpha. A texture may count a level more than
// the chain of its size (the chain of its power-of-two size): that level has no source and no
// bytes in the texture's image, so only the levels of the chain are compressed.
bool CompressASTCChain(const uint8_t* chain, int width, int height, int mipCount, const ASTCFormat& astc, uint8_t* destination)
{
    // For example, 100 texels halve to 50, 25, 12, 6, 3 and 1, seven levels, while 128 texels give
    // eight. Without the clamp the loop would read past the RGBA32 chain and write past the
    // texture's image.
    mipCount = std::min(mipCount, CalculateMipMapCount3D(width, height, 1));
    astcenc_config config;
    astcenc_context* context = nullptr;
    // The context is allocated only once the config is valid. It is made for a single thread,
    // which is why the compress call below passes thread index 0.
    if (astcenc_config_init(ASTCENC_PRF_LDR, unsigned(astc.block), unsigned(astc.block), 1, ASTCENC_PRE_MEDIUM, 0, &config) !=
            ASTCENC_SUCCESS ||
        astcenc_context_alloc(&config, 1, &context) != ASTCENC_SUCCESS)
        return false;
    const astcenc_swizzle swizzle = {ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, astc.alpha ? ASTCENC_SWZ_A : ASTCENC_SWZ_1};
    bool ok = true;
    for (int level = 0; level < mipCount && ok; ++level)
    {
        // The shorter side reaches zero before the longer one does: 64x16 at level 5 would be 2x0,
        // and the clamp makes it 2x1.
        const int w = std::max(1, width >> level), h = std::max(1, height >> level);
        // The image struct takes non-const pointers although the compressor only reads the source,
        // hence the const_cast.
        void* slices[1] = {const_cast<uint8_t*>(chain + CalculateMipMapOffset(width, height, kTexFormatRGBA32, level))};
        astcenc_image image = {unsigned(w), unsigned(h), 1, ASTCENC_TYPE_U8, slices};
        // Source and destination offsets are computed with different formats, because the levels
        // of the two chains differ in size. An ASTC block is 16 bytes whatever its edge, so an 8x8
        // level in 4x4 blocks takes 4 blocks, 64 bytes, against 256 bytes in RGBA32.
        ok = astcenc_compress_image(context, &image, &swizzle, destination + CalculateMipMapOffset(width, height, astc.format, level),
                                    CalculateImageSize(w, h, astc.format), 0) == ASTCENC_SUCCESS;
        // libastcenc requires a reset before the same context may compress another image.
        astcenc_compress_reset(context);
    }
    // A failed level ends the loop through ok instead of returning, so the context is freed on
    // both outcomes.
    astcenc_context_free(context);
    return ok;
}

// Changes only the ASCII letters A to Z, independent of the locale. Other bytes, including those
// of UTF-8 sequences, pass through as they are.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// State of one build. It is filled by position in BuildAssetLibrary, so the order of the fields
// must match that initializer. The references must outlive the builder.
struct Builder
{
    // Prefix for the image and text file paths; a font's source is used without it.
    std::string contentFolder;
    // Path of the description file, used here only to say in messages where an error lies.
    std::string source;
    // Stored as the path in a streamed texture's StreamingInfo, to go with the offsets into
    // out.resource.
    std::string resourceName;
    AssetLibrary& out;
    std::string& error;
    // Finished textures of the "textures" section by their exact, case-sensitive name. Font sheets
    // are not entered, so a sprite cannot refer to one. The pointers refer to the same objects as
    // out.assets.
    std::map<std::string, Texture2D*> textures;

    // Creates an object and lists it in out.assets at once, before the caller has filled it in.
    // The object keeps its name as written while the path is lower-cased: "Hero Icon" in
    // "textures" is listed as "textures/hero icon". Duplicate names are not detected here.
    template<class T>
    T* Make(const std::string& name, const char* folder)
    {
        T* object = CreateObjectFromCode<T>();
        object->SetName(name.c_str());
        out.assets.push_back({object, std::string(folder) + "/" + Lower(name)});
        return object;
    }
    // Returns false so that a caller can report and leave in one statement: return Fail(where,
    // what).
    bool Fail(const std::string& where, const std::string& what)
    {
        error = where + ": " + what;
        return false;
    }
    // Reads an integer through ReadNumber, which works on doubles. The caller's value goes in as
    // the starting number and is overwritten only on success; the conversion drops a fraction, so
    // 2.9 would become 2.
    bool Int(const rapidjson::Value& entry, const char* key, int lo, int hi, const std::string& where, int& value)
    {
        double number = value;
        if (!ReadNumber(entry, key, lo, hi, where, number, error))
            return false;
        value = int(number);
        return true;
    }

    // ---- textures ----

    bool Texture(const rapidjson::Value& entry, const std::string& where)
    {
        // These starting values act as the defaults of a texture entry: uncompressed, one level,
        // readable, sRGB and not streamed.
        std::string name, image, format = "RGBA32";
        bool mips = false, readable = true, linear = false, stream = false;
        int filter = 1, wrap = 0, aniso = 1;
        if (!ReadString(entry, "name", where, name, error) || !ReadString(entry, "image", where, image, error) ||
            !ReadString(entry, "format", where, format, error) || !ReadBool(entry, "mips", where, mips, error) ||
            !ReadBool(entry, "readable", where, readable, error) || !ReadBool(entry, "linear", where, linear, error) ||
            !ReadBool(entry, "stream", where, stream, error) || !Int(entry, "filter", 0, 2, where, filter) ||
            !Int(entry, "wrap", 0, 1, where, wrap) || !Int(entry, "aniso", 0, 9, where, aniso))
            return false;
        const std::map<std::string, TextureFormat> formats = {
            {"RGBA32", kTexFormatRGBA32}, {"RGB24", kTexFormatRGB24}, {"Alpha8", kTexFormatAlpha8}};
        const auto found = formats.find(format);
        // astc has meaning only when compressed is true. The names of the two groups never
        // overlap, so at most one of found and compressed applies.
        ASTCFormat astc = {};
        const bool compressed = FindASTCFormat(format, astc);
        if (name.empty() || image.empty())
            return Fail(where, "a texture needs a \"name\" and an \"image\"");
        if (found == formats.end() && !compressed)
            return Fail(where, "\"format\" must be RGBA32, RGB24, Alpha8 or ASTC_RGB_/ASTC_RGBA_ with a block of 4x4, 5x5, 6x6, 8x8, 10x10 or 12x12");
        // The string serves as a byte buffer for binary image data; it is passed on with its size,
        // so NUL bytes do no harm.
        std::string bytes;
        const std::string path = contentFolder + "/" + image;
        if (!description::ReadTextFile(path, bytes))
            return Fail(where, path + " cannot be read");
        Image decoded;
        if (!DecodeImageFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), decoded))
            return Fail(where, path + " is not a PNG or JPEG image");
        // The object is made only after the image has been decoded, so a bad file adds nothing to
        // the library.
        Texture2D* texture = Make<Texture2D>(name, "textures");
        const int width = decoded.GetWidth(), height = decoded.GetHeight();
        // Dereferencing found is valid in the uncompressed case because the check above has
        // rejected names that are in neither group.
        if (!texture->InitTexture(width, height, compressed ? astc.format : found->second, mips ? int(Texture2D::kMipmapMask) : 0, 1, -1, 0))
            return Fail(where, "the image's size cannot be a texture");
        if (compressed)
        {
            // The chain is made in RGBA32 and each level compressed on its own.
            std::vector<uint8_t> chain(CalculateImageMipMapSize(width, height, kTexFormatRGBA32));
            // Wraps the start of the chain, its level 0, as an image with rows of width * 4 bytes.
            // The blit brings the decoded pixels into RGBA32, the layout CompressASTCChain reads.
            ImageReference(width, height, width * 4, kTexFormatRGBA32, chain.data()).BlitImage(decoded, ImageReference::kBlitCopy);
            // Without mips the lower levels of the buffer stay zero. The texture's own level
            // count, not the buffer's size, tells the compressor how many levels to encode.
            if (mips)
                CreateMipMap(chain.data(), width, height, 1, kTexFormatRGBA32);
            if (!CompressASTCChain(chain.data(), width, height, texture->CountMipmaps(), astc, texture->GetTextureData()->GetData()))
                return Fail(where, "libastcenc could not compress " + path);
        }
        else
        {
            // An uncompressed texture needs no side buffer: the blit converts straight into its
            // level 0, and the smaller levels are derived from that, so the rebuild has to come
            // after the blit.
            ImageReference level;
            texture->GetWriteImageReference(&level, 0, 0);
            level.BlitImage(decoded, ImageReference::kBlitCopy);
            if (mips)
                texture->RebuildMipMap();
        }
        texture->SetFilterMode(filter);
        texture->SetWrapMode(wrap);
        texture->SetAnisoLevel(aniso);
        // Images count as sRGB unless the entry says "linear", which suits textures that hold data
        // instead of colours.
        texture->SetStoredColorSpaceNoDirtyNoApply(linear ? kTexColorSpaceLinear : kTexColorSpaceSRGB);
        texture->SetIsReadable(readable);
        // Streaming comes after the pixels are final, because it copies the complete image, mip
        // levels included, into the shared resource buffer.
        if (stream)
        {
            const SharedTextureData& data = *texture->GetTextureData();
            StreamingInfo info;
            // The offset must be taken before the insert below. If the first streamed texture
            // takes 64 bytes, it gets offset 0 and size 64, and the next one starts at offset 64.
            info.offset = unsigned(out.resource.size());
            info.size = unsigned(data.GetDataSize());
            info.path = resourceName.c_str();
            out.resource.insert(out.resource.end(), data.GetData(), data.GetData() + data.GetDataSize());
            // Called only after the bytes have been copied, as data refers to the texture's own
            // storage.
            texture->SetStreamedPixels(info);
        }
        // Entered last, so sprites can find only textures that were completed. With a repeated
        // name the later texture replaces the earlier one here, while both remain in out.assets.
        textures[name] = texture;
        return true;
    }

    // Generates a test cube map instead of loading one; the entry gives only a name, an edge
    // length and whether to build mips.
    bool Cube(const rapidjson::Value& entry, const std::string& where)
    {
        std::string name;
        int size = 16;
        bool mips = false;
        if (!ReadString(entry, "name", where, name, error) || !Int(entry, "size", 1, kMaxGeneratedEdge, where, size) ||
            !ReadBool(entry, "mips", where, mips, error))
            return false;
        Cubemap* cube = Make<Cubemap>(name, "cubemaps");
        // The 6 is the number of images, one per face; the loop below addresses them by face
        // index.
        if (!cube->InitTexture(size, size, kTexFormatRGBA32, mips ? int(Texture2D::kMipmapMask) : 0, 6, -1, 0))
            return Fail(where, "a cube map's size must be a power of two");
        // Each face its own colour, darker towards its bottom row: the faces tell apart on screen.
        const ColorRGBA32 faces[6] = {{220, 60, 60, 255}, {60, 220, 220, 255}, {60, 220, 60, 255},
                                      {220, 60, 220, 255}, {60, 60, 220, 255}, {220, 220, 60, 255}};
        for (int face = 0; face < 6; ++face)
        {
            std::vector<ColorRGBA32> pixels(size_t(size) * size);
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                {
                    // The factor runs from 0.5 at row 0 to just below 1 at the last row. With size
                    // 16, row 15 gets 0.96875, and a channel of 220 becomes 110 in row 0.
                    const float shade = 0.5f + 0.5f * float(y) / float(size);
                    const ColorRGBA32 c = faces[face];
                    pixels[size_t(y) * size + x] = ColorRGBA32(uint8_t(c.r * shade), uint8_t(c.g * shade), uint8_t(c.b * shade), 255);
                }
            ImageReference level;
            cube->GetWriteImageReference(&level, face, 0);
            // The temporary image only points into pixels, so the copy has to happen before the
            // vector goes out of scope at the end of this face.
            level.BlitImage(ImageReference(size, size, size * 4, kTexFormatRGBA32, pixels.data()), ImageReference::kBlitCopy);
        }
        // Mips are built once, after level 0 of all six faces has been written.
        if (mips)
            cube->RebuildMipMap();
        return true;
    }

    // Generates a volume whose colour encodes the position: red grows with x, green with y, blue
    // with z. The edge limit is 64, since memory grows with the cube of it: 64 * 64 * 64 * 4 bytes
    // is 1 MiB.
    bool Volume(const rapidjson::Value& entry, const std::string& where)
    {
        std::string name;
        int size = 8;
        if (!ReadString(entry, "name", where, name, error) || !Int(entry, "size", 1, 64, where, size))
            return false;
        Texture3D* volume = Make<Texture3D>(name, "volumes");
        if (!volume->InitTexture(size, size, size, kTexFormatRGBA32, false))
            return Fail(where, "a volume's size must be a power of two");
        std::vector<ColorRGBA32> texels(size_t(size) * size * size);
        // Texels are stored with x fastest, then y, then z. For size 8 the texel (1, 2, 3) lies at
        // (3 * 8 + 2) * 8 + 1 = 209 and has red 255 * 1 / 8 = 31. The largest channel value is 255
        // * 7 / 8 = 223, so 255 is never reached.
        for (int z = 0; z < size; ++z)
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    texels[(size_t(z) * size + y) * size + x] =
                        ColorRGBA32(uint8_t(255 * x / size), uint8_t(255 * y / size), uint8_t(255 * z / size), 255);
        volume->SetPixels32(int(texels.size()), texels.data(), 0);
        return true;
    }

    // Describes a render target by its size and depth format only; there are no pixels to store.
    bool Target(const rapidjson::Value& entry, const std::string& where)
    {
        std::string name;
        int width = 256, height = 256, depth = 24;
        if (!ReadString(entry, "name", where, name, error) || !Int(entry, "width", 1, 4096, where, width) ||
            !Int(entry, "height", 1, 4096, where, height) || !Int(entry, "depth", 0, 24, where, depth))
            return false;
        RenderTexture* target = Make<RenderTexture>(name, "rendertextures");
        target->SetWidth(width);
        target->SetHeight(height);
        // Depths in between round down to a supported format: 0 to 15 gives none, 16 to 23 gives
        // 16 bits, and 24 gives 24 bits.
        target->SetDepthFormat(depth >= 24 ? kDepthFormat24 : depth >= 16 ? kDepthFormat16 : kDepthFormatNone);
        return true;
    }

    // ---- meshes ----

    bool MeshEntry(const rapidjson::Value& entry, const std::string& where)
    {
        std::string name, primitive;
        int compression = 0;
        if (!ReadString(entry, "name", where, name, error) || !ReadString(entry, "primitive", where, primitive, error) ||
            !Int(entry, "compression", 0, 3, where, compression))
            return false;
        // One mesh is made for the entry and the chosen helper fills it in place. An unknown
        // primitive is noticed only after this point.
        Mesh* mesh = Make<Mesh>(name, "meshes");
        if (primitive == "quad")
            Quad(*mesh);
        else if (primitive == "cube")
            Box(*mesh);
        else if (primitive == "sphere")
            Sphere(*mesh);
        else if (primitive == "skinnedStrip")
            SkinnedStrip(*mesh);
        else
            return Fail(where, "\"primitive\" must be quad, cube, sphere or skinnedStrip");
        // Has to follow the helpers, since the bounds come from the vertices they set.
        mesh->RecalculateBounds();
        mesh->SetMeshCompression(uint8_t(compression));
        return true;
    }

    // Sets what the primitives have in common, as one submesh of triangles. The three vertex
    // arrays must have equal length, and the 16-bit indices limit a mesh to 65536 vertices.
    // Tangents, colours and skin are added by the helpers that need them.
    static void Fill(Mesh& mesh, const std::vector<Vector3f>& positions, const std::vector<Vector3f>& normals,
                     const std::vector<Vector2f>& uvs, const std::vector<uint16_t>& indices)
    {
        mesh.SetVertices(positions.data(), positions.size());
        mesh.SetNormals(normals.data(), normals.size());
        mesh.SetUv(0, uvs.data(), uvs.size());
        mesh.SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
    }

    // A unit square centred on the origin in the z = 0 plane, facing -z. The index order sets the
    // facing: for triangle 0, 2, 1 the cross product of the edges 0-2 and 0-1 points to -z, like
    // the normal. The other primitives follow the same winding rule.
    static void Quad(Mesh& mesh)
    {
        Fill(mesh, {Vector3f(-0.5f, -0.5f, 0), Vector3f(0.5f, -0.5f, 0), Vector3f(0.5f, 0.5f, 0), Vector3f(-0.5f, 0.5f, 0)},
             std::vector<Vector3f>(4, Vector3f(0, 0, -1)), {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)},
             {0, 2, 1, 0, 3, 2});
    }

    // A unit cube with four vertices per face, 24 in all, and 36 indices. Corners are not shared
    // between faces, because each face needs its own normal, UVs and tangent.
    static void Box(Mesh& mesh)
    {
        std::vector<Vector3f> positions, normals;
        std::vector<Vector2f> uvs;
        std::vector<Vector4f> tangents;
        std::vector<uint16_t> indices;
        const Vector3f axes[6] = {Vector3f(0, 0, -1), Vector3f(0, 0, 1), Vector3f(0, 1, 0),
                                  Vector3f(0, -1, 0), Vector3f(-1, 0, 0), Vector3f(1, 0, 0)};
        for (const Vector3f& n : axes)
        {
            // u and v span the face. The y faces need a fixed u, as the cross product of the up
            // axis with a parallel normal would be zero.
            const Vector3f u = std::fabs(n.y) > 0.5f ? Vector3f(1, 0, 0) : Cross(Vector3f(0, 1, 0), n);
            // With v = n x u, the product u x v gives n again, so corners taken in the order below
            // wind the same way on all six faces.
            const Vector3f v = Cross(n, u);
            const uint16_t base = uint16_t(positions.size());
            const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const auto& c : corners)
            {
                // Goes from the face centre to a corner of a cube of edge 2, then halves it. For n
                // = (0, 0, -1), u is (-1, 0, 0) and v is (0, 1, 0), so the first corner is (0.5,
                // -0.5, -0.5).
                positions.push_back((n + u * c[0] + v * c[1]) * 0.5f);
                normals.push_back(n);
                uvs.emplace_back((c[0] + 1) * 0.5f, (c[1] + 1) * 0.5f);
                tangents.emplace_back(u.x, u.y, u.z, -1.0f);
            }
            // Two triangles per face, shifted to that face's vertices: the second face has base 4
            // and gets 4, 5, 6, 4, 6, 7.
            for (uint16_t k : {0, 1, 2, 0, 2, 3})
                indices.push_back(uint16_t(base + k));
        }
        Fill(mesh, positions, normals, uvs, indices);
        mesh.SetTangents(tangents.data(), tangents.size());
    }

    // A sphere of radius 0.5 as a grid of 13 rows by 17 columns, 221 vertices. The last column
    // repeats the positions of the first with u = 1 instead of 0, so the texture does not run
    // backwards across the seam.
    static void Sphere(Mesh& mesh)
    {
        constexpr int kRings = 12, kSegments = 16;
        constexpr float kPi = 3.14159265f;
        std::vector<Vector3f> positions, normals;
        std::vector<Vector2f> uvs;
        std::vector<ColorRGBA32> colors;
        std::vector<uint16_t> indices;
        for (int r = 0; r <= kRings; ++r)
            for (int s = 0; s <= kSegments; ++s)
            {
                // theta runs from the +y pole at row 0 down to the -y pole, phi once around the y
                // axis. At the poles a whole row of vertices falls on one point, each with its own
                // u.
                const float theta = kPi * r / kRings, phi = 2 * kPi * s / kSegments;
                const Vector3f n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
                positions.push_back(n * 0.5f);
                normals.push_back(n);
                uvs.emplace_back(float(s) / kSegments, 1.0f - float(r) / kRings);
                // Shows the normal as a colour: a component of -1 becomes 1, 0 becomes 128 and 1
                // becomes 255.
                colors.emplace_back(uint8_t(128 + 127 * n.x), uint8_t(128 + 127 * n.y), uint8_t(128 + 127 * n.z), 255);
            }
        for (int r = 0; r < kRings; ++r)
            for (int s = 0; s < kSegments; ++s)
            {
                // a is a vertex and b the one below it in the next row, 17 further on. For r = 1
                // and s = 2 they are 19 and 36. The loops stop one short of the last row and
                // column, so a + 1 and b + 1 exist.
                const uint16_t a = uint16_t(r * (kSegments + 1) + s), b = uint16_t(a + kSegments + 1);
                indices.insert(indices.end(), {a, uint16_t(a + 1), b, uint16_t(a + 1), uint16_t(b + 1), b});
            }
        Fill(mesh, positions, normals, uvs, indices);
        mesh.SetColors(colors.data(), colors.size());
    }

    // A strip of 2 x 9 vertices along x over three bones (at x = 0, 1, 2), each vertex weighted
    // between its two nearest bones, with two blend-shape channels: "Lift" (one frame raising the
    // far end) and "Wave" (frames at 50 and 100).
    static void SkinnedStrip(Mesh& mesh)
    {
        constexpr int kColumns = 9;
        std::vector<Vector3f> positions, normals;
        std::vector<Vector2f> uvs;
        std::vector<BoneInfluence> skin;
        std::vector<uint16_t> indices;
        for (int c = 0; c < kColumns; ++c)
            for (int row = 0; row < 2; ++row)
            {
                // Nine columns over a length of 2 lie 0.25 apart, so column 3 is at x = 0.75 and
                // column 8 at x = 2.
                const float x = 2.0f * c / (kColumns - 1);
                positions.emplace_back(x, 0.0f, row * 0.5f);
                normals.emplace_back(0.0f, 1.0f, 0.0f);
                uvs.emplace_back(x * 0.5f, float(row));
                // Zeroed first, so the influence slots not set below carry no weight.
                BoneInfluence influence = {};
                // The cap matters at x = 2, where int(x) would be 2 and its neighbour a bone 3
                // that does not exist. There the pair is bones 1 and 2 with weights 0 and 1. At x
                // = 1.25 it is bones 1 and 2 with weights 0.75 and 0.25.
                const int bone = std::min(int(x), 1);
                influence.boneIndex[0] = bone;
                influence.boneIndex[1] = bone + 1;
                influence.weight[1] = x - float(bone);
                influence.weight[0] = 1.0f - influence.weight[1];
                skin.push_back(influence);
            }
        for (int c = 0; c + 1 < kColumns; ++c)
        {
            // Vertices were added in pairs per column: a and b are the two rows of this column, d
            // and e those of the next. The winding faces +y, like the normals.
            const uint16_t a = uint16_t(c * 2), b = uint16_t(a + 1), d = uint16_t(a + 2), e = uint16_t(a + 3);
            indices.insert(indices.end(), {a, b, d, b, e, d});
        }
        Fill(mesh, positions, normals, uvs, indices);
        mesh.SetBoneWeights(skin.data(), skin.size());
        Matrix4x4f poses[3];
        for (int bone = 0; bone < 3; ++bone)
        {
            // A bind pose takes a mesh position into the bone's own space, so it is the inverse of
            // the bone's rest position: for bone 2 at x = 2 it moves by -2.
            poses[bone].SetIdentity();
            poses[bone].SetPosition(Vector3f(-float(bone), 0, 0));
        }
        mesh.SetBindposes(poses, 3);

        BlendShapeData& shapes = mesh.GetBlendShapeData();
        const int count = int(positions.size());
        // Adds one frame of position offsets, computed from each rest position, with no data for
        // the two null arguments. The frame and its weight are pushed together because shapes and
        // fullWeights run in parallel.
        auto addFrame = [&](float weight, auto offsetOf) {
            std::vector<Vector3f> offsets(static_cast<size_t>(count));
            for (int v = 0; v < count; ++v)
                offsets[size_t(v)] = offsetOf(positions[size_t(v)]);
            BlendShape frame;
            SetBlendShapeVertices(offsets.data(), nullptr, nullptr, shapes.vertices, frame, count);
            shapes.shapes.push_back(frame);
            shapes.fullWeights.push_back(weight);
        };
        BlendShapeChannel lift, wave;
        // A channel refers to its frames by first index and count, so it is set up before its
        // frames are added, while the list's size is still that first index. Lift gets index 0
        // with one frame, Wave index 1 with two.
        InitializeChannel("Lift", int(shapes.shapes.size()), 1, lift);
        // The lift grows with the square of x: nothing at x = 0, 0.25 at x = 1 and 1 at the far
        // end.
        addFrame(100.0f, [](const Vector3f& p) { return Vector3f(0, p.x * p.x * 0.25f, 0); });
        shapes.channels.push_back(lift);
        InitializeChannel("Wave", int(shapes.shapes.size()), 2, wave);
        // Wave's two frames are added in ascending weight, and the second has twice the offset of
        // the first.
        addFrame(50.0f, [](const Vector3f& p) { return Vector3f(0, 0.2f * std::sin(p.x * 3.0f), 0); });
        addFrame(100.0f, [](const Vector3f& p) { return Vector3f(0, 0.4f * std::sin(p.x * 3.0f), 0); });
        shapes.channels.push_back(wave);
    }

    // ---- sprites ----

    bool SpriteEntry(const rapidjson::Value& entry, const std::string& where)
    {
        std::string name, textureName;
        // A rect of zero size stands for the whole texture, and the default pivot is the middle of
        // the sprite.
        float rect[4] = {0, 0, 0, 0}, pivot[2] = {0.5f, 0.5f};
        double pixelsPerUnit = 100.0;
        bool tight = false;
        if (!ReadString(entry, "name", where, name, error) || !ReadString(entry, "texture", where, textureName, error) ||
            !ReadFloats(entry, "rect", 4, where, rect, error) || !ReadFloats(entry, "pivot", 2, where, pivot, error) ||
            !ReadNumber(entry, "pixelsPerUnit", 0.001, 100000.0, where, pixelsPerUnit, error) ||
            !ReadBool(entry, "tight", where, tight, error))
            return false;
        // The name must match exactly, and only textures from the "textures" section can be found.
        const auto found = textures.find(textureName);
        if (found == textures.end())
            return Fail(where, "\"texture\" must name a texture of the library described before it");
        Texture2D* texture = found->second;
        if (rect[2] <= 0 || rect[3] <= 0)
        {
            rect[2] = float(texture->GetDataWidth());
            rect[3] = float(texture->GetDataHeight());
        }
        Sprite* sprite = Make<Sprite>(name, "sprites");
        // Initialize runs here, so the player loads the traced geometry instead of tracing it.
        sprite->Initialize(texture, Rectf(rect[0], rect[1], rect[2], rect[3]), Vector2f(pivot[0], pivot[1]), float(pixelsPerUnit), 0,
                           tight ? kSpriteMeshTypeTight : kSpriteMeshTypeFullRect, Vector4f());
        return true;
    }

    // ---- bitmap fonts ----

    // The glyph sheet as a white RGBA32 texture whose alpha is the coverage (rows from the top
    // of the sheet at the top of the texture), and its table as a text asset beside it.
    bool FontEntry(const rapidjson::Value& entry, const std::string& where)
    {
        std::string name, fontFile, characters;
        int size = 16;
        if (!ReadString(entry, "name", where, name, error) || !ReadString(entry, "source", where, fontFile, error) ||
            !Int(entry, "size", 4, 256, where, size) || !ReadString(entry, "characters", where, characters, error))
            return false;
        if (name.empty() || fontFile.empty())
            return Fail(where, "a font needs a \"name\" and a \"source\"");
        GlyphSheet sheet;
        std::string why;
        // The sheet is rendered before any object is made, so a font that fails adds nothing. Its
        // reason goes into a separate string, to which Fail adds the entry's position.
        if (!RenderGlyphSheet(fontFile, size, characters, sheet, why))
            return Fail(where, why);
        Texture2D* texture = Make<Texture2D>(name, "fonts");
        if (!WriteGlyphSheetTexture(sheet, *texture))
            return Fail(where, "the glyph sheet's size cannot be a texture");
        // The table is found by the font's name with " table" added: a font "Title" gives
        // "fonts/title" and "fonts/title table".
        TextAsset* table = Make<TextAsset>(name + " table", "fonts");
        const std::string text = GlyphSheetTable(sheet);
        table->SetScript(TextAsset::ScriptString(text.begin(), text.end()));
        return true;
    }

    // ---- texts ----

    // A file's bytes as they are (any encoding, NUL included), found by the bare lower-cased
    // name: the translation table and the texts of one language are looked up by name alone.
    bool TextEntry(const rapidjson::Value& entry, const std::string& where)
    {
        std::string name, file;
        if (!ReadString(entry, "name", where, name, error) || !ReadString(entry, "file", where, file, error))
            return false;
        if (name.empty() || file.empty())
            return Fail(where, "a text needs a \"name\" and a \"file\"");
        std::string bytes;
        const std::string path = contentFolder + "/" + file;
        if (!description::ReadTextFile(path, bytes))
            return Fail(where, path + " cannot be read");
        // Checked after reading, on the actual byte count; a file of exactly the limit still
        // passes.
        if (bytes.size() > kMaxTextBytes)
            return Fail(where, path + " is larger than " + std::to_string(kMaxTextBytes) + " bytes");
        // Made without Make, which would put a folder in front of the lookup path.
        TextAsset* text = CreateObjectFromCode<TextAsset>();
        text->SetName(name.c_str());
        // Passing the length keeps NUL bytes, where a C string would end at the first one.
        text->SetScriptDontDirty(TextAsset::ScriptString(bytes.data(), bytes.size()));
        text->SetPathName(TextAsset::ScriptString(file.c_str()));
        out.assets.push_back({text, Lower(name)});
        return true;
    }

    // ---- procedural materials ----

    // A baked material (loading behaviour 3): its two outputs, a checker and a gradient, are
    // generated here by the procedural generator and stored as each texture's baked pixels, so
    // the player shows them without a package.
    bool ProceduralEntry(const rapidjson::Value& entry, const std::string& where)
    {
        std::string name;
        int size = 32, cells = 4;
        if (!ReadString(entry, "name", where, name, error) || !Int(entry, "size", 1, kMaxGeneratedEdge, where, size) ||
            !Int(entry, "cells", 1, 64, where, cells))
            return false;
        if (name.empty())
            return Fail(where, "\"name\" must name the material");
        // Made without its awakening first, so the fields are set when it wakes.
        ProceduralMaterial* material = static_cast<ProceduralMaterial*>(ProceduralMaterial::PRODUCE(kMemBaseObject, kObjectCreateAndRegister));
        // The order of these steps matters: the object gets its instance ID and reset state before
        // its fields are set, and before the textures below point to it.
        Object::AllocateAndAssignInstanceID(material);
        material->Reset();
        material->SetName(name.c_str());
        // Listed by hand because the object was not created through Make. It comes ahead of its
        // two textures in out.assets.
        out.assets.push_back({material, "proceduralmaterials/" + Lower(name)});
        ProceduralMaterialData& data = material->GetMaterialData();
        data.m_PrototypeName = name.c_str();
        data.m_LoadingBehavior = kProceduralBakeAndDiscard;
        // RGBA colours for the two patterns; the table below holds pointers to them.
        static const uint8_t kDark[4] = {40, 40, 48, 255}, kLight[4] = {230, 200, 60, 255};
        static const uint8_t kLeft[4] = {255, 0, 0, 255}, kRight[4] = {0, 0, 255, 255};
        const struct
        {
            const char* suffix;
            unsigned output;
            unsigned kind;
            const uint8_t* a;
            const uint8_t* b;
        } outputs[] = {{" Checker", 100, substance::kSourceChecker, kDark, kLight}, {" Gradient", 101, substance::kSourceGradient, kLeft, kRight}};
        for (const auto& o : outputs)
        {
            ProceduralTexture* texture = Make<ProceduralTexture>(name + o.suffix, "proceduraltextures");
            ProceduralTextureData& t = texture->GetTextureData();
            // The output number goes into the upper 32 bits, so 100 becomes 429496729600. The cast
            // to 64 bits has to come before the shift, which would otherwise exceed the width of
            // the type.
            t.substanceTextureUID = static_cast<uint64_t>(o.output) << 32;
            t.type = static_cast<int>(o.output);
            t.format = kSubstanceRAWWithAlpha;
            t.mipmaps = 1;
            ProceduralTexture::TextureParameters& p = texture->GetBakedParameters();
            p.width = p.height = size;
            p.mipLevels = 1;
            p.textureFormat = kTexFormatRGBA32;
            // Sized to match the parameters above, one RGBA32 level: 32 * 32 * 4 = 4096 bytes by
            // default. It must be sized before substanceFillPattern, which writes straight into
            // it.
            texture->GetBakedData().resize_initialized(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0);
            substanceFillPattern(texture->GetBakedData().data(), size, size, o.kind, static_cast<unsigned>(cells), o.a, o.b, 0);
            // Material and texture are linked in both directions, here and in the next statement.
            texture->SetSubstanceMaterialPPtr(PPtr<ProceduralMaterial>(material));
            material->GetTextures().push_back(PPtr<ProceduralTexture>(texture));
        }
        // Runs last, once the material has its data and both textures.
        material->AwakeFromLoad(kDefaultAwakeFromLoad);
        return true;
    }

    // Passes each entry of one array of the description to the given method, in order, and stops
    // at the first that fails. A section that is absent counts as success, so a description lists
    // only what it needs.
    bool Section(const rapidjson::Document& document, const char* key, bool (Builder::*build)(const rapidjson::Value&, const std::string&))
    {
        if (!document.HasMember(key))
            return true;
        const rapidjson::Value& list = document[key];
        // The limit applies to each section on its own, not to the library as a whole.
        if (!list.IsArray() || list.Size() > unsigned(kMaxEntries))
            return Fail(source, std::string("\"") + key + "\" must be an array of at most " + std::to_string(kMaxEntries) + " entries");
        for (unsigned i = 0; i < list.Size(); ++i)
        {
            // Locates the entry in messages, counted from zero: the third texture is reported as
            // the description's path followed by " textures[2]".
            const std::string where = source + " " + key + "[" + std::to_string(i) + "]";
            if (!list[i].IsObject())
                return Fail(where, "must be an object");
            if (!(this->*build)(list[i], where))
                return false;
        }
        return true;
    }
};
}  // namespace

// Returns true only if all sections were built. On false, error holds the reason and out should
// not be taken for a complete library.
bool BuildAssetLibrary(const std::string& contentFolder, const std::string& libraryFile, const std::string& resourceName,
                       AssetLibrary& out, std::string& error)
{
    const std::string source = contentFolder + "/" + libraryFile;
    std::string text;
    if (!description::ReadTextFile(source, text))
    {
        error = source + ": cannot be read";
        return false;
    }
    rapidjson::Document document;
    if (!description::ParseJson(text, source, document, error))
        return false;
    Builder builder{contentFolder, source, resourceName, out, error, {}};
    // The && chain fixes the order and skips the remaining sections after a failure. "textures"
    // has to stay ahead of "sprites", whose entries look up finished textures by name.
    return builder.Section(document, "textures", &Builder::Texture) && builder.Section(document, "cubemaps", &Builder::Cube) &&
           builder.Section(document, "volumes", &Builder::Volume) && builder.Section(document, "renderTextures", &Builder::Target) &&
           builder.Section(document, "meshes", &Builder::MeshEntry) && builder.Section(document, "sprites", &Builder::SpriteEntry) &&
           builder.Section(document, "fonts", &Builder::FontEntry) &&
           builder.Section(document, "proceduralMaterials", &Builder::ProceduralEntry) &&
           builder.Section(document, "texts", &Builder::TextEntry);
}
