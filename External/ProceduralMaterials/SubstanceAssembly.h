#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The two binary forms of a procedural graph (README.md describes both byte by byte):
// - an assembly ("DPMA"): the graphs a package ships, read by the linker;
// - linked data ("DPML"): what the linker makes of one or more assemblies, read by the engine.
// Both readers check every count against the bytes left and fail with false on any mismatch,
// leaving the output empty: the data comes from files and bundles.
namespace substance
{
enum SourceKind : uint8_t
{
    kSourceSolid = 0,
    kSourceGradient = 1,
    kSourceChecker = 2,
    kSourceNoise = 3,
    kSourceImage = 4,
    kSourceKindCount = 5,
};

struct GraphInput
{
    uint32_t uid = 0;
    std::string name;
    uint8_t type = 0;
    float values[4] = {0, 0, 0, 0};
};

// One graph output: a pattern between two colours. `param` is the checker's cells per side or
// the noise's lattice cells per side; `tintInput` names a float input (by identifier) whose
// components scale colour A; `imageInput` names the image input an image output copies.
struct GraphOutput
{
    uint32_t uid = 0;
    uint8_t kind = kSourceSolid;
    uint32_t param = 0;
    uint8_t colorA[4] = {0, 0, 0, 255};
    uint8_t colorB[4] = {255, 255, 255, 255};
    uint32_t tintInput = 0;
    uint32_t imageInput = 0;
    // Linked data only: the identifiers of its own graph's "$outputsize" and "$randomseed"
    // inputs (0 for none), so that two graphs in one link keep their own sizes and seeds.
    uint32_t sizeInput = 0;
    uint32_t seedInput = 0;
};

struct Graph
{
    std::string name;
    std::vector<GraphInput> inputs;
    std::vector<GraphOutput> outputs;
};

struct Assembly
{
    std::vector<Graph> graphs;
};

constexpr uint32_t kAssemblyMagic = 0x414D5044;  // "DPMA"
constexpr uint32_t kLinkedMagic = 0x4C4D5044;    // "DPML"
constexpr uint16_t kAssemblyVersion = 1;
constexpr uint16_t kLinkedVersion = 1;

std::vector<uint8_t> WriteAssembly(const Assembly& assembly);
bool ReadAssembly(const uint8_t* data, size_t size, Assembly& out);

// One channel of a created output: component `component` (0 red .. 3 alpha) of source output
// `source`, mapped linearly so that 0 gives level0 and 1 gives level1 when the output's levels
// apply.
struct ChannelEntry
{
    uint32_t source = 0;
    uint32_t component = 0;
    float level0 = 0.0f;
    float level1 = 1.0f;
};

struct CreatedOutput
{
    uint32_t uid = 0;
    uint32_t format = 0;
    uint32_t mipmaps = 0;
    ChannelEntry channels[4];
    uint32_t levels = 0;
};

struct LinkedInput
{
    uint32_t uid = 0;
    std::string name;
    uint8_t type = 0;
    bool constant = false;
    float values[4] = {0, 0, 0, 0};
};

struct Linked
{
    std::vector<LinkedInput> inputs;
    std::vector<GraphOutput> sources;
    std::vector<CreatedOutput> outputs;
};

// The first 12 bytes of linked data hold its magic, version and whole size, so a reader given
// size 0 (a stored copy whose length was not kept) learns the length from the data itself.
std::vector<uint8_t> WriteLinked(const Linked& linked);
// size 0: take the size from the header.
bool ReadLinked(const uint8_t* data, size_t size, Linked& out);
}
