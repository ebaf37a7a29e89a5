/*
 * Checks the transfer that visits the object references inside a value, passes each id to a
 * functor and, if asked to, writes the answer back. Holder carries references directly, in several
 * containers and in a nested struct; its Transfer method leads the visitor to them.
 * RecordingFunctor answers with shifted ids and keeps a list of its calls, so the tests can
 * compare what was asked with what ended up in the Holder. The functor has to be set before the
 * transfer runs, since a transfer without one leaves ids as they are.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

using namespace sertest;

namespace
{
// Adds 1000 to every id and records what it was asked.
class RecordingFunctor : public GenerateIDFunctor
{
public:
    // Records the id before shifting it. The distance of 1000 keeps old and new ids apart, as the
    // sample uses ids up to 16 only.
    int GenerateInstanceID(int oldInstanceID, TransferMetaFlags metaFlags) override
    {
        calls.push_back({oldInstanceID, (uint32_t)metaFlags});
        return oldInstanceID + 1000;
    }
    std::vector<std::pair<int, uint32_t>> calls;
};

struct Inner
{
    PPtr<Object> target;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(target, "target", kStrongPPtrMask);
    }
};

// The int and the string are there to be passed over: they must not reach the functor or change.
struct Holder
{
    int plain = 7;
    DerudStr name = "n";
    PPtr<Object> single;
    std::vector<PPtr<Object>> list;
    std::vector<std::pair<int, PPtr<Object>>> pairs;
    std::map<int, PPtr<Object>> byKey;
    std::set<PPtr<Object>> set;
    Inner inner;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(plain, "plain");
        transfer.Transfer(name, "name");
        transfer.Transfer(single, "single");
        transfer.Transfer(list, "list");
        // The flag value is repeated in the flag test below, which expects it for the reference
        // inside this field.
        transfer.Transfer(pairs, "pairs", (TransferMetaFlags)0x10001);
        transfer.Transfer(byKey, "byKey");
        transfer.Transfer(set, "set");
        transfer.Transfer(inner, "inner", kHideInEditorMask);
    }

    static Holder Sample()
    {
        Holder h;
        h.single.SetInstanceID(2);
        h.list = {PPtr<Object>(4), PPtr<Object>(6)};
        h.pairs = {{1, PPtr<Object>(8)}};
        h.byKey = {{5, PPtr<Object>(10)}};
        // The set sorts its members, so 12 is visited before 14 although it is listed second here.
        h.set = {PPtr<Object>(14), PPtr<Object>(12)};
        h.inner.target.SetInstanceID(16);
        return h;
    }
};

// Collects ids in the order of the fields. It reads the first pair and the first map entry without
// checking, so the Holder must have at least one of each, as the sample does.
std::vector<int> Ids(const Holder& h)
{
    std::vector<int> ids = {h.single.GetInstanceID()};
    for (const PPtr<Object>& p : h.list)
        ids.push_back(p.GetInstanceID());
    ids.push_back(h.pairs[0].second.GetInstanceID());
    ids.push_back(h.byKey.begin()->second.GetInstanceID());
    for (const PPtr<Object>& p : h.set)
        ids.push_back(p.GetInstanceID());
    ids.push_back(h.inner.target.GetInstanceID());
    return ids;
}
}

TEST(RemapPPtrTransfer, EveryReferenceIsVisitedAndReplacedWhenReadingBack)
{
    Holder holder = Holder::Sample();
    RecordingFunctor functor;
    // The second argument turns on writing the functor's answers back into the references.
    RemapPPtrTransfer remap(kSerializeInMemoryCopy, true);
    remap.SetGenerateIDFunctor(&functor);
    remap.Transfer(holder, "Base");

    // The eight calls are one single, two in the list, one each in the pair and the map, two in
    // the set and one in the nested struct.
    EXPECT_EQ(8u, functor.calls.size());
    EXPECT_EQ((std::vector<int>{1002, 1004, 1006, 1008, 1010, 1012, 1014, 1016}), Ids(holder));
    EXPECT_EQ(7, holder.plain);
    EXPECT_EQ("n", holder.name);
    // Each field pushes its flag and pops it again. A depth of 1 after the walk means only the
    // bottom entry is left, so the pushes and pops were balanced.
    EXPECT_EQ(1u, remap.GetMetaFlagDepth());
}

TEST(RemapPPtrTransfer, WithoutWriteBackNoReferenceChangesWhateverTheFunctorReturns)
{
    Holder holder = Holder::Sample();
    const std::vector<int> before = Ids(holder);
    RecordingFunctor functor;
    // With false the transfer is a pure visitor: the functor is asked all eight times, but its
    // answers are dropped. This suits collecting references from an object that must not change.
    RemapPPtrTransfer collect(kNoTransferInstructionFlags, false);
    collect.SetGenerateIDFunctor(&functor);
    collect.Transfer(holder, "Base");
    EXPECT_EQ(8u, functor.calls.size());
    EXPECT_EQ(before, Ids(holder));
}

TEST(RemapPPtrTransfer, FunctorSeesTheOrOfTheEnclosingFieldsMetaFlags)
{
    Holder holder = Holder::Sample();
    RecordingFunctor functor;
    RemapPPtrTransfer remap(kNoTransferInstructionFlags, true);
    remap.SetGenerateIDFunctor(&functor);
    remap.Transfer(holder, "Base");
    // Keyed by the old id, which works because the ids in the sample differ from one another.
    std::map<int, uint32_t> flagsByID;
    for (const auto& call : functor.calls)
        flagsByID[call.first] = call.second;
    EXPECT_EQ(0u, flagsByID[2]);
    EXPECT_EQ(0x10001u, flagsByID[8]);                          // inside "pairs"
    EXPECT_EQ((uint32_t)(kHideInEditorMask | kStrongPPtrMask), flagsByID[16]);   // inner field inside "inner"
}

TEST(RemapPPtrTransfer, StartsWithNoFunctorAndAZeroMetaFlag)
{
    RemapPPtrTransfer remap(kSerializeInMemoryCopy, true);
    EXPECT_EQ(nullptr, remap.GetGenerateIDFunctor());
    EXPECT_EQ(kNoTransferFlags, remap.GetMetaFlags());
    EXPECT_EQ(kSerializeInMemoryCopy, remap.GetFlags());
    // Each push stores its flag combined with the entry below, so the top alone answers a query.
    // Popping therefore brings back the earlier combination without any bits having to be cleared.
    remap.PushMetaFlag(kStrongPPtrMask);
    remap.PushMetaFlag(kHideInEditorMask);
    EXPECT_EQ(kStrongPPtrMask | kHideInEditorMask, remap.GetMetaFlags());
    remap.PopMetaFlag();
    EXPECT_EQ(kStrongPPtrMask, remap.GetMetaFlags());
    remap.PopMetaFlag();
    LogCapture log;
    remap.PopMetaFlag();   // unbalanced: reported, the bottom entry stays
    EXPECT_EQ(kNoTransferFlags, remap.GetMetaFlags());
    EXPECT_EQ(1u, log.Lines().size());

    // Without a functor a reference keeps its id.
    PPtr<Object> ref(42);
    remap.Transfer(ref, "ref");
    EXPECT_EQ(42, ref.GetInstanceID());
}

TEST(RemapPPtrTransfer, AdapterForwardsToAPlainFunctor)
{
    // Doubler has no base class and takes the flags as a plain int. The adapter supplies the
    // virtual interface the transfer expects.
    struct Doubler
    {
        int GenerateInstanceID(int id, int) { return id * 2; }
    } doubler;
    GenerateIDFunctorAdapter<Doubler> adapter(doubler);
    RemapPPtrTransfer remap(kNoTransferInstructionFlags, true);
    remap.SetGenerateIDFunctor(&adapter);
    // A container can be the root of a transfer without a struct around it. Negative ids go
    // through the functor like positive ones, so -5 becomes -10.
    std::vector<PPtr<Object>> refs = {PPtr<Object>(3), PPtr<Object>(-5)};
    remap.Transfer(refs, "refs");
    EXPECT_EQ(6, refs[0].GetInstanceID());
    EXPECT_EQ(-10, refs[1].GetInstanceID());
}
