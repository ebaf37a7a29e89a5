#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Shaders/ShaderParser/ParserShader.h"

// Reader of one compiled GPU program record, as stored in a shader asset's program block.
// A record is a run of little-endian 32-bit words read from `begin` up to `end`; nothing at or
// past `end` is ever read. Called on the thread that parses shaders (keywords are registered).

// First word of every record.
constexpr uint32_t kGpuProgramBlobMagic = 0x0C02C8A6;

// The record's program type (its second word), or 0 when the record is shorter than two words
// or does not start with the magic.
int GetGpuProgramTypeFromData(const unsigned char* begin, const unsigned char* end);

// Reads the whole record into a new sub-program owned by the caller (free it with
// DERUD_DELETE(p, kMemShader)). Returns null, with nothing held, when the record is truncated,
// has the wrong magic, or names a channel, input slot, vector size, matrix row count or texture
// dimension outside the fixed tables the runtime indexes with them. Keywords met before such a
// fault stay registered. With `wrapCode` the sub-program's code array wraps the record's code
// bytes instead of copying them: the record must then outlive the sub-program (the conversion
// copies the code into the runtime sub-program at once).
DuvoraDod::ParserSubProgram* LoadGpuProgramFromData(const unsigned char* begin, const unsigned char* end, bool wrapCode = false);
// The same read into a fresh sub-program of the caller's: false when LoadGpuProgramFromData
// would return null (`out` then holds part of the record and is only fit to be destroyed).
bool ReadGpuProgramFromData(const unsigned char* begin, const unsigned char* end, DuvoraDod::ParserSubProgram& out, bool wrapCode);

// Writes a record that LoadGpuProgramFromData reads back: the program type, the variant's keywords
// and the code, with no channel bindings, parameters or resources (for devices that reflect them
// from the code). The build tools' one writer of the format.
std::vector<uint8_t> WriteGpuProgramRecord(int type, const std::vector<std::string>& keywords, const std::string& code);

// What a record tells the runtime of a program that cannot reflect it (a Metal program): the
// vertex channels it reads and their input slots, its one constant block (named, with each
// value's offset in it) and its textures.
struct GpuProgramRecordValue
{
    std::string name;
    int type = 0;       // ShaderParamType
    int columns = 4;    // vector size; for a matrix its rows and columns
    bool matrix = false;
    int offset = 0;
};
struct GpuProgramRecordTexture
{
    std::string name;
    int slot = 0;
    int dimension = 2;  // TextureDimension
    int sampler = -1;   // -1: none
};
struct GpuProgramRecordBindings
{
    std::vector<std::pair<int, int>> channels;  // engine channel, vertex component
    std::string constantBuffer;                 // empty: no block
    int constantBufferSize = 0;
    int constantBufferSlot = 0;
    std::vector<GpuProgramRecordValue> values;
    std::vector<GpuProgramRecordTexture> textures;
};
std::vector<uint8_t> WriteGpuProgramRecord(int type, const std::vector<std::string>& keywords, const std::string& code,
                                           const GpuProgramRecordBindings& bindings);
