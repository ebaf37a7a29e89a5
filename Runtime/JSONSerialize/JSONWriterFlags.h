#pragma once

// RapidJSON's default write flags for every file of a program that includes its writers: NaN and
// the infinities are written as the tokens the reader accepts. Set through the default flags
// because the pretty writer of this RapidJSON does not pass flags of its own to its base. Include
// before any RapidJSON header, so that every file of the program sees one definition.
#ifdef RAPIDJSON_WRITER_H_
#error "JSONWriterFlags.h must come before RapidJSON's writer"
#endif
#define RAPIDJSON_WRITE_DEFAULT_FLAGS kWriteNanAndInfFlag
