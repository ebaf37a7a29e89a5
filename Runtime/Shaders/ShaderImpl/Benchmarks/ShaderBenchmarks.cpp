// Shader runtime costs, each next to an anchor doing the same kind of work in the same run:
// parsing shader text vs RapidJSON's DOM parse of JSON of the same size (target within 3x),
// FindPropertyOffset over 32 properties vs std::find over 32 ints (1.5x), a cached variant
// lookup vs a bare dense_hash_map lookup (2x), ComputeHash of a material-sized sheet vs one
// MurmurHash2A over the same bytes (1.3x).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Containers/dense_hash_map.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/MurmurHash2A.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseDriver.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

using namespace DuvoraDod;

namespace
{
// Runs the runtime's initializations once per process. Each benchmark that needs them calls this
// itself, since a filter on the command line may pick any subset to run.
void EnsureRuntime()
{
    static bool started = false;
    if (!started)
    {
        ExecuteInitializations();
        started = true;
    }
}

// A lower bound of 204800 bytes: both generators add whole blocks until they reach it, so each
// text ends up slightly longer, by a different amount.
constexpr size_t kTextSize = 200 * 1024;

// Builds one shader out of repeated sub-shaders. The counter gives each block its own pass name
// and LOD (P0 with 100, P1 with 101), so the blocks are alike in shape but not identical.
std::string MakeShaderText()
{
    std::string text = "Shader \"Bench/Large\" {\nProperties {\n _Color (\"Color\", Color) = (1, 1, 1, 1)\n _MainTex (\"Base\", 2D) = \"white\" {}\n}\n";
    int n = 0;
    while (text.size() < kTextSize)
    {
        text += "SubShader {\n Tags { \"Queue\" = \"Transparent\" \"RenderType\" = \"Transparent\" }\n LOD " + std::to_string(100 + n) +
                "\n Pass {\n  Name \"P" + std::to_string(n) + "\"\n  ZTest LEqual ZWrite Off Cull Back Blend SrcAlpha OneMinusSrcAlpha\n"
                "  Stencil { Ref 1 Comp Always Pass Replace }\n"
                "  Program \"vp\" { SubProgram \"gles3 \" { Keywords { \"FOG_EXP\" } Bind \"vertex\" Vertex Vector 0 [_Color] Matrix 1 [_Mat] \"void main() { gl_Position = vec4(0.0); }\" } }\n"
                "  Program \"fp\" { SubProgram \"gles3 \" { SetTexture 0 [_MainTex] 2D 0 \"void main() { }\" } }\n }\n}\n";
        ++n;
    }
    return text + "Fallback \"Diffuse\"\n}\n";
}

// Builds an array whose elements carry data similar to one sub-shader of MakeShaderText. The comma
// goes before every element but the first, which keeps the array valid JSON.
std::string MakeJsonText()
{
    std::string text = "[";
    int n = 0;
    while (text.size() < kTextSize)
    {
        if (n != 0)
            text += ",";
        text += "{\"name\":\"P" + std::to_string(n) + "\",\"queue\":\"Transparent\",\"lod\":" + std::to_string(100 + n) +
                ",\"ztest\":\"LEqual\",\"zwrite\":false,\"blend\":[5,10],\"stencil\":{\"ref\":1,\"comp\":\"Always\"},"
                "\"vp\":{\"keywords\":[\"FOG_EXP\"],\"vectors\":[[0,\"_Color\"]],\"code\":\"void main() { gl_Position = vec4(0.0); }\"},"
                "\"fp\":{\"textures\":[[0,\"_MainTex\",2]],\"code\":\"void main() { }\"}}";
        ++n;
    }
    return text + "]";
}

void BM_ParseShaderText(benchmark::State& state)
{
    EnsureRuntime();
    // The name has to match the one in the generated SubProgram blocks, trailing space included.
    // The setting stays in place after the benchmark ends.
    GetParserDeviceCaps().shaderNames = {"gles3 "};
    std::string text = MakeShaderText();
    for (auto _ : state)
    {
        // A fresh error set per iteration keeps problems from piling up across parses. Its
        // construction and DestroyParsedShader are timed too, just as the anchor's loop includes
        // building and destroying its document.
        ShaderErrors errors;
        ParserShader* shader = PreParseShader(text.data(), text.size(), kRendererGLES3x, errors);
        benchmark::DoNotOptimize(shader);
        DestroyParsedShader(shader);
    }
    // The two texts differ somewhat in length, so bytes per second is the figure to compare with
    // the anchor, not time per iteration.
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_ParseShaderText);

void BM_Anchor_RapidJsonDomParse(benchmark::State& state)
{
    std::string text = MakeJsonText();
    for (auto _ : state)
    {
        rapidjson::Document document;
        document.Parse(text.c_str(), text.size());
        benchmark::DoNotOptimize(document.IsArray());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_Anchor_RapidJsonDomParse);

// Must stay a power of two: the loops wrap their index with a mask, so 31 + 1 = 32, and 32 & 31 =
// 0.
constexpr int kPropertyCount = 32;

// Fills a sheet with 32 floats and asks for them in turn, so the result averages hits over all the
// names instead of favouring one position.
void BM_FindPropertyOffset32(benchmark::State& state)
{
    EnsureRuntime();
    ShaderPropertySheet sheet(kMemShader);
    std::vector<FastPropertyName> names;
    for (int i = 0; i < kPropertyCount; ++i)
    {
        FastPropertyName name;
        name.Init(("_BenchFloat" + std::to_string(i)).c_str());
        sheet.SetFloat(name, (float)i, false);
        names.push_back(name);
    }
    int i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(sheet.FindPropertyOffset(names[i], ShaderPropertySheet::kFloat));
        i = (i + 1) & (kPropertyCount - 1);
    }
}
BENCHMARK(BM_FindPropertyOffset32);

// Searches 1000 to 1031 in the same cyclic order, so a hit at every position is weighted equally,
// as in the benchmark above.
void BM_Anchor_StdFind32(benchmark::State& state)
{
    std::vector<int> ids(kPropertyCount);
    for (int i = 0; i < kPropertyCount; ++i)
        ids[i] = 1000 + i;
    int i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(std::find(ids.begin(), ids.end(), 1000 + i));
        i = (i + 1) & (kPropertyCount - 1);
    }
}
BENCHMARK(BM_Anchor_StdFind32);

