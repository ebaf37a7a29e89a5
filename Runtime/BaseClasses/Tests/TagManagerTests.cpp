#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Tests/GameObjectTestSupport.h"

using namespace gotest;

namespace
{
class TagManagerTest : public GameObjectTest
{
protected:
    TagManagerTest()
    {
        m_Manager = static_cast<TagManager*>(Object::Produce(CLASS_TagManager));
        m_Manager->Reset();
        m_Log.Clear();
    }

    // What the file side hands over: the given tags and user layer names (index -> name) over
    // the current layers, and the sorting layers.
    void Read(const std::vector<std::string>& tags, const std::vector<std::pair<int, std::string>>& layers,
              const std::vector<SortingLayerEntry>& sortingLayers = {})
    {
        TagManagerFileData data;
        m_Manager->BeginFileRead(data);
        for (const std::string& tag : tags)
            data.tags.push_back(DerudStr(tag.c_str()));
        for (const auto& layer : layers)
            data.layers[layer.first] = DerudStr(layer.second.c_str());
        data.sortingLayers = sortingLayers;
        m_Manager->ReadFileData(data);
    }

    static SortingLayerEntry Entry(const char* name, unsigned int id)
    {
        SortingLayerEntry entry;
        entry.name = name;
        entry.uniqueID = id;
        return entry;
    }

    TagManager* m_Manager = nullptr;
};
}

TEST_F(TagManagerTest, DefaultTagsAndLayers)
{
    const std::pair<unsigned int, const char*> tags[] = {{0, "Untagged"}, {1, "Respawn"}, {2, "Finish"}, {3, "EditorOnly"},
                                                         {4, ""}, {5, "MainCamera"}, {6, "Player"}, {7, "GameController"}};
    for (const auto& tag : tags)
    {
        EXPECT_EQ(m_Manager->TagToString(tag.first), tag.second);
        if (tag.second[0] != 0)
        {
            EXPECT_EQ(m_Manager->StringToTag(tag.second), (int)tag.first);
        }
    }
    const char* layers[32] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
    for (unsigned int layer = 0; layer < 32; ++layer)
        EXPECT_EQ(m_Manager->LayerToString(layer), layers[layer] != nullptr ? layers[layer] : "") << layer;
    EXPECT_EQ(m_Manager->StringToLayer("Water"), 4);
    EXPECT_EQ(m_Manager->StringToTag("Enemy"), -1);
    EXPECT_EQ(m_Manager->StringToLayer("Nope"), -1);
    EXPECT_EQ(m_Manager->GetSortingLayerCount(), 1);
    EXPECT_EQ(m_Manager->GetSortingLayerNameFromUniqueID(0), "Default");
    EXPECT_TRUE(m_Log.Messages().empty());
}

TEST_F(TagManagerTest, FileTagsAreNumberedFrom20000AndEmptyNamesTakeNoNumber)
{
    Read({"Enemy", "", "Boss"}, {});
    EXPECT_EQ(m_Manager->StringToTag("Enemy"), 20000);
    EXPECT_EQ(m_Manager->StringToTag("Boss"), 20001);
    EXPECT_EQ(m_Manager->TagToString(20002), "");
    TagManagerFileData written;
    m_Manager->WriteFileData(written);
    EXPECT_EQ(written.tags, (std::vector<DerudStr>{"Enemy", "Boss"}));
    EXPECT_EQ(written.layers.size(), 32u);
}

TEST_F(TagManagerTest, FileLayersNameOnlyUserLayers)
{
    Read({}, {{2, "Renamed"}, {9, "Enemies"}});
    EXPECT_EQ(m_Manager->LayerToString(2), "Ignore Raycast");
    EXPECT_EQ(m_Manager->LayerToString(9), "Enemies");
    EXPECT_EQ(m_Manager->StringToLayer("Enemies"), 9);
    EXPECT_EQ(m_Manager->StringToLayer("Renamed"), -1);
    // Empty user-layer names register like any other: the empty name finds the first of them.
    EXPECT_EQ(m_Manager->StringToLayer(""), 8);
}

