#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/TransferFlags.h"

class Object;

// In-memory serialization of one object and whole-state copies between objects of one class.
// Main thread (the objects are live engine objects).

// Clears `data` and fills it with the object's streamed bytes (StreamedBinaryWrite<false>, no
// build target). A failed write, or one whose length disagrees with the array, reports
// "Error while writing serialized data.".
void WriteObjectToVector(Object& object, dynamic_array<uint8_t>* data, TransferInstructionFlags flags = kNoTransferInstructionFlags);

// Fills the object from all of `data` (StreamedBinaryRead<kSwap>, containers under the object's
// label). Data that ends before the object's fields do reads as zeros from there on (one
// corrupted-file report); a reader that ends beyond the array reports "Error while reading
// serialized data.".
template<bool kSwap = false>
void ReadObjectFromVector(Object* object, const dynamic_array<uint8_t>& data, TransferInstructionFlags flags = kNoTransferInstructionFlags);

// Copies the whole serialized state of `source` into `destination` (same class) as an in-memory
// copy (flag 0x4000: a game object keeps its own components), then awakens the destination as
// created at run time. Refused with "Source and Destination Types do not match" when the classes
// differ, or, for classes with per-object layouts (script behaviours), when the two layouts are
// not streamed-binary compatible; the destination is then unchanged.
void CopySerialized(Object& source, Object& destination);

// Reads a NUL-terminated string from [cursor, end) into `out` and moves the cursor past the NUL;
// a string that reaches `end` without one ends there (cursor = end). False when the terminator
// was missing.
bool ReadString(std::string& out, const uint8_t*& cursor, const uint8_t* end);