// Times repeated lookups of eight variants. The program is built and released while the null
// device is current, and the previous device is put back before the local one goes out of scope.
void BM_CachedGetMatchingSubProgram(benchmark::State& state)
{
    EnsureRuntime();
    NullGfxDevice device;
    GfxDevice* previous = GetUncheckedGfxDevice();
    SetGfxDevice(&device);
    Program* program = DERUD_NEW(Program, kMemShader)(8, kShaderVertex);
    for (int v = 0; v < 8; ++v)
    {
        DuvoraDod::SubProgram* sub = DERUD_NEW(DuvoraDod::SubProgram, kMemShader)(kShaderGpuProgramGLES3, dynamic_array<uint8_t>(), nullptr);
        ShaderKeywordSet keywords;
        keywords.Enable(32 + v);
        sub->SetKeywords(keywords);
        program->AddSubProgram(sub);
    }
    ShaderKeywordSet requests[8];
    for (int v = 0; v < 8; ++v)
    {
        requests[v].Enable(32 + v);
        // No variant has keyword 1, so each request differs from the set of the variant it is
        // meant to find: request 0 holds keywords 1 and 32, variant 0 only 32.
        requests[v].Enable(1);
        ShaderKeywordSet matched;
        ShaderSnippetResult result;
        // Each request is resolved once before timing starts, so that the timed loop measures
        // repeated lookups and not the first search.
        program->GetMatchingSubProgram(requests[v], matched, result);
    }
    int i = 0;
    for (auto _ : state)
    {
        ShaderKeywordSet matched;
        ShaderSnippetResult result;
        benchmark::DoNotOptimize(program->GetMatchingSubProgram(requests[i], matched, result));
        i = (i + 1) & 7;
    }
    program->Release(kMemShader);
    SetGfxDevice(previous);
}
BENCHMARK(BM_CachedGetMatchingSubProgram);

void BM_Anchor_DenseHashMapLookup(benchmark::State& state)
{
    dense_hash_map<uint64_t, void*> map;
    // The map needs a key reserved for empty buckets before the first insert; all bits set cannot
    // collide with the keys below, which have two bits set each.
    map.set_empty_key(~0ull);
    uint64_t keys[8];
    for (int v = 0; v < 8; ++v)
    {
        // Same bits as the requests above: keyword 32 + v and keyword 1, so v = 0 gives
        // 0x100000002.
        keys[v] = (1ull << (32 + v)) | 2u;
        map[keys[v]] = &keys[v];
    }
    int i = 0;
    for (auto _ : state)
    {
        // The result of find is used without an end check because every key was inserted above.
        benchmark::DoNotOptimize(map.find(keys[i])->second);
        i = (i + 1) & 7;
    }
}
BENCHMARK(BM_Anchor_DenseHashMapLookup);

// Sets 8 floats, 8 vectors and 4 empty textures under names of their own. The caller owns the
// sheet and releases it with kMemShader, the label it was allocated under.
ShaderPropertySheet* MakeMaterialSheet()
{
    ShaderPropertySheet* sheet = DERUD_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    for (int i = 0; i < 8; ++i)
    {
        FastPropertyName f, v;
        f.Init(("_BenchMatFloat" + std::to_string(i)).c_str());
        v.Init(("_BenchMatVector" + std::to_string(i)).c_str());
        sheet->SetFloat(f, (float)i, false);
        sheet->SetVector(v, Vector4f((float)i, 1, 2, 3), false);
    }
    for (int i = 0; i < 4; ++i)
    {
        FastPropertyName t;
        t.Init(("_BenchMatTex" + std::to_string(i)).c_str());
        sheet->SetTexture(t, nullptr);
    }
    return sheet;
}

void BM_SheetComputeHash(benchmark::State& state)
{
    EnsureRuntime();
    ShaderPropertySheet* sheet = MakeMaterialSheet();
    for (auto _ : state)
        benchmark::DoNotOptimize(sheet->ComputeHash());
    sheet->Release(kMemShader);
}
BENCHMARK(BM_SheetComputeHash);

// Hashes in one call the bytes of an identical sheet. Serializing happens once, ahead of the timed
// loop, so only the hash itself is measured.
void BM_Anchor_OneMurmurHash2A(benchmark::State& state)
{
    EnsureRuntime();
    ShaderPropertySheet* sheet = MakeMaterialSheet();
    std::vector<unsigned char> bytes(sheet->GetSerializeSize());
    sheet->SerializeTo(bytes.data());
    size_t n = (size_t)sheet->GetPropertyCount();
    // Sized from the sheet's own counts, so it follows changes to MakeMaterialSheet; 20 properties
    // would give 180 bytes plus the value buffer. Hashing starts 24 bytes into the serialized
    // form.
    size_t size = 9 * n + sheet->GetValueBufferSize(); // names, offsets, flags, values
    for (auto _ : state)
        benchmark::DoNotOptimize(MurmurHash2A(bytes.data() + 24, size, kShaderHashSeed));
    sheet->Release(kMemShader);
}
BENCHMARK(BM_Anchor_OneMurmurHash2A);
} // namespace
