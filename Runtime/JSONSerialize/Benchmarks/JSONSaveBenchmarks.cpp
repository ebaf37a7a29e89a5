// Saving and loading a save file of 10,000 records through JsonUtility's native side (the
// script object to JSON text, then the text back into the same object), against the same work
// done directly over RapidJSON: a document built from native records, written, parsed in place
// and read back into the records. Items: records.

// The program's one definition of RapidJSON's write flags (the module's writer is linked in).
#include "Runtime/JSONSerialize/JSONWriterFlags.h"

#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Runtime/JSONSerialize/JSONUtility.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/Benchmarks/ScriptingBenchmarkRuntime.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingGCHandle.h"
#include "Runtime/Scripting/ScriptingTypes.h"

namespace
{
// Both benchmarks use this count for their data and for the items they report, which keeps their
// rates comparable.
const int kRecordCount = 10000;

struct NativeRecord
{
    int id = 0;
    std::string name;
    float duration = 0;
    float position[3] = {0, 0, 0};
    bool visible = false;
    std::vector<int> layers;
};

// The data depends only on the index, so every run handles the same records. Record 3 is "frame 3"
// with duration 0.75, position (3, 6, 9), not visible, layers 3, 4 and 5.
std::vector<NativeRecord> MakeRecords(int count)
{
    std::vector<NativeRecord> records((size_t)count);
    for (int i = 0; i < count; ++i)
    {
        NativeRecord& record = records[(size_t)i];
        record.id = i;
        record.name = "frame " + std::to_string(i);
        // Quarters up to 2499.75 are exact in a float, so no rounding enters the data here.
        record.duration = i * 0.25f;
        record.position[0] = (float)i;
        record.position[1] = (float)(i * 2);
        record.position[2] = (float)(i * 3);
        record.visible = (i % 2) == 0;
        record.layers = {i, i + 1, i + 2};
    }
    return records;
}

// Builds the tree bottom up with the document's own allocator, so all nodes live as long as the
// document.
void WriteRecords(const std::vector<NativeRecord>& records, rapidjson::Document& document)
{
    rapidjson::Document::AllocatorType& allocator = document.GetAllocator();
    document.SetObject();
    rapidjson::Value list(rapidjson::kArrayType);
    for (const NativeRecord& record : records)
    {
        rapidjson::Value object(rapidjson::kObjectType);
        object.AddMember("id", record.id, allocator);
        // Passing the allocator makes the value copy the characters. The member names are
        // literals, which RapidJSON only refers to, as they outlive the document.
        object.AddMember("name", rapidjson::Value(record.name.c_str(), (rapidjson::SizeType)record.name.size(), allocator), allocator);
        object.AddMember("duration", (double)record.duration, allocator);
        rapidjson::Value position(rapidjson::kObjectType);
        position.AddMember("x", (double)record.position[0], allocator);
        position.AddMember("y", (double)record.position[1], allocator);
        position.AddMember("z", (double)record.position[2], allocator);
        // AddMember moves the value and leaves `position` null, so it has to be complete before
        // this call. The same goes for `layers`, `object` and `list`.
        object.AddMember("position", position, allocator);
        object.AddMember("visible", record.visible, allocator);
        rapidjson::Value layers(rapidjson::kArrayType);
        for (int layer : record.layers)
            layers.PushBack(layer, allocator);
        object.AddMember("layers", layers, allocator);
        list.PushBack(object, allocator);
    }
    document.AddMember("version", 1, allocator);
    document.AddMember("records", list, allocator);
}

// Gives 0 for a member that is absent or not a number. Integers count as numbers, so a plain 3
// reads as 3.0.
float FloatMember(const rapidjson::Value& object, const char* name)
{
    rapidjson::Value::ConstMemberIterator member = object.FindMember(name);
    return member != object.MemberEnd() && member->value.IsNumber() ? (float)member->value.GetDouble() : 0.0f;
}

// Expects the shape WriteRecords builds: lookups with [] need the member to be there, and the
// typed getters need its kind to match. Only the float members tolerate a gap.
void ReadRecords(const rapidjson::Document& document, std::vector<NativeRecord>& records)
{
    const rapidjson::Value& list = document["records"];
    // From the second iteration on, the size is already right, so the records keep their strings
    // and vectors and can reuse that memory.
    records.resize(list.Size());
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i)
    {
        const rapidjson::Value& object = list[i];
        NativeRecord& record = records[i];
        record.id = object["id"].GetInt();
        // The characters are copied out because the parsed document points into a text buffer that
        // dies at the end of the iteration.
        record.name.assign(object["name"].GetString(), object["name"].GetStringLength());
        record.duration = FloatMember(object, "duration");
        const rapidjson::Value& position = object["position"];
        record.position[0] = FloatMember(position, "x");
        record.position[1] = FloatMember(position, "y");
        record.position[2] = FloatMember(position, "z");
        record.visible = object["visible"].GetBool();
        const rapidjson::Value& layers = object["layers"];
        record.layers.resize(layers.Size());
        for (rapidjson::SizeType l = 0; l < layers.Size(); ++l)
            record.layers[l] = layers[l].GetInt();
    }
}

