#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GameCode/LinkedList.h"

namespace
{
struct Item
{
    explicit Item(int v) : value(v), node(this) {}
    int value;
    ListNode<Item> node;
};

typedef List<ListNode<Item>> ItemList;

std::vector<int> Values(ItemList& list)
{
    std::vector<int> out;
    for (ItemList::iterator it = list.begin(); it != list.end(); ++it)
        out.push_back(it->GetData()->value);
    return out;
}
}

TEST(LinkedList, EmptyHeadPointsToItselfAndNodesStartUnlinked)
{
    ItemList list;
    Item a(1);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(0u, list.size_slow());
    EXPECT_FALSE(a.node.IsInList());
    EXPECT_EQ(nullptr, a.node.GetNext());
    EXPECT_EQ(nullptr, a.node.GetPrev());
}

TEST(LinkedList, PushRemoveAndRelinkKeepOrder)
{
    ItemList list;
    Item a(1), b(2), c(3);
    list.push_back(a.node);
    list.push_back(b.node);
    list.push_front(c.node);
    EXPECT_EQ((std::vector<int>{3, 1, 2}), Values(list));

    // Re-adding a linked node moves it instead of linking it twice.
    list.push_back(c.node);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Values(list));

    EXPECT_TRUE(b.node.RemoveFromList());
    EXPECT_FALSE(b.node.RemoveFromList());
    EXPECT_FALSE(b.node.IsInList());
    EXPECT_EQ(nullptr, b.node.GetNext());
    EXPECT_EQ((std::vector<int>{1, 3}), Values(list));
}

TEST(LinkedList, AppendMovesAllNodesInOrderAndEmptiesSource)
{
    ItemList first, second;
    Item a(1), b(2), c(3), d(4);
    first.push_back(a.node);
    second.push_back(b.node);
    second.push_back(c.node);
    second.push_back(d.node);
    first.append(second);
    EXPECT_TRUE(second.empty());
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), Values(first));
    EXPECT_TRUE(first.contains(d.node));
    EXPECT_FALSE(second.contains(d.node));

    // Appending an empty list, or a list to itself, changes nothing.
    first.append(second);
    first.append(first);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), Values(first));
}

TEST(LinkedList, SwapExchangesContents)
{
    ItemList first, second;
    Item a(1), b(2), c(3);
    first.push_back(a.node);
    second.push_back(b.node);
    second.push_back(c.node);
    first.swap(second);
    EXPECT_EQ((std::vector<int>{2, 3}), Values(first));
    EXPECT_EQ((std::vector<int>{1}), Values(second));
}

TEST(LinkedList, DestroyedListLeavesItsNodesUnlinked)
{
    Item a(1), b(2);
    {
        ItemList list;
        list.push_back(a.node);
        list.push_back(b.node);
    }
    // The nodes must not point at the dead head: unlinking later is a no-op, not a write into
    // freed memory.
    EXPECT_FALSE(a.node.IsInList());
    EXPECT_FALSE(b.node.IsInList());
    EXPECT_FALSE(a.node.RemoveFromList());
}

TEST(LinkedList, DestroyedNodeLeavesItsList)
{
    ItemList list;
    Item a(1), c(3);
    list.push_back(a.node);
    {
        Item b(2);
        list.push_back(b.node);
        list.push_back(c.node);
    }
    EXPECT_EQ((std::vector<int>{1, 3}), Values(list));
}

TEST(LinkedList, SafeIteratorToleratesChangesDuringTheRun)
{
    ItemList list, other;
    Item a(1), b(2), c(3), d(4), late(5);
    list.push_back(a.node);
    list.push_back(b.node);
    list.push_back(c.node);
    list.push_back(d.node);

    std::vector<int> visited;
    {
        SafeIterator<ListNode<Item>> it(list);
        EXPECT_TRUE(list.empty()); // taken over whole
        while (ListNode<Item>* node = it.Next())
        {
            int v = node->GetData()->value;
            visited.push_back(v);
            if (v == 1)
            {
                c.node.RemoveFromList();    // a waiting entry leaves: not visited
                list.push_back(late.node);  // an entry joins: not visited this run
            }
            if (v == 2)
                node->RemoveFromList();     // the visited entry leaves itself
            if (v == 4)
                other.push_back(a.node);    // an already visited entry moves elsewhere
        }
    }
    EXPECT_EQ((std::vector<int>{1, 2, 4}), visited);
    EXPECT_EQ((std::vector<int>{5, 4}), Values(list));
    EXPECT_EQ((std::vector<int>{1}), Values(other));
}

TEST(LinkedList, SafeIteratorStoppedEarlyGivesBackWaitingNodesInOrder)
{
    ItemList list;
    Item a(1), b(2), c(3);
    list.push_back(a.node);
    list.push_back(b.node);
    list.push_back(c.node);
    {
        SafeIterator<ListNode<Item>> it(list);
        ASSERT_NE(nullptr, it.Next());
    }
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Values(list));
}
