// The stored form of a controller's records: field names and the values a reader or writer gives
// to records it has to create.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/dizozud/statemachine/ControllerConstant.h"
#include "Runtime/dizozud/statemachine/StateMachineConstant.h"
#include "Runtime/dizozud/statemachine/Tests/StoredBlobOwner.h"

using namespace sertest;
using namespace dizozud;
using namespace dizozud::animation;
using namespace dizozud::statemachine;
using smtest::BlobOwner;

namespace
{
// A layer holding only its blending mode (under the given stored name) and its default weight.
struct StoredLayer
{
    // Static, so one Transfer can store the mode under either name. It is read while storing, so a
    // test sets it before Store and puts the cast name back afterwards.
    static const char* modeName;
    int32_t mode = 1;
    float defaultWeight = 0.5f;

    // Returns the type name of the real record, as the other partial records here do, so the type
    // tree presents the data as a LayerConstant with fields missing.
    static const char* GetTypeString() { return "LayerConstant"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(mode, modeName);
        transfer.Transfer(defaultWeight, "m_DefaultWeight");
    }
};
const char* StoredLayer::modeName = "(int&)m_LayerBlendingMode";

// Records stored with only some of their fields: every other field takes the reader's default.
struct SparseCondition
{
    uint32_t eventID = 7;
    float threshold = 0.5f;

    static const char* GetTypeString() { return "ConditionConstant"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(eventID, "m_EventID");
        transfer.Transfer(threshold, "m_EventThreshold");
    }
};

struct SparseTransition
{
    // The count and the array travel together in TransferOffsetPtrArray, so the count has to match
    // the elements set. Zero with a null pointer is an empty list.
    uint32_t conditionCount = 0;
    OffsetPtr<OffsetPtrElement<SparseCondition>> conditions;
    // Nonzero, so it can be told from the 0 a reader gives a transition without a destination.
    uint32_t destination = 2;

    static const char* GetTypeString() { return "TransitionConstant"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetPtrArray(conditionCount, conditions, "m_ConditionConstantArray", transfer);
        transfer.Transfer(destination, "m_DestinationState");
    }
};

// A transition stored without its destination.
struct BareTransition
{
    // Differs from the default duration of 0, so its arrival proves that the record was read at
    // all.
    float duration = 0.25f;

    static const char* GetTypeString() { return "TransitionConstant"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(duration, "m_TransitionDuration");
    }
};

struct SparseSelectorTransition
{
    uint32_t conditionCount = 0;
    OffsetPtr<OffsetPtrElement<SparseCondition>> conditions;

    static const char* GetTypeString() { return "SelectorTransitionConstant"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetPtrArray(conditionCount, conditions, "m_ConditionConstantArray", transfer);
    }
};

struct SparseSelector
{
    uint32_t transitionCount = 0;
    OffsetPtr<OffsetPtrElement<SparseSelectorTransition>> transitions;
    uint32_t fullPathID = 9;

    static const char* GetTypeString() { return "SelectorStateConstant"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetPtrArray(transitionCount, transitions, "m_TransitionConstantArray", transfer);
        transfer.Transfer(fullPathID, "m_FullPathID");
    }
};

struct SparseMachine
{
    uint32_t anyStateCount = 0;
    OffsetPtr<OffsetPtrElement<SparseTransition>> anyState;
    uint32_t selectorCount = 0;
    OffsetPtr<OffsetPtrElement<SparseSelector>> selectors;
    // No state records are stored beside this index. It is a plain number to the reader, which
    // returns it as 1 with a state count of 0.
    uint32_t defaultState = 1;

    static const char* GetTypeString() { return "StateMachineConstant"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetPtrArray(anyStateCount, anyState, "m_AnyStateTransitionConstantArray", transfer);
        TransferOffsetPtrArray(selectorCount, selectors, "m_SelectorStateConstantArray", transfer);
        transfer.Transfer(defaultState, "m_DefaultState");
    }
};

// Wraps one record in a one-element pointer array for the list fields. It doesn't touch the count,
// so the caller sets that to 1 itself; with the count left at 0 the list would be stored as empty.
template<class T>
OffsetPtrElement<T>* OneElement(memory::Allocator& alloc, T* record)
{
    OffsetPtrElement<T>* element = alloc.ConstructArray<OffsetPtrElement<T>>(1);
    element[0].Set(record);
    return element;
}
}

