/*
 * Keeps lookup tables between tag or layer numbers and their names, plus the ordered sorting
 * layers, and converts them to and from a file record. A load starts from the built-in names:
 * BeginFileRead resets the tables and pre-fills the record, then ReadFileData resets again and
 * applies it. RegisterTag and RegisterLayer keep the first entry and log a clash, so a reset
 * empties the tables before registering. Sorting values count from the default entry's position,
 * which ReadFileData finds again after replacing the list.
 */
#include "Runtime/BaseClasses/TagManager.h"

#include <algorithm>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
const int kTagManagerContextSlot = 2;

struct DefaultName
{
    unsigned int number;
    const char* name;
};

// Registration order matters: a later duplicate never replaces an earlier one.
const DefaultName kDefaultTags[] = {
    {TagManager::kUntagged, "Untagged"},
    {TagManager::kRespawnTag, "Respawn"},
    {TagManager::kFinishTag, "Finish"},
    {TagManager::kEditorOnlyTag, "EditorOnly"},
    {TagManager::kMainCameraTag, "MainCamera"},
    {TagManager::kGameControllerTag, "GameController"},
    {TagManager::kPlayerTag, "Player"},
};

const DefaultName kDefaultLayers[] = {
    {0, "Default"},
    {1, "TransparentFX"},
    {2, "Ignore Raycast"},
    {4, "Water"},
    {5, "UI"},
};

const char* const kDefaultSortingLayerName = "Default";
}

TagManager::TagManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

TagManager::~TagManager()
{
    for (std::string& name : m_LayerNames)
        name.clear();
}

void TagManager::Reset()
{
    GlobalGameManager::Reset();
    RegisterDefaultTagsAndLayerMasks();
}

void TagManager::RegisterDefaultTagsAndLayerMasks()
{
    // Emptied first because insert keeps what is there: otherwise a second reset would log the
    // built-in names as duplicates and leave user tags behind.
    m_TagNameToNumber.clear();
    m_TagNumberToName.clear();
    m_LayerNameToNumber.clear();
    for (std::string& name : m_LayerNames)
        name.clear();
    m_SortingLayers.clear();
    SortingLayerEntry defaultEntry;
    defaultEntry.name = kDefaultSortingLayerName;
    defaultEntry.uniqueID = 0;
    m_SortingLayers.push_back(defaultEntry);
    m_DefaultSortingLayerIndex = 0;

    for (const DefaultName& tag : kDefaultTags)
        RegisterTag(tag.number, tag.name);
    for (const DefaultName& layer : kDefaultLayers)
        RegisterLayer(layer.number, layer.name);
}

void TagManager::RegisterTag(unsigned int tag, const std::string& name)
{
    // The two maps are filled independently. If a file's first tag is "Player", TagToString(20000)
    // gives "Player" while StringToTag("Player") still answers 6, and the clash is logged.
    if (!m_TagNameToNumber.insert(std::make_pair(name, tag)).second && !name.empty())
        DebugStringToFile(("Default GameObject Tag: " + name + " already registered").c_str(), 0, __FILE__, __LINE__, kLogModeLog, GetInstanceID());
    if (!m_TagNumberToName.insert(std::make_pair(tag, name)).second)
        DebugStringToFile(("Default GameObject Tag for name: " + name + " already registered").c_str(), 0, __FILE__, __LINE__, kLogModeLog, GetInstanceID());
}

void TagManager::RegisterLayer(unsigned int layer, const std::string& name)
{
    if (layer >= kNumLayers)
    {
        // No caller passes such a layer; refusing keeps m_LayerNames in bounds if one ever does.
        ErrorString("Layer index out of bounds");
        return;
    }
    // Repeated empty names are not logged, since every unnamed user layer of a file arrives here
    // with the same empty string.
    if (!m_LayerNameToNumber.insert(std::make_pair(name, layer)).second && !name.empty())
        DebugStringToFile(("Default GameObject BitMask: " + name + " already registered").c_str(), 0, __FILE__, __LINE__, kLogModeLog, GetInstanceID());
    if (!m_LayerNames[layer].empty())
        DebugStringToFile(("Default GameObject BitMask for name: " + name + " already registered").c_str(), 0, __FILE__, __LINE__, kLogModeLog, GetInstanceID());
    else
        m_LayerNames[layer] = name;
}

int TagManager::StringToTag(const std::string& name) const
{
    auto found = m_TagNameToNumber.find(name);
    return found != m_TagNameToNumber.end() ? (int)found->second : -1;
}

std::string TagManager::TagToString(unsigned int tag) const
{
    auto found = m_TagNumberToName.find(tag);
    return found != m_TagNumberToName.end() ? found->second : std::string();
}

int TagManager::StringToLayer(const std::string& name) const
{
    auto found = m_LayerNameToNumber.find(name);
    return found != m_LayerNameToNumber.end() ? (int)found->second : -1;
}

std::string TagManager::LayerToString(unsigned int layer) const
{
    if (layer >= kNumLayers)
    {
        ErrorString("Layer index out of bounds");
        return std::string();
    }
    return m_LayerNames[layer];
}

std::string TagManager::GetSortingLayerNameFromUniqueID(int id) const
{
    if (id == 0)
        return kDefaultSortingLayerName;
    for (const SortingLayerEntry& entry : m_SortingLayers)
    {
        // Ids are stored unsigned but passed as int: a stored 4294967295 reaches callers as -1,
        // and the cast makes that -1 match again.
        if (entry.uniqueID == (unsigned int)id)
            return std::string(entry.name.c_str(), entry.name.size());
    }
    return "<unknown layer>";
}

