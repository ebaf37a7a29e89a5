#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/BaseClasses/UserList.h"

namespace
{
// Owners for the links: produced objects, destroyed by the scope.
class UserListTest : public ObjectModelTest
{
protected:
    Object& NewOwner() { return *Object::Produce(CLASS_TestDerivedA); }

    // Every entry of `list` points back consistently from its other side.
    static void ExpectConsistent(const UserList& list)
    {
        for (int i = 0; i < list.size(); ++i)
        {
            const UserListBase::Entry& entry = list.GetEntry(i);
            if (entry.indexInOther == -1)
            {
                const UserListNode* node = static_cast<const UserListNode*>(entry.other);
                EXPECT_EQ(&list, node->GetList());
                EXPECT_EQ(i, node->GetIndex());
            }
            else
            {
                const UserList* other = static_cast<const UserList*>(entry.other);
                ASSERT_LT(entry.indexInOther, other->size());
                EXPECT_EQ(&list, other->GetEntry(entry.indexInOther).other);
                EXPECT_EQ(i, other->GetEntry(entry.indexInOther).indexInOther);
            }
        }
    }
};

TEST_F(UserListTest, AddingALinkedNodeMovesItAndCorrectsTheMovedEntry)
{
    UserList first(NewOwner()), second(NewOwner());
    UserListNode a(NewOwner()), b(NewOwner()), c(NewOwner());
    first.AddUser(a);
    first.AddUser(b);
    first.AddUser(c);

    second.AddUser(a); // a leaves index 0 of first; c moves into its place
    EXPECT_EQ(&second, a.GetList());
    EXPECT_EQ(0, a.GetIndex());
    EXPECT_EQ(2, first.size());
    EXPECT_EQ(&c, first.GetEntry(0).other);
    EXPECT_EQ(0, c.GetIndex());
    EXPECT_EQ(1, b.GetIndex());
    ExpectConsistent(first);
    ExpectConsistent(second);

    // Re-adding a node to its own list puts it last.
    first.AddUser(c);
    EXPECT_EQ(1, c.GetIndex());
    EXPECT_EQ(0, b.GetIndex());
    ExpectConsistent(first);
}

TEST_F(UserListTest, ClearingOneOfTwoLinkedListsLeavesTheOtherWithoutItsEntries)
{
    UserList mesh(NewOwner()), renderer(NewOwner()), other(NewOwner());
    mesh.AddUser(renderer);
    mesh.AddUser(other);
    mesh.AddUser(renderer); // linked twice: two pairs
    UserListNode node(NewOwner());
    renderer.AddUser(node);
    EXPECT_EQ(3, mesh.size());
    EXPECT_EQ(3, renderer.size());
    ExpectConsistent(mesh);
    ExpectConsistent(renderer);

    renderer.Clear();
    EXPECT_EQ(0, renderer.size());
    EXPECT_FALSE(node.IsConnected());
    EXPECT_EQ(-1, node.GetIndex());
    ASSERT_EQ(1, mesh.size());
    EXPECT_EQ(&other, mesh.GetEntry(0).other);
    ExpectConsistent(mesh);
    ExpectConsistent(other);
}

TEST_F(UserListTest, ClearingAnUnlinkedNodeDoesNothing)
{
    UserListNode node(NewOwner());
    node.Clear();
    EXPECT_FALSE(node.IsConnected());
    EXPECT_EQ(-1, node.GetIndex());
}

TEST_F(UserListTest, DestroyedNodesAndListsUnlinkThemselves)
{
    UserList list(NewOwner());
    {
        UserList partner(NewOwner());
        UserListNode node(NewOwner());
        list.AddUser(partner);
        list.AddUser(node);
        EXPECT_EQ(2, list.size());
    }
    EXPECT_EQ(0, list.size());
}

// A receiver that removes its own link, or one already visited, during delivery: every other
// entry is visited exactly once. Removing a link not yet visited moves the (already visited) last
// entry into its place, which is then visited again: the documented limit of the walk.
TEST_F(UserListTest, VisitToleratesRemovalDuringDelivery)
{
    struct Case
    {
        int removeWhenVisiting; // owner index whose visit removes something
        int removeOwner;        // owner index whose link is removed then
        std::vector<int> expectedVisits;
    };
    const Case cases[] = {
        {-1, -1, {4, 3, 2, 1, 0}},
        {3, 3, {4, 3, 2, 1, 0}},   // removes itself
        {4, 4, {4, 3, 2, 1, 0}},   // the last removes itself
        {3, 1, {4, 3, 2, 4, 0}},   // removes one not yet visited: 4 moves into its slot
        {2, 4, {4, 3, 2, 1, 0}},   // removes one already visited
        {0, 0, {4, 3, 2, 1, 0}},
    };
    for (const Case& c : cases)
    {
        std::vector<Object*> owners;
        std::vector<std::unique_ptr<UserListNode>> nodes;
        UserList list(NewOwner());
        for (int i = 0; i < 5; ++i)
        {
            owners.push_back(&NewOwner());
            nodes.push_back(std::make_unique<UserListNode>(*owners.back()));
            list.AddUser(*nodes.back());
        }
        std::vector<int> visits;
        list.VisitUsers([&](Object& target) {
            int index = (int)(std::find(owners.begin(), owners.end(), &target) - owners.begin());
            visits.push_back(index);
            if (index == c.removeWhenVisiting)
                nodes[c.removeOwner]->Clear();
        });
        EXPECT_EQ(c.expectedVisits, visits) << c.removeWhenVisiting << " removes " << c.removeOwner;
        ExpectConsistent(list);
    }
}
}