// The blending mode's stored name carries the cast it was written through; data stored under
// the plain member name still reads.
TEST(ControllerLayoutTest, TheLayerBlendingModeIsStoredAsAnIntUnderItsCastName)
{
    // The name conversion is set up first, then the class. The second pass of the loop below needs
    // a conversion from the plain name to the cast name to be in force by the time ReadSafe runs.
    InitializeGlobalNameConversion();
    ControllerConstant::InitializeClass();

    BlobOwner<LayerConstant> layer;
    layer.root = layer.allocator.Construct<LayerConstant>();
    layer.root->m_LayerBlendingMode = 1;
    Stored stored = Store(layer, "AnimatorController");
    // The stored object holds the record under m_Controller, and the whole text after the dot,
    // cast included, is a single field name.
    const TypeTreeIterator node = FindAttributeInTypeTreeNoArrays(stored.tree.Root(), "m_Controller.(int&)m_LayerBlendingMode");
    ASSERT_FALSE(node.IsNull());
    EXPECT_STREQ("int", node.Type());
    EXPECT_EQ(4, node->m_ByteSize);

    for (const char* name : {"(int&)m_LayerBlendingMode", "m_LayerBlendingMode"})
    {
        StoredLayer::modeName = name;
        BlobOwner<StoredLayer> source;
        source.root = source.allocator.Construct<StoredLayer>();
        Stored sparse = Store(source, "AnimatorController");
        BlobOwner<LayerConstant> read;
        // Fields are matched by name through the stored type tree, not by position, so a full
        // LayerConstant can be read from a record of two fields.
        ReadSafe(sparse.tree, sparse.bytes, read, "AnimatorController");
        ASSERT_NE(nullptr, read.root) << name;
        EXPECT_EQ(1, read.root->m_LayerBlendingMode) << name;
        EXPECT_EQ(0.5f, read.root->m_DefaultWeight) << name;
        EXPECT_TRUE(read.root->m_IKPass) << name << ": a field the data lacks keeps its default";
    }
    StoredLayer::modeName = "(int&)m_LayerBlendingMode";
}

// A stored state machine whose transitions, conditions and selector transitions lack most fields:
// the reader's records start from the values those fields were written with.
TEST(ControllerLayoutTest, RecordsAReaderCreatesStartFromTheStoredDefaults)
{
    BlobOwner<SparseMachine> source;
    memory::Allocator& alloc = source.allocator;
    source.root = alloc.Construct<SparseMachine>();
    // The source is built from the inside out, with the count set beside each array: an any-state
    // transition with one condition, then a selector with one transition.
    SparseTransition* transition = alloc.Construct<SparseTransition>();
    transition->conditions.Set(OneElement(alloc, alloc.Construct<SparseCondition>()));
    transition->conditionCount = 1;
    source.root->anyState.Set(OneElement(alloc, transition));
    source.root->anyStateCount = 1;
    SparseSelector* selector = alloc.Construct<SparseSelector>();
    selector->transitions.Set(OneElement(alloc, alloc.Construct<SparseSelectorTransition>()));
    selector->transitionCount = 1;
    source.root->selectors.Set(OneElement(alloc, selector));
    source.root->selectorCount = 1;

    Stored stored = Store(source, "AnimatorController");
    BlobOwner<StateMachineConstant> read;
    ReadSafe(stored.tree, stored.bytes, read, "AnimatorController");
    ASSERT_NE(nullptr, read.root);
    const StateMachineConstant& machine = *read.root;
    // The default state comes from the data, the next two counts from the reader, since
    // SparseMachine has no such fields.
    EXPECT_EQ(1u, machine.m_DefaultState);
    EXPECT_EQ(0u, machine.m_MotionSetCount);
    EXPECT_EQ(0u, machine.m_StateConstantCount);

    ASSERT_EQ(1u, machine.m_AnyStateTransitionConstantCount);
    const TransitionConstant& t = *machine.m_AnyStateTransitionConstantArray[0].Get();
    EXPECT_EQ(2u, t.m_DestinationState);
    // From here down to the self-transition flag no field was stored, so the values are the
    // reader's own.
    EXPECT_EQ(0u, t.m_FullPathID);
    EXPECT_EQ(0u, t.m_ID);
    EXPECT_EQ(0u, t.m_UserID);
    EXPECT_EQ(0.0f, t.m_TransitionDuration);
    EXPECT_EQ(0.0f, t.m_TransitionOffset);
    // Not every default is zero: this exit time and the ordered-interruption flag below would be
    // wrong in a record that was merely zeroed.
    EXPECT_EQ(0.9f, t.m_ExitTime);
    EXPECT_FALSE(t.m_HasExitTime);
    EXPECT_FALSE(t.m_HasFixedDuration);
    EXPECT_EQ(0, t.m_InterruptionSource);
    EXPECT_TRUE(t.m_OrderedInterruption);
    EXPECT_FALSE(t.m_CanTransitionToSelf);
    ASSERT_EQ(1u, t.m_ConditionConstantCount);
    const ConditionConstant& c = *t.m_ConditionConstantArray[0].Get();
    // Another nonzero default: the 7 and 0.5 below come from the data, while mode 1 and exit time
    // 0 don't.
    EXPECT_EQ(1u, c.m_ConditionMode);
    EXPECT_EQ(7u, c.m_EventID);
    EXPECT_EQ(0.5f, c.m_EventThreshold);
    EXPECT_EQ(0.0f, c.m_ExitTime);

    ASSERT_EQ(1u, machine.m_SelectorStateConstantCount);
    const SelectorStateConstant& s = *machine.m_SelectorStateConstantArray[0].Get();
    EXPECT_EQ(9u, s.m_FullPathID);
    ASSERT_EQ(1u, s.m_TransitionConstantCount);
    EXPECT_EQ(0u, s.m_TransitionConstantArray[0].Get()->m_Destination);
    EXPECT_EQ(0u, s.m_TransitionConstantArray[0].Get()->m_ConditionConstantCount);
}

