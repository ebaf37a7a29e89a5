#pragma once

#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Containers/DerudString.h"
#include "Runtime/Serialize/TransferFlags.h"

// One sorting layer: its name and the unique id renderers store. Unique id 0 is always the
// default sorting layer.
struct SortingLayerEntry
{
    DerudStr name;
    unsigned int uniqueID = 0;

    // Stored trees name the element type: the tolerant reader matches fields by it.
    static const char* GetTypeString() { return "SortingLayerEntry"; }

    // "name" (string, then a stream alignment), "uniqueID" (unsigned int), then an alignment.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Align();
        transfer.Transfer(uniqueID, "uniqueID");
        transfer.Align();
    }
};

// What the global managers file holds for the tag manager, decoupled from the transfer
// functions: the file side fills or reads this record and the manager applies it. Layer names
// may come from the "layers" vector (current data) or from the 32 separate fields of version 1
// data; both land in `layers`.
struct TagManagerFileData
{
    std::vector<DerudStr> tags;      // names of tags 20000.. in ascending number; empty names take no number
    bool tagsWereRead = true;        // the tolerant reader registers the tags only when it read the field
    std::vector<DerudStr> layers;    // starts as the current 32 names: a short vector keeps the rest
    std::vector<SortingLayerEntry> sortingLayers;
};

// Names the numbers stored in every game object: tags (16-bit, 0 = untagged) and layers (0..31),
// and keeps the ordered sorting layers. A global game manager in context slot 2.
//
// Threads: main thread only, except that reading runs wherever the global managers are read.
class TagManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(TagManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr unsigned int kFirstUserTag = 20000;
    static constexpr unsigned int kLastUserTag = 30000;
    static constexpr unsigned int kFirstUserLayer = 8;
    static constexpr unsigned int kNumLayers = 32;

    enum DefaultTag
    {
        kUntagged = 0,
        kRespawnTag = 1,
        kFinishTag = 2,
        kEditorOnlyTag = 3,
        kMainCameraTag = 5,
        kPlayerTag = 6,
        kGameControllerTag = 7,
    };

    TagManager(MemLabelIdentifier label, ObjectCreationMode mode);

protected:
    ~TagManager() override;

public:
    void Reset() override;
    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }
    virtual void Update() {}

    void RegisterTag(unsigned int tag, const std::string& name);
    void RegisterLayer(unsigned int layer, const std::string& name);

    int StringToTag(const std::string& name) const;
    std::string TagToString(unsigned int tag) const;
    int StringToLayer(const std::string& name) const;
    std::string LayerToString(unsigned int layer) const;

    int GetSortingLayerCount() const { return (int)m_SortingLayers.size(); }
    // index must be in [0, GetSortingLayerCount()).
    unsigned int GetSortingLayerUniqueID(int index) const { return m_SortingLayers[index].uniqueID; }
    std::string GetSortingLayerNameFromUniqueID(int id) const;
    int GetSortingLayerUniqueIDFromName(const DerudStr& name) const;
    int GetSortingLayerValueFromUniqueID(int id) const;
    int GetSortingLayerValueFromName(const DerudStr& name) const;
    bool IsSortingLayerUniqueIDValid(int id) const;
    int GetDefaultSortingLayerIndex() const { return m_DefaultSortingLayerIndex; }

    void RegisterDefaultTagsAndLayerMasks();
    void AddDefaultLayerIfNeeded();

    // The file side. ReadFileData applies a record read from the file (starting from the
    // defaults); the data's `layers` vector should be initialised with BeginFileRead.
    void BeginFileRead(TagManagerFileData& data);
    void ReadFileData(const TagManagerFileData& data);
    void WriteFileData(TagManagerFileData& data) const;

private:
    std::map<std::string, unsigned int> m_TagNameToNumber;
    std::map<unsigned int, std::string> m_TagNumberToName;
    std::map<std::string, unsigned int> m_LayerNameToNumber;
    std::string m_LayerNames[kNumLayers];
    std::vector<SortingLayerEntry> m_SortingLayers;
    int m_DefaultSortingLayerIndex = 0;
};

// The manager of context slot 2 (null before the global managers are loaded).
TagManager& GetTagManager();
TagManager* GetTagManagerPtr();

void RegisterClass_TagManager();

// "Builtin Layer 0" .. "Builtin Layer 7", "User Layer 8" .. "User Layer 31": the layer fields of
// version 1 data (null beyond 31).
const char* GetVersion1LayerFieldName(size_t layer);

// The file side: reading starts from the defaults, registers the tags and user layers of the
// record and the sorting layers; writing produces the record. The serialization layer's
// transfer functions provide the field walk (names, types and meta flags as commented).
template<class TransferFunction>
void TagManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    TagManagerFileData data;
    if (transfer.IsReading())
        BeginFileRead(data);
    else
        WriteFileData(data);
    transfer.Transfer(data.tags, "tags", (TransferMetaFlags)0x800);        // vector of string, tags 20000..30000
    // The tolerant reader says whether the field was stored; the streamed one always reads it.
    if (transfer.IsReading())
        data.tagsWereRead = transfer.DidReadLastProperty();
    if (transfer.IsReading() && transfer.IsOldVersion(1))
    {
        // Version 1 data (tolerant reader only): 32 separate names instead of the vector.
        for (size_t layer = 0; layer < data.layers.size() && layer < 32; ++layer)
            transfer.Transfer(data.layers[layer], GetVersion1LayerFieldName(layer));
    }
    else
    {
        transfer.Transfer(data.layers, "layers", (TransferMetaFlags)0x800);    // vector of string, the 32 layer names
    }
    transfer.Transfer(data.sortingLayers, "m_SortingLayers");
    if (transfer.IsReading())
        ReadFileData(data);
}
