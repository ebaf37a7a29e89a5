/*
 * Checks how nodes are wired together: what a connection call returns, which slots it changes,
 * what it logs and how the lists behind the slots are recycled. The tests make their own nodes,
 * wire them through the setters or the static Connect and Disconnect, then read back the parent's
 * inputs and the child's outputs. A connection call returns 1 when the edge was made and 0 when it
 * was refused, and port -1 asks for a new input or a free output. Where an error is expected, a
 * ScopedLogCapture is opened before the call that logs it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Runtime/Director/Core/ConnectionPool.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Logging/ScopedLogCapture.h"

namespace
{
// Locals die in reverse order, so a child declared after its parent is destroyed while the
// parent's slot may still name it.
typedef std::unique_ptr<Playable> Node;

Node NewNode()
{
    return std::make_unique<Playable>();
}

TEST(PlayableConnectionTests, NewNodeHasOneFreeOutputNoInputsAndPlays)
{
    Node node = NewNode();
    EXPECT_EQ(0, node->GetInputCount());
    ASSERT_EQ(1, node->GetOutputCount());
    EXPECT_EQ(nullptr, node->GetOutput(0).playable);
    EXPECT_EQ(kPlayStatePlaying, node->GetPlayState());
    EXPECT_EQ(0.0, node->GetTime());
    // A missing port reads as -1, which cannot be mistaken for a stored weight because negative
    // weights are refused.
    EXPECT_EQ(-1.0f, node->GetInputWeight(0));
    EXPECT_TRUE(node->IsMultithreadable());
    EXPECT_EQ(Playable::kNoScriptMethods, node->GetScriptMethodIndex());
}

TEST(PlayableConnectionTests, AppendingMovesToTheNextBucketWithoutChangingTheInputs)
{
    Node parent = NewNode();
    Node children[5] = {NewNode(), NewNode(), NewNode(), NewNode(), NewNode()};
    for (int i = 0; i < 5; ++i)
    {
        // The move comes with the fourth append, not the fifth: at i = 4 the parent holds four
        // inputs and already reports bucket 1.
        EXPECT_EQ(i >= 4 ? 1 : 0, parent->GetConnectionBucket()) << "before input " << i;
        EXPECT_EQ(1, parent->SetInputConnection(children[i].get(), -1));
    }
    EXPECT_EQ(1, parent->GetConnectionBucket());
    ASSERT_EQ(5, parent->GetInputCount());
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(children[i].get(), parent->GetInput(i).playable);
        EXPECT_EQ(1.0f, parent->GetInputWeight(i));
    }
    EXPECT_EQ(1, parent->GetOutputCount()) << "the move keeps the outputs";
}

TEST(PlayableConnectionTests, MissingInputPortsFailAndAddNothing)
{
    Node parent = NewNode();
    Node child = NewNode();
    for (int i = 0; i < 3; ++i)
        parent->SetInputConnection(nullptr, -1);
    // With three inputs the valid ports are 0 to 2: 7 is far past the end, 3 just past it, and -2
    // shows that -1 is the only negative port that appends.
    for (int port : {7, 3, -2})
    {
        EXPECT_EQ(0, parent->SetInputConnection(child.get(), port)) << port;
        EXPECT_EQ(3, parent->GetInputCount()) << port;
    }
    EXPECT_EQ(1, parent->SetInputConnection(child.get(), 2));
    EXPECT_EQ(child.get(), parent->GetInput(2).playable);
}

TEST(PlayableConnectionTests, ControllerOutputMarkerCountsAsFreeOutputAndIsNeverOverwrittenAsInput)
{
    Node node = NewNode();
    Node child = NewNode();
    EXPECT_EQ(1, node->SetOutputConnection(kControllerOutputMarker, 0));
    // The marker is not a real node, so asking it for its script object must give null instead of
    // reading through it.
    EXPECT_EQ(nullptr, Playable::GetScriptInstance(kControllerOutputMarker));
    EXPECT_EQ(1, node->SetOutputConnection(child.get(), -1)) << "the marker's slot counts as free";

    // As an input the marker is an occupant: unlike on the output side, a later connection to its
    // port is refused.
    node->SetInputConnection(kControllerOutputMarker, -1);
    EXPECT_EQ(0, node->SetInputConnection(child.get(), 0));
    EXPECT_EQ(kControllerOutputMarker, node->GetInput(0).playable);
}

TEST(PlayableConnectionTests, OutputFailuresLogTheirErrorsAndChangeNothing)
{
    Node first = NewNode();
    Node second = NewNode();
    Node child = NewNode();
    ASSERT_EQ(1, Playable::Connect(child.get(), first.get(), 0, -1));
    {
        ScopedLogCapture capture;
        // Connect fills the parent's input before it sets the child's output. The refusal comes at
        // the output, so second names child while child still names first.
        EXPECT_EQ(0, Playable::Connect(child.get(), second.get(), -1, -1));
        EXPECT_EQ(1, capture.Count("Cannot connect output 0, it is already connected, the tree topology will be "
                                   "invalid. Disconnect it first"));
    }
    ASSERT_EQ(1, second->GetInputCount()) << "the first step stays in place";
    EXPECT_EQ(child.get(), second->GetInput(0).playable);
    EXPECT_EQ(first.get(), child->GetOutput(0).playable);
    {
        ScopedLogCapture capture;
        // A new node has the single output 0, so port 1 does not exist and is not created.
        EXPECT_EQ(0, child->SetOutputConnection(first.get(), 1));
        EXPECT_EQ(1, capture.Count("attempting to explicitely set an output connection to a non-existing port"));
    }
}

TEST(PlayableConnectionTests, DisconnectKeepsTheSlotAndFreesTheChild)
{
    Node parent = NewNode();
    Node a = NewNode();
    Node b = NewNode();
    Node other = NewNode();
    Playable::Connect(a.get(), parent.get(), 0, -1);
    Playable::Connect(b.get(), parent.get(), 0, -1);
    parent->SetInputWeight(1, 0.25f);

    // Both ends are cleared but the slot and its weight stay, so the ports of the other inputs do
    // not shift.
    Playable::Disconnect(parent.get(), 1);
    EXPECT_EQ(2, parent->GetInputCount());
    EXPECT_EQ(nullptr, parent->GetInput(1).playable);
    EXPECT_EQ(0.25f, parent->GetInputWeight(1));
    EXPECT_EQ(nullptr, b->GetOutput(0).playable);
    EXPECT_EQ(1, Playable::Connect(b.get(), other.get(), 0, -1)) << "the child can be connected elsewhere";

    ScopedLogCapture capture;
    Playable::Disconnect(parent.get(), 5);
    EXPECT_EQ(1, capture.Count("Attempt to disconnect invalid input (5)"));
    EXPECT_EQ(2, parent->GetInputCount());
    // A null parent must be tolerated; the test only needs the call to return.
    Playable::Disconnect(nullptr, 0);
}

TEST(PlayableConnectionTests, ClearInputsLeavesNoInputsAndNoOutputs)
{
    Node parent = NewNode();
    Node child = NewNode();
    Playable::Connect(child.get(), parent.get(), 0, -1);
    // The parent's own output slot goes too: its output count drops from 1 to 0, and the child's
    // output is emptied.
    parent->ClearInputs();
    EXPECT_EQ(0, parent->GetInputCount());
    EXPECT_EQ(0, parent->GetOutputCount());
    EXPECT_EQ(nullptr, child->GetOutput(0).playable);
}

TEST(PlayableConnectionTests, WeightsIgnoreNegativeValuesAndMissingPorts)
{
    Node parent = NewNode();
    parent->SetInputConnection(nullptr, -1);
    parent->SetInputWeight(0, -0.5f);
    EXPECT_EQ(1.0f, parent->GetInputWeight(0));
    // Zero is the lowest weight accepted; the -0.5 before it left the initial 1 in place.
    parent->SetInputWeight(0, 0.0f);
    EXPECT_EQ(0.0f, parent->GetInputWeight(0));
    parent->SetInputWeight(1, 0.5f);
    parent->SetInputWeight(-1, 0.5f);
    EXPECT_EQ(1, parent->GetInputCount());
    EXPECT_EQ(-1.0f, parent->GetInputWeight(-1));
}

TEST(PlayableConnectionTests, ConnectRefusesEdgesThatCloseACycle)
{
    Node root = NewNode();
    Node middle = NewNode();
    Node leaf = NewNode();
    ASSERT_EQ(1, Playable::Connect(middle.get(), root.get(), 0, -1));
    ASSERT_EQ(1, Playable::Connect(leaf.get(), middle.get(), 0, -1));
    // Making source an input of destination would close loops of three nodes (root, middle, leaf),
    // of two (root, middle) and of one (leaf with itself).
    struct Case
    {
        Playable* source;
        Playable* destination;
    } cases[] = {{root.get(), leaf.get()}, {root.get(), middle.get()}, {leaf.get(), leaf.get()}};
    for (const Case& c : cases)
    {
        ScopedLogCapture capture;
        // The cycle check runs before any slot is written, unlike the refusal of a taken output,
        // which leaves the new input behind.
        const int inputsBefore = c.destination->GetInputCount();
        EXPECT_EQ(0, Playable::Connect(c.source, c.destination, 0, -1));
        EXPECT_EQ(1, capture.Count("would close a cycle"));
        EXPECT_EQ(inputsBefore, c.destination->GetInputCount()) << "nothing is added";
    }
    Node sibling = NewNode();
    EXPECT_EQ(1, Playable::Connect(sibling.get(), middle.get(), 0, -1)) << "a fresh child is no cycle";
}

TEST(PlayableConnectionTests, PoolRecyclesListsAndRefillsEmptyBucketsOnce)
{
    ConnectionPool pool;
    ConnectionList* first = pool.Allocate(0);
    EXPECT_EQ(1, pool.GetCreatedCount(0));
    EXPECT_EQ(1, pool.GetInUseCount(0));
    // The flag is raised by a request that finds its bucket empty, not by taking the last spare:
    // the second Allocate below empties the bucket again and leaves the flag down.
    EXPECT_TRUE(pool.IsGrowNeeded());
    pool.GrowEmptyBuckets();
    EXPECT_FALSE(pool.IsGrowNeeded());
    EXPECT_EQ(2, pool.GetCreatedCount(0)) << "an exhausted bucket doubles";
    EXPECT_EQ(1, pool.GetInUseCount(0));

    ConnectionList* second = pool.Allocate(0);
    EXPECT_FALSE(pool.IsGrowNeeded()) << "taken from the free stack";
    pool.Free(second);
    EXPECT_EQ(second, pool.Allocate(0));

    first->inputs.push_back(PortConnection{0.5f, nullptr});
    // The switch replaces first: its input is carried over to a list of bucket 1, and only larger
    // is freed at the end.
    ConnectionList* larger = pool.SwitchBucket(first);
    EXPECT_EQ(1, larger->bucket);
    ASSERT_EQ(1u, larger->inputs.size());
    EXPECT_EQ(0.5f, larger->inputs[0].weight);
    EXPECT_GE(larger->inputs.capacity(), 8u);

    // Bucket 4 has no larger one to switch to, so the same pointer comes back with more room.
    ConnectionList* largest = pool.Allocate(4);
    EXPECT_EQ(largest, pool.SwitchBucket(largest));
    EXPECT_GE(largest->inputs.capacity(), 128u) << "the last bucket grows in place";
    pool.Free(largest);
    pool.Free(larger);
    pool.Free(second);
}
}