// A transition a reader or writer has to make leads to state 0, as one written without a
// destination did: read from data that lacks the field, and written for a null element of a
// machine's list.
TEST(ControllerLayoutTest, ATransitionMadeByAReaderOrWriterLeadsToTheFirstState)
{
    BlobOwner<BareTransition> bare;
    bare.root = bare.allocator.Construct<BareTransition>();
    Stored stored = Store(bare, "AnimatorController");
    BlobOwner<TransitionConstant> read;
    ReadSafe(stored.tree, stored.bytes, read, "AnimatorController");
    ASSERT_NE(nullptr, read.root);
    EXPECT_EQ(0u, read.root->m_DestinationState) << "read without a destination";
    // Shows that the stored field arrived, so the zero destination isn't the sign of a read that
    // did nothing.
    EXPECT_EQ(0.25f, read.root->m_TransitionDuration);

    BlobOwner<StateMachineConstant> machine;
    machine.root = machine.allocator.Construct<StateMachineConstant>();
    machine.root->m_AnyStateTransitionConstantArray.Set(machine.allocator.ConstructArray<OffsetPtrElement<TransitionConstant>>(1));
    machine.root->m_AnyStateTransitionConstantCount = 1;
    Stored written = Store(machine, "AnimatorController");
    // Store changes its source: the writer puts a new record into the null element, so the pointer
    // is set afterwards in the machine itself. Code that stores a machine can't treat it as
    // untouched.
    const TransitionConstant* made = machine.root->m_AnyStateTransitionConstantArray[0].Get();
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(0u, made->m_DestinationState) << "made while writing a null element";
    BlobOwner<StateMachineConstant> back;
    // The check above sees only the source record; reading back covers the bytes that were written
    // for it.
    ReadSafe(written.tree, written.bytes, back, "AnimatorController");
    ASSERT_NE(nullptr, back.root);
    ASSERT_EQ(1u, back.root->m_AnyStateTransitionConstantCount);
    EXPECT_EQ(0u, back.root->m_AnyStateTransitionConstantArray[0].Get()->m_DestinationState) << "and read back";
}

// A condition pointer left null in a transition built in code is written as a default condition
// (mode 1: the parameter is true), so the stream holds every field.
TEST(ControllerLayoutTest, ANullConditionIsWrittenAsADefaultCondition)
{
    BlobOwner<TransitionConstant> source;
    memory::Allocator& alloc = source.allocator;
    source.root = alloc.Construct<TransitionConstant>();
    source.root->m_ConditionConstantArray.Set(alloc.ConstructArray<OffsetPtrElement<ConditionConstant>>(1));
    source.root->m_ConditionConstantCount = 1;
    // The destination follows the condition list in the stream. Had the null condition been
    // written with fewer bytes than a full one, the reader would start this field too early and
    // not find 3.
    source.root->m_DestinationState = 3;
    Stored stored = Store(source, "AnimatorController");
    ASSERT_NE(nullptr, source.root->m_ConditionConstantArray[0].Get());

    BlobOwner<TransitionConstant> read;
    ReadSafe(stored.tree, stored.bytes, read, "AnimatorController");
    ASSERT_NE(nullptr, read.root);
    EXPECT_EQ(3u, read.root->m_DestinationState);
    ASSERT_EQ(1u, read.root->m_ConditionConstantCount);
    const ConditionConstant& c = *read.root->m_ConditionConstantArray[0].Get();
    EXPECT_EQ(1u, c.m_ConditionMode);
    EXPECT_EQ(0u, c.m_EventID);
    EXPECT_EQ(0.0f, c.m_EventThreshold);
}

