/*
 * Defines small Object classes whose Transfer templates name their fields once, for writing,
 * reading, reference remapping and tree building alike. The redirect macro connects the virtual
 * calls to that template: the streamed and remapping transfers call it directly, the proxy and
 * tolerant ones pass through helper functions. A test hands SerializedFileTestOptions to its
 * ScopedObjectModel, and the callback stored there registers the classes under their ids.
 * SFChanging also keeps static state that outlasts a single test.
 */
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Containers/DerudString.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions.h"

// The classes of the serialized-file tests, registered by the tests themselves through
// ScopedObjectModel on ids the build leaves free:
//   SFNode (321)      a value, a name, a reference and a list of references
//   SFHolder (322)    a sequence, a typed reference, an aligned byte, a map
//   SFBlob (323)      a byte array and a 64-bit value
//   SFPoint (325)     three fixed fields: the class of the hand-made older-version files
//   SFChanging (326)  a class whose field list a test can extend (layout change)
constexpr ClassIDType CLASS_SFNode = 321;
constexpr ClassIDType CLASS_SFHolder = 322;
constexpr ClassIDType CLASS_SFBlob = 323;
constexpr ClassIDType CLASS_SFPoint = 325;
constexpr ClassIDType CLASS_SFChanging = 326;

// Each test class's six transfer slots.
#define SFTEST_TRANSFER_REDIRECTS(Name)                                                                    \
public:                                                                                                     \
    void VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer) override { Transfer(transfer); }    \
    void VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer) override { Transfer(transfer); }     \
    void VirtualRedirectTransfer(RemapPPtrTransfer& transfer) override { Transfer(transfer); }             \
    void VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer) override { Transfer(transfer); }      \
    void VirtualRedirectTransfer(ProxyTransfer& transfer) override { ProxyTransferRedirect(*this, transfer); } \
    void VirtualRedirectTransfer(SafeBinaryRead& transfer) override { SafeBinaryReadRedirect(*this, transfer); } \
    using Object::VirtualRedirectTransfer;

// Its references are typed as plain Object, so a node can point to an object of another class or
// to itself. The using declaration at the end of the redirect macro keeps the base overloads
// visible, which the overrides would otherwise hide.
class SFNode : public Object
{
    REGISTER_DERIVED_CLASS(SFNode, Object)
    SFTEST_TRANSFER_REDIRECTS(SFNode)

public:
    SFNode(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

    // Sets -1 and 0.5 where construction leaves 0, so a test can tell whether Reset ran. The label
    // and the references keep their values.
    void Reset() override
    {
        m_Value = -1;
        m_Weight = 0.5f;
    }

    // The order of these calls is the order of the stored bytes, so moving one changes the file
    // layout.
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(m_Value, "m_Value");
        transfer.Transfer(m_Label, "m_Label");
        transfer.Transfer(m_Next, "m_Next");
        transfer.Transfer(m_Links, "m_Links");
        // Comes after a string and a list of variable length, so a wrong length in either shifts
        // this value and shows up here.
        transfer.Transfer(m_Weight, "m_Weight");
    }

    int m_Value = 0;
    DerudStr m_Label;
    PPtr<Object> m_Next;
    std::vector<PPtr<Object>> m_Links;
    float m_Weight = 0;
};

class SFHolder : public Object
{
    REGISTER_DERIVED_CLASS(SFHolder, Object)
    SFTEST_TRANSFER_REDIRECTS(SFHolder)

public:
    SFHolder(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Numbers, "m_Numbers");
        transfer.Transfer(m_Node, "m_Node");
        // The flag pads after the byte: a byte at offset 4 is followed by three padding bytes, and
        // the next field starts at 8.
        transfer.Transfer(m_Flag, "m_Flag", kAlignBytesFlag);
        transfer.Transfer(m_Names, "m_Names");
        transfer.Transfer(m_Ratio, "m_Ratio");
    }

    std::vector<int> m_Numbers;
    PPtr<SFNode> m_Node;
    uint8_t m_Flag = 0;
    // An ordered map, so equal contents are visited in the same key order however they were
    // inserted.
    std::map<int, DerudStr> m_Names;
    double m_Ratio = 0;
};

class SFBlob : public Object
{
    REGISTER_DERIVED_CLASS(SFBlob, Object)
    SFTEST_TRANSFER_REDIRECTS(SFBlob)

public:
    SFBlob(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(m_Bytes, "m_Bytes");
        // The byte array can end at any offset, so this returns to a four-byte boundary before
        // m_Big. Forty bytes need no padding, 41 need three.
        transfer.Align();
        transfer.Transfer(m_Big, "m_Big");
    }

    dynamic_array<uint8_t> m_Bytes;
    int64_t m_Big = 0;
};

// Three four-byte fields without padding make 12 bytes, which lets a hand-made file store an
// object as three 32-bit words. The field order must match those words, since a file without type
// trees has nothing else to go by.
class SFPoint : public Object
{
    REGISTER_DERIVED_CLASS(SFPoint, Object)
    SFTEST_TRANSFER_REDIRECTS(SFPoint)

public:
    SFPoint(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_Y, "m_Y");
        transfer.Transfer(m_Z, "m_Z");
    }

    int m_X = 0;
    int m_Y = 0;
    float m_Z = 0;
};

class SFChanging : public Object
{
    REGISTER_DERIVED_CLASS(SFChanging, Object)
    SFTEST_TRANSFER_REDIRECTS(SFChanging)

public:
    SFChanging(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

    // The 42 differs from the 0 set at construction: if stored data lacks m_Added and the read
    // leaves it alone, 42 shows that Reset ran first.
    void Reset() override
    {
        m_A = 0;
        m_Added = 42;
        ++s_Resets;
    }

    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(m_A, "m_A");
        // The stored object is four bytes with the switch off and eight with it on. Changing the
        // switch between writing and reading gives data whose layout differs from the class.
        if (s_WithAddedField)
            transfer.Transfer(m_Added, "m_Added");
    }

    int m_A = 0;
    int m_Added = 0;
    // Shared by all instances and by every source file that includes this header, so a test that
    // turns it on must turn it off again.
    static inline bool s_WithAddedField = false;
    // Nothing here sets it back to zero, so a test should clear it first or compare with an
    // earlier count.
    static inline int s_Resets = 0;
};

// Passes the address of each RegisterClass instead of calling it. A new test class needs its own
// line here, with its own id.
inline void RegisterSerializedFileTestClasses()
{
    RegisterInitializeClassCallback(CLASS_SFNode, &SFNode::RegisterClass, nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(CLASS_SFHolder, &SFHolder::RegisterClass, nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(CLASS_SFBlob, &SFBlob::RegisterClass, nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(CLASS_SFPoint, &SFPoint::RegisterClass, nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(CLASS_SFChanging, &SFChanging::RegisterClass, nullptr, nullptr, nullptr);
}

// Stores the registration function without running it; the other options keep their defaults.
inline ScopedObjectModel::Options SerializedFileTestOptions()
{
    ScopedObjectModel::Options options;
    options.registerTestClasses = &RegisterSerializedFileTestClasses;
    return options;
}