// An unknown name gives 0, the default layer's id, so the result alone cannot tell the two apart.
int TagManager::GetSortingLayerUniqueIDFromName(const DerudStr& name) const
{
    if (name.empty())
        return 0;
    for (const SortingLayerEntry& entry : m_SortingLayers)
    {
        if (entry.name == name)
            return (int)entry.uniqueID;
    }
    return 0;
}

int TagManager::GetSortingLayerValueFromUniqueID(int id) const
{
    if (id == 0)
        return 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        // The value is the position relative to the default layer: for Background, Default,
        // Foreground the default index is 1 and the values are -1, 0 and 1. An unknown id gets 0,
        // like the default.
        if (m_SortingLayers[i].uniqueID == (unsigned int)id)
            return (int)i - m_DefaultSortingLayerIndex;
    }
    return 0;
}

int TagManager::GetSortingLayerValueFromName(const DerudStr& name) const
{
    if (name.empty())
        return 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        if (m_SortingLayers[i].name == name)
            return (int)i - m_DefaultSortingLayerIndex;
    }
    return 0;
}

bool TagManager::IsSortingLayerUniqueIDValid(int id) const
{
    if (id == 0)
        return true;
    for (const SortingLayerEntry& entry : m_SortingLayers)
    {
        if (entry.uniqueID == (unsigned int)id)
            return true;
    }
    return false;
}

// An existing entry with id 0 keeps its place, wherever that is. Inserting at the front shifts the
// other entries by one, so the default index must be worked out after this call.
void TagManager::AddDefaultLayerIfNeeded()
{
    for (const SortingLayerEntry& entry : m_SortingLayers)
    {
        if (entry.uniqueID == 0)
            return;
    }
    SortingLayerEntry defaultEntry;
    defaultEntry.name = kDefaultSortingLayerName;
    defaultEntry.uniqueID = 0;
    m_SortingLayers.insert(m_SortingLayers.begin(), defaultEntry);
}

void TagManager::BeginFileRead(TagManagerFileData& data)
{
    // Resets the manager itself, so the names copied below are the built-in ones, not those of an
    // earlier load. The version 1 loop in Transfer relies on the vector holding all 32 entries.
    RegisterDefaultTagsAndLayerMasks();
    data.tags.clear();
    data.tagsWereRead = true;
    data.layers.clear();
    for (const std::string& name : m_LayerNames)
        data.layers.push_back(DerudStr(name.c_str(), name.size()));
    data.sortingLayers.clear();
}

void TagManager::ReadFileData(const TagManagerFileData& data)
{
    RegisterDefaultTagsAndLayerMasks();

    if (data.tagsWereRead)
    {
        // Numbers follow the order of the non-empty names: "Enemy", "", "Boss" become Enemy 20000
        // and Boss 20001.
        unsigned int next = kFirstUserTag;
        for (const DerudStr& name : data.tags)
        {
            if (name.empty())
                continue;
            RegisterTag(next++, std::string(name.c_str(), name.size()));
        }
    }

    // Built-in layers 0..7 are never taken from a file.
    size_t layerEnd = std::min<size_t>(data.layers.size(), kNumLayers);
    for (size_t layer = kFirstUserLayer; layer < layerEnd; ++layer)
        RegisterLayer((unsigned int)layer, std::string(data.layers[layer].c_str(), data.layers[layer].size()));

    // Replaces the whole list, including the default entry from the reset, so a missing default is
    // added back before its index is searched.
    m_SortingLayers = data.sortingLayers;
    AddDefaultLayerIfNeeded();
    m_DefaultSortingLayerIndex = 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        if (m_SortingLayers[i].uniqueID == 0)
        {
            m_DefaultSortingLayerIndex = (int)i;
            break;
        }
    }
}

void TagManager::WriteFileData(TagManagerFileData& data) const
{
    data.tags.clear();
    // Starting at 20000 leaves out the built-in tags, and the map yields ascending numbers. Only
    // names are written: tags 20000 and 20005 would read back as 20000 and 20001.
    for (auto it = m_TagNumberToName.lower_bound(kFirstUserTag); it != m_TagNumberToName.end() && it->first <= kLastUserTag; ++it)
        data.tags.push_back(DerudStr(it->second.c_str(), it->second.size()));
    data.tagsWereRead = true;
    data.layers.clear();
    for (const std::string& name : m_LayerNames)
        data.layers.push_back(DerudStr(name.c_str(), name.size()));
    data.sortingLayers = m_SortingLayers;
}

const char* GetVersion1LayerFieldName(size_t layer)
{
    // Built on the first call and kept until the program ends, so the returned pointers stay valid
    // and callers must not free them.
    static const struct Names
    {
        std::string text[32];
        Names()
        {
            for (int i = 0; i < 32; ++i)
                text[i] = (i < 8 ? "Builtin Layer " : "User Layer ") + std::to_string(i);
        }
    } names;
    return layer < 32 ? names.text[layer].c_str() : nullptr;
}

IMPLEMENT_CLASS(TagManager)
IMPLEMENT_OBJECT_SERIALIZE(TagManager)

TagManager& GetTagManager()
{
    // Dereferences the slot's pointer, so the manager must exist already; code that may run
    // earlier uses GetTagManagerPtr and checks for null.
    return *static_cast<TagManager*>(GetManagerFromContext(kTagManagerContextSlot));
}

TagManager* GetTagManagerPtr()
{
    return static_cast<TagManager*>(GetManagerPtrFromContext(kTagManagerContextSlot));
}
