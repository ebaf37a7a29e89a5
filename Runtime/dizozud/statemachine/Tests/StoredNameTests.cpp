/*
 * Stores small stand-alone records whose fields carry older names, then reads the bytes back
 * through structs that ask for the current names. The type tree stored with the bytes still holds
 * the old name, so the value can arrive only through the name conversions set up at the start of
 * the test, before the first read.
 */
#include <gtest/gtest.h>

#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/dizozud/statemachine/ControllerConstant.h"
#include "Runtime/dizozud/statemachine/StateMachineConstant.h"

using namespace sertest;
using namespace dizozud;

namespace
{
// A stored state of an older form: its path id under the old name.
struct OldState
{
    uint32_t id = 77;
    // The stored type string is that of the current record, so the field's name is what differs
    // between writer and reader.
    static const char* GetTypeString() { return "StateConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(id, "m_ID");
    }
};

struct OldController
{
    uint32_t count = 3;
    static const char* GetTypeString() { return "ControllerConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(count, "m_HumanLayerCount");
    }
};

// Reads only the renamed fields of the current records.
struct PathOnly
{
    // Starts at 0 while the stored value is 77, so a name left unmatched fails the check instead
    // of passing by chance.
    uint32_t pathID = 0;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(pathID, "m_PathID");
    }
};

struct LayerCountOnly
{
    uint32_t layerCount = 0;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(layerCount, "m_LayerCount");
    }
};
}

TEST(StateMachineStoredNamesTest, OlderFieldNamesReadAsTheCurrentOnes)
{
    InitializeGlobalNameConversion();
    statemachine::StateConstant::InitializeClass();
    animation::ControllerConstant::InitializeClass();

    OldState oldState;
    Stored state = Store(oldState, "StateConstant");
    PathOnly path;
    ReadSafe(state.tree, state.bytes, path, "StateConstant");
    EXPECT_EQ(77u, path.pathID);

    OldController oldController;
    Stored controller = Store(oldController, "ControllerConstant");
    LayerCountOnly layers;
    ReadSafe(controller.tree, controller.bytes, layers, "ControllerConstant");
    EXPECT_EQ(3u, layers.layerCount);
}