void BM_RapidJSONSaveAndLoad10000Records(benchmark::State& state)
{
    std::vector<NativeRecord> records = MakeRecords(kRecordCount);
    size_t bytes = 0;
    for (auto _ : state)
    {
        rapidjson::Document written;
        WriteRecords(records, written);
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        written.Accept(writer);
        // Parsing in place overwrites its input, and the buffer hands out only const characters,
        // so the text is copied into a writable string first. This copy is part of the measured
        // time.
        std::string text(buffer.GetString(), buffer.GetSize());
        bytes = text.size();
        // Declared after `text`, so it is destroyed first and never outlives the characters it
        // points into.
        rapidjson::Document read;
        read.ParseInsitu(&text[0]);
        // The records are overwritten with what was read, so the next iteration saves the result
        // of this load.
        ReadRecords(read, records);
    }
    state.SetItemsProcessed(state.iterations() * kRecordCount);
    // The text size of the last iteration, reported so the output of the two benchmarks can be
    // compared.
    state.counters["bytes"] = (double)bytes;
}
BENCHMARK(BM_RapidJSONSaveAndLoad10000Records)->Unit(benchmark::kMillisecond);

void BM_JsonUtilitySaveAndLoad10000Records(benchmark::State& state)
{
    MonoManager* manager = ScriptingBenchmarkManagerWith("JSONSerializeBenchmarkRecords.dll");
    ScriptingClass* klass = manager->GetScriptingClass("JSONSerializeBenchmarkRecords.dll", "DerudBenchmarks.Json", "SaveFile");
    if (klass == nullptr)
    {
        state.SkipWithError("DerudBenchmarks.Json.SaveFile not found");
        return;
    }
    ScriptingInvocation make(klass, "Make");
    make.arguments.AddInt(kRecordCount);
    ScriptingException* exception = nullptr;
    // Pinned for the whole run: collections during the loop must not free or move it.
    const ScriptingGCHandle saveFile = scripting_gchandle_new(make.Invoke(&exception));
    // An exception thrown by Make and a handle of 0 both mean there is no object to measure.
    if (exception != nullptr || saveFile == 0)
    {
        state.SkipWithError("SaveFile.Make failed");
        return;
    }
    // Looked up once, outside the timed loop; the raw pointer relies on the handle being held
    // until the loop is over.
    ScriptingObject* object = scripting_gchandle_get_target(saveFile);
    size_t bytes = 0;
    for (auto _ : state)
    {
        DerudStr text;
        JSONUtility::SerializeObject(object, text, false);
        bytes = text.size();
        // The text and the error string are new in each iteration, so their allocation is timed,
        // as the buffers and documents of the RapidJSON benchmark are.
        DerudStr error;
        if (!JSONUtility::DeserializeObjectOverwriting(text, object, error))
        {
            state.SkipWithError(error.c_str());
            // Leaves the loop instead of returning, so the handle is still freed below.
            break;
        }
    }
    scripting_gchandle_free(saveFile);
    state.SetItemsProcessed(state.iterations() * kRecordCount);
    state.counters["bytes"] = (double)bytes;
}
BENCHMARK(BM_JsonUtilitySaveAndLoad10000Records)->Unit(benchmark::kMillisecond);
}
