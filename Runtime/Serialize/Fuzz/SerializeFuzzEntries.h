#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileMetadataReader.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeIO.h"

// Entry points of the serialized-file fuzz harnesses (Fuzz/*Fuzzer.cpp, `make fuzz`), also
// called by the corpus replay tests. The object model must be up (the harness keeps one for
// the process, a replay test one per test). Null when what must hold on any input held.
namespace serializefuzz
{
// A whole serialized file: header, metadata, type trees, object table, externals; then every
// listed object produced from its class and read back, with the type tree the file stored
// (the tolerant read) or without one (the streamed read), and destroyed again.
inline const char* FuzzSerializedFile(const uint8_t* data, size_t size)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);
    SerializedFile* file = new SerializedFile();
    const int result = file->InitializeRead(std::make_unique<MemoryCacheReader>(bytes), "fuzz.assets", ResourceImageGroup(),
                                            kNoTransferInstructionFlags);
    if (result == 0)
    {
        if (file->GetLoadError() != kSerializedFileLoadSucceeded)
        {
            file->Release();
            return "an opened file reports a load error";
        }
        std::vector<int64_t> pathIDs;
        for (const auto& entry : file->GetObjects())
            pathIDs.push_back(entry.first);
        for (int64_t pathID : pathIDs)
        {
            int classID = 0;
            LocalSerializedObjectIdentifier script;
            MemLabelIdentifier label;
            if (!file->GetProduceData(pathID, classID, script, label))
                continue;
            Object* object = Object::Produce(classID, 0, label, kObjectCreateAndRegister);
            if (object == nullptr)
                continue;
            file->ReadObject(pathID, kObjectCreateAndRegister, false, nullptr, nullptr, *object);
            DestroySingleObject(object);
        }
    }
    else if (!file->GetObjects().empty())
    {
        file->Release();
        return "a refused file lists objects";
    }
    file->Release();
    return nullptr;
}

// One stored type tree in each of the forms the reader knows (blob, recursive), for the format
// version in the first byte; a tree the reader accepts must validate.
inline const char* FuzzTypeTree(const uint8_t* data, size_t size)
{
    if (size < 2)
        return nullptr;
    const int formatVersion = 1 + data[0] % 22;
    const bool swap = (data[1] & 1) != 0;
    const uint8_t* begin = data + 2;
    SerializedFileMetadataReader reader(begin, data + size, swap);
    TypeTree tree(kMemTypeTree);
    const bool ok = ReadTypeTree(tree, reader, formatVersion);
    if (reader.Offset() > size - 2)
        return "the type tree reader moved past the end";
    if (ok && !ValidateTypeTree(tree))
        return "an accepted type tree does not validate";
    return nullptr;
}
}
