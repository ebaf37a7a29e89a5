#pragma once

#include <iterator>
#include <utility>
#include <vector>

#include "Runtime/Serialize/GenerateIDFunctor.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/StreamingInfo.h"
#include "Runtime/Serialize/TransferBase.h"

// Visits only the object references of an object's fields and hands each one's instance id to a
// GenerateIDFunctor, which may replace it. Fields whose type can hold no reference are skipped
// without touching their data (SerializeTraits::MightContainPPtr); sequences and maps visit
// each element. With `readPPtrs` false the references are left unchanged whatever the functor
// returns (collection only).
//
// Meta flags: a field visited with non-zero flags M pushes (M | current) for its duration, so
// a reference deep inside a field sees the flags of every field around it.
//
// One pass (one object, or one tree of objects when collecting), one thread.
class RemapPPtrTransfer : public TransferBase
{
public:
    RemapPPtrTransfer(TransferInstructionFlags flags, bool readPPtrs);

    void SetGenerateIDFunctor(GenerateIDFunctor* functor) { m_GenerateIDFunctor = functor; }
    GenerateIDFunctor* GetGenerateIDFunctor() const { return m_GenerateIDFunctor; }

    static constexpr bool IsRemapPPtrTransfer() { return true; }
    // Whether the references take the functor's answers (not a compile-time property here).
    bool IsReadingPPtr() const { return m_ReadPPtrs; }
    bool IsWritingPPtr() const { return true; }

    void PushMetaFlag(TransferMetaFlags flags) { m_MetaFlags.push_back(m_MetaFlags.back() | flags); }
    void PopMetaFlag();
    TransferMetaFlags GetMetaFlags() const { return m_MetaFlags.back(); }
    size_t GetMetaFlagDepth() const { return m_MetaFlags.size(); }

    // The functor's replacement for one reference (the id itself when no functor is set).
    int GenerateInstanceID(int oldInstanceID)
    {
        return m_GenerateIDFunctor != nullptr ? m_GenerateIDFunctor->GenerateInstanceID(oldInstanceID, GetMetaFlags())
                                              : oldInstanceID;
    }

    template<class T>
    void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = kNoTransferFlags);
    template<class T>
    void TransferWithTypeString(T& data, const char* name, const char*, TransferMetaFlags metaFlags = kNoTransferFlags)
    {
        Transfer(data, name, metaFlags);
    }

    template<class T>
    void TransferBasicData(T&)
    {
    }

    template<class T>
    void TransferSTLStyleArray(T& data, TransferMetaFlags metaFlags = kNoTransferFlags);
    template<class T>
    void TransferSTLStyleMap(T& data, TransferMetaFlags metaFlags = kNoTransferFlags);

    void TransferTypeless(unsigned*, const char*, TransferMetaFlags = kNoTransferFlags) {}
    void TransferTypelessData(unsigned, void*, TransferMetaFlags = kNoTransferFlags) {}
    void TransferResourceImage(ActiveResourceImage, const char*, StreamingInfo&, void*, unsigned) {}

private:
    GenerateIDFunctor* m_GenerateIDFunctor;
    std::vector<TransferMetaFlags> m_MetaFlags;
    bool m_ReadPPtrs;
};

template<class T>
inline void RemapPPtrTransfer::Transfer(T& data, const char*, TransferMetaFlags metaFlags)
{
    if constexpr (SerializeTraits<T>::MightContainPPtr())
    {
        if (metaFlags != kNoTransferFlags)
            PushMetaFlag(metaFlags);
        SerializeTraits<T>::Transfer(data, *this);
        if (metaFlags != kNoTransferFlags)
            PopMetaFlag();
    }
}

template<class T>
void RemapPPtrTransfer::TransferSTLStyleArray(T& data, TransferMetaFlags)
{
    typedef typename SerializeTraits<T>::value_type Element;
    if constexpr (SerializeTraits<Element>::MightContainPPtr())
    {
        for (auto& element : data)
            Transfer(element, "data");
    }
}

template<class T>
void RemapPPtrTransfer::TransferSTLStyleMap(T& data, TransferMetaFlags)
{
    typedef SerializeTraits<T> ContainerTraits;
    typedef typename ContainerTraits::value_type Element;
    typedef typename ContainerTraits::key_type Key;
    if constexpr (SerializeTraits<Key>::MightContainPPtr())
    {
        // Keys hold references: remapping them in place would break the container's order, so
        // the elements are taken out, remapped and inserted again.
        std::vector<Element> elements(data.begin(), data.end());
        for (Element& element : elements)
            Transfer(element, "data");
        if (m_ReadPPtrs)
        {
            data.clear();
            for (Element& element : elements)
                data.insert(std::move(element));
        }
    }
    else if constexpr (SerializeTraits<Element>::MightContainPPtr())
    {
        // Only values hold references; keys are visited but never change.
        for (auto& element : data)
            Transfer(element, "data");
    }
}