// The parameters' boolean array is padded to four bytes before the integers, so the stream of
// one bool and one integer is: size, bool count, the bool and three pad bytes, int count, the
// int, four empty arrays.
TEST(ControllerLayoutTest, TheBooleanValuesArePaddedBeforeTheIntegers)
{
    BlobOwner<ValueArray> source;
    memory::Allocator& alloc = source.allocator;
    source.root = alloc.Construct<ValueArray>();
    source.root->m_BoolValues.Set(alloc.ConstructArray<bool>(1));
    source.root->m_BoolValues[0] = true;
    source.root->m_BoolCount = 1;
    source.root->m_IntValues.Set(alloc.ConstructArray<int32_t>(1));
    source.root->m_IntValues[0] = 7;
    source.root->m_IntCount = 1;
    Stored stored = Store(source, "AnimatorController");
    // By offset: 0 to 3 the size, 4 to 7 the bool count 1, 8 the bool, 9 to 11 padding, 12 to 15
    // the int count 1, 16 to 19 the value 7, and 20 to 35 four zero counts of four bytes, for the
    // float, position, quaternion and scale arrays. That makes 36 bytes, with the low byte of each
    // number first.
    const uint8_t expected[] = {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0,
                                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(sizeof(expected), stored.bytes.size());
    for (size_t i = 0; i < sizeof(expected); ++i)
        EXPECT_EQ(expected[i], stored.bytes[i]) << "byte " << i;

    // The reader has to skip the same three pad bytes. Without that it would take the int count
    // from bytes 9 to 12, which are 0, 0, 0, 1, and get 16777216 instead of 1.
    BlobOwner<ValueArray> read;
    ReadSafe(stored.tree, stored.bytes, read, "AnimatorController");
    ASSERT_NE(nullptr, read.root);
    ASSERT_EQ(1u, read.root->m_BoolCount);
    EXPECT_TRUE(read.root->m_BoolValues[0]);
    ASSERT_EQ(1u, read.root->m_IntCount);
    EXPECT_EQ(7, read.root->m_IntValues[0]);
}

namespace
{
// Joins the direct children of a node as name:type pairs with one space between them;
// grandchildren aren't visited, and a node without children gives an empty string. The iterator is
// a copy, so the caller's position doesn't move.
std::string Fields(TypeTreeIterator node)
{
    std::string out;
    for (TypeTreeIterator it = node.Children(); !it.IsNull(); it = it.Next())
        out += std::string(out.empty() ? "" : " ") + it.Name() + ":" + it.Type();
    return out;
}
}

// The records' stored fields, named and typed as the type tree lists them, in order.
TEST(ControllerLayoutTest, TheTypeTreeListsEachRecordsFieldsInOrder)
{
    // The owner is given no record: the tree is described from the type alone.
    BlobOwner<LayerConstant> layer;
    Stored layerTree;
    StoreTree(layer, "AnimatorController", layerTree);
    // The order is part of the check because the fields lie in the stream one after another;
    // adding, moving or retyping a stored member changes this string.
    EXPECT_EQ("m_StateMachineIndex:unsigned int m_StateMachineMotionSetIndex:unsigned int m_BodyMask:HumanPoseMask "
              "m_SkeletonMask:OffsetPtr m_Binding:unsigned int (int&)m_LayerBlendingMode:int m_DefaultWeight:float "
              "m_IKPass:bool m_SyncedLayerAffectsTiming:bool",
              Fields(FindAttributeInTypeTreeNoArrays(layerTree.tree.Root(), "m_Controller")));

    BlobOwner<TransitionConstant> transition;
    Stored transitionTree;
    StoreTree(transition, "AnimatorController", transitionTree);
    const TypeTreeIterator t = FindAttributeInTypeTreeNoArrays(transitionTree.tree.Root(), "m_Controller");
    // m_ConditionConstantCount isn't listed: the count is stored as the size inside the vector.
    EXPECT_EQ("m_ConditionConstantArray:vector m_DestinationState:unsigned int m_FullPathID:unsigned int m_ID:unsigned int "
              "m_UserID:unsigned int m_TransitionDuration:float m_TransitionOffset:float m_ExitTime:float m_HasExitTime:bool "
              "m_HasFixedDuration:bool m_InterruptionSource:int m_OrderedInterruption:bool m_CanTransitionToSelf:bool",
              Fields(t));
    // t.Children() stands on the first field, the condition list. A vector node holds one Array
    // node, which in turn holds the size and the element type.
    EXPECT_EQ("Array:Array", Fields(t.Children()));
    EXPECT_EQ("size:int data:OffsetPtr", Fields(t.Children().Children()));

    BlobOwner<ValueArray> values;
    Stored valuesTree;
    StoreTree(values, "AnimatorController", valuesTree);
    EXPECT_EQ("m_BoolValues:vector m_IntValues:vector m_FloatValues:vector m_PositionValues:vector "
              "m_QuaternionValues:vector m_ScaleValues:vector",
              Fields(FindAttributeInTypeTreeNoArrays(valuesTree.tree.Root(), "m_Controller")));
}
