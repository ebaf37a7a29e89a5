/*
 * Checks the table of navigation areas: its default names and costs, its bounds checks, its lookup
 * by name, and how it takes in stored data. The fixture makes tables in two ways, one installed as
 * the current table and one bare object that serves as a target for reading. Stored data goes
 * through byte buffers, written either by a table itself or by a stand-alone record that can hold
 * any number of areas.
 */
#include "Runtime/AI/NavMeshAreas.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The stored form as any writer may have made it: any number of areas.
struct StoredAreas
{
    std::vector<NavMeshAreas::NavMeshAreaData> areas;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Uses the version constant of NavMeshAreas, so the number and content of the areas are
        // what the tests vary.
        transfer.SetVersion(NavMeshAreas::kSerializeVersion);
        transfer.Transfer(areas, "areas");
    }
};

class NavMeshAreasTest : public ::testing::Test
{
protected:
    // Installs the new table in the manager context, which is where GetNavMeshAreasPtr finds it. A
    // second call in one test moves that pointer to the newer table.
    NavMeshAreas& Make()
    {
        NavMeshAreas* areas = CreateObjectFromCode<NavMeshAreas>(kDefaultAwakeFromLoad);
        SetManagerPtrInContext(ManagerContext::kNavMeshAreas, areas);
        return *areas;
    }
    NavMeshAreas& ProduceBare() { return *static_cast<NavMeshAreas*>(Object::Produce(CLASS_NavMeshAreas)); }

    ScopedObjectModel m_ObjectModel;
    sertest::LogCapture m_Log;
};

TEST_F(NavMeshAreasTest, DefaultsCostsAndNames)
{
    NavMeshAreas& areas = Make();
    EXPECT_EQ(&areas, GetNavMeshAreasPtr());
    EXPECT_EQ("Walkable", areas.GetArea(0).name);
    EXPECT_EQ("Not Walkable", areas.GetArea(1).name);
    EXPECT_EQ("Jump", areas.GetArea(2).name);
    EXPECT_EQ(2.0f, areas.GetAreaCost(2));
    EXPECT_EQ(1.0f, areas.GetAreaCost(31));
    EXPECT_TRUE(areas.GetArea(3).name.empty());

    areas.SetAreaCost(5, 3.5f);
    EXPECT_EQ(3.5f, areas.GetAreaCost(5));
    // Index 32 is one past the last area. The write and the read that follows are both refused,
    // which gives the two messages counted below.
    areas.SetAreaCost(32, 9.0f);
    EXPECT_EQ(0.0f, areas.GetAreaCost(32));
    EXPECT_EQ(2, m_Log.Count("Index out of bounds"));
    // The refused 9 must not turn up in a valid slot, as it would if the index were wrapped or
    // clamped.
    for (unsigned i = 0; i < 32; ++i)
        EXPECT_NE(9.0f, areas.GetAreaCost(i));

    // "Default" still finds area 0 but warns, an unknown name gives -1 without a warning, and the
    // lookup is case-sensitive, so "jump" is not "Jump".
    struct Case
    {
        const char* name;
        int area;
        int warnings;
    } cases[] = {{"Jump", 2, 0}, {"Walkable", 0, 0}, {"Default", 0, 1}, {"Water", -1, 0}, {"jump", -1, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Log.Clear();
        EXPECT_EQ(c.area, areas.GetAreaFromName(c.name));
        EXPECT_EQ(c.warnings, m_Log.Count("The area name 'Default' is obsolete, please use 'Walkable' instead."));
    }
}

TEST_F(NavMeshAreasTest, StoredAreasReplaceTheFirstRecordsAndDefaultBecomesWalkable)
{
    NavMeshAreas& source = Make();
    source.SetAreaCost(7, 4.0f);
    const sertest::Bytes bytes = sertest::WriteToBytes(source);
    NavMeshAreas& copy = ProduceBare();
    // The read must consume exactly the bytes written, and writing the copy again must give the
    // same bytes.
    EXPECT_EQ(bytes.size(), sertest::ReadFromBytes(bytes, copy));
    EXPECT_EQ(bytes, sertest::WriteToBytes(copy));
    EXPECT_EQ(4.0f, copy.GetAreaCost(7));
    EXPECT_EQ("Jump", copy.GetArea(2).name);

    // Two stored areas: the first named "Default" (older data) reads as "Walkable"; the records
    // past them keep what they held.
    StoredAreas stored;
    stored.areas = {{"Default", 1.5f}, {"Mud", 6.0f}};
    NavMeshAreas& older = Make();
    // Slot 9 lies past the two stored records, so this cost shows whether the read leaves the rest
    // alone.
    older.SetAreaCost(9, 8.0f);
    EXPECT_EQ(sertest::WriteToBytes(stored).size(), sertest::ReadFromBytes(sertest::WriteToBytes(stored), older));
    EXPECT_EQ("Walkable", older.GetArea(0).name);
    EXPECT_EQ(1.5f, older.GetAreaCost(0));
    EXPECT_EQ("Mud", older.GetArea(1).name);
    EXPECT_EQ("Jump", older.GetArea(2).name);
    EXPECT_EQ(8.0f, older.GetAreaCost(9));

    // More than 32 stored: the first 32 count.
    stored.areas.assign(40, {"Far", 3.0f});
    // Slot 31 is the last one filled; stored records 32 to 39 have no slot to go to.
    NavMeshAreas& many = ProduceBare();
    sertest::ReadFromBytes(sertest::WriteToBytes(stored), many);
    EXPECT_EQ("Far", many.GetArea(31).name);
    EXPECT_EQ(3.0f, many.GetAreaCost(31));
}
} // namespace