TEST_F(TagManagerTest, DuplicateNamesAreLoggedAndNeverReplaceTheFirst)
{
    Read({"Player"}, {{8, "Water"}});
    EXPECT_EQ(m_Manager->StringToTag("Player"), 6);
    EXPECT_EQ(m_Manager->TagToString(20000), "Player");
    EXPECT_EQ(m_Manager->StringToLayer("Water"), 4);
    EXPECT_EQ(m_Manager->LayerToString(8), "Water");
    ASSERT_EQ(m_Log.Messages().size(), 2u);
    EXPECT_EQ(m_Log.Messages()[0].text, "Default GameObject Tag: Player already registered");
    EXPECT_EQ(m_Log.Messages()[1].text, "Default GameObject BitMask: Water already registered");
    for (const LoggedMessage& message : m_Log.Messages())
    {
        EXPECT_EQ(message.mode, kLogModeLog);
        EXPECT_EQ(message.instanceID, m_Manager->GetInstanceID());
    }
    m_Log.Clear();
    m_Manager->RegisterTag(1, "Another");
    EXPECT_EQ(m_Log.Texts(), std::vector<std::string>{"Default GameObject Tag for name: Another already registered"});
    m_Log.Clear();
    m_Manager->RegisterLayer(0, "Other");
    EXPECT_EQ(m_Log.Texts(), std::vector<std::string>{"Default GameObject BitMask for name: Other already registered"});
    EXPECT_EQ(m_Manager->LayerToString(0), "Default");
}

TEST_F(TagManagerTest, SortingLayerValuesAreRelativeToTheDefaultLayer)
{
    Read({}, {}, {Entry("Background", 11), Entry("Default", 0), Entry("Front", 12)});
    EXPECT_EQ(m_Manager->GetDefaultSortingLayerIndex(), 1);
    struct Case
    {
        int uniqueID;
        const char* name;
        int value;
    };
    const Case cases[] = {{11, "Background", -1}, {0, "Default", 0}, {12, "Front", 1}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(m_Manager->GetSortingLayerValueFromUniqueID(c.uniqueID), c.value);
        EXPECT_EQ(m_Manager->GetSortingLayerValueFromName(c.name), c.value);
        EXPECT_EQ(m_Manager->GetSortingLayerUniqueIDFromName(c.name), c.uniqueID);
        EXPECT_EQ(m_Manager->GetSortingLayerNameFromUniqueID(c.uniqueID), c.name);
        EXPECT_TRUE(m_Manager->IsSortingLayerUniqueIDValid(c.uniqueID));
    }
    EXPECT_EQ(m_Manager->GetSortingLayerNameFromUniqueID(13), "<unknown layer>");
    EXPECT_FALSE(m_Manager->IsSortingLayerUniqueIDValid(13));
    EXPECT_EQ(m_Manager->GetSortingLayerValueFromUniqueID(13), 0);
    EXPECT_EQ(m_Manager->GetSortingLayerUniqueIDFromName(""), 0);
    EXPECT_EQ(m_Manager->GetSortingLayerUniqueIDFromName("Missing"), 0);
}

TEST_F(TagManagerTest, MissingDefaultSortingLayerIsInsertedAtTheFront)
{
    Read({}, {}, {Entry("Back", 3), Entry("Front", 4)});
    ASSERT_EQ(m_Manager->GetSortingLayerCount(), 3);
    EXPECT_EQ(m_Manager->GetSortingLayerUniqueID(0), 0u);
    EXPECT_EQ(m_Manager->GetDefaultSortingLayerIndex(), 0);
    EXPECT_EQ(m_Manager->GetSortingLayerValueFromUniqueID(4), 2);
}

TEST_F(TagManagerTest, OutOfRangeLayerIsReportedAndAnsweredEmpty)
{
    EXPECT_EQ(m_Manager->LayerToString(32), "");
    ASSERT_EQ(m_Log.Messages().size(), 1u);
    EXPECT_EQ(m_Log.Messages()[0].text, "Layer index out of bounds");
    EXPECT_EQ(m_Log.Messages()[0].mode, kLogModeError);
    EXPECT_EQ(m_Log.Messages()[0].instanceID, 0);
}

TEST_F(TagManagerTest, ReadingStartsFromTheDefaultsEveryTime)
{
    Read({"Enemy"}, {{9, "Enemies"}});
    Read({"Boss"}, {});
    EXPECT_EQ(m_Manager->StringToTag("Enemy"), -1);
    EXPECT_EQ(m_Manager->StringToTag("Boss"), 20000);
    EXPECT_EQ(m_Manager->LayerToString(9), "");
}
