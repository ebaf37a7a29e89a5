#pragma once

// The serialized field lists of Transform and UI::RectTransform. The serialization layer
// instantiates these through IMPLEMENT_OBJECT_SERIALIZE (the six VirtualRedirectTransfer
// overrides); until it exists nothing instantiates them, and everything below depends on the
// transfer function only, so the lists compile against any transfer function with
// Transfer(field, name, metaFlags), IsReading() and GetFlags().
//
// Stored layout (streamed binary): ten floats (rotation x y z w, position x y z, scale x y z)
// unaligned; the child count (int32) and one 12-byte reference per child; the 12-byte father
// reference. A RectTransform appends ten floats: anchor min, anchor max, anchored position, size
// delta, pivot (x, y each).
//
// Reading turns each reference into a direct pointer to the object the persistent manager
// preallocates for its id (ImmediatePtr::SetInstanceIDChecked), so links are valid before the
// referenced objects are loaded, and a reference to an object of another class stays null.
// CheckConsistency repairs the links afterwards (Transform.cpp).

#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/TransferFlags.h"

namespace transform_transfer
{
// Meta flags recorded in the type tree exactly as listed; no transfer function acts on them.
// The nodes of the TRS and RectTransform fields also carry 0x200000.
inline constexpr TransferMetaFlags kValueFieldMetaFlags = (TransferMetaFlags)0x800;
inline constexpr TransferMetaFlags kProxyValueNodeMetaFlag = (TransferMetaFlags)0x200000;
inline constexpr TransferMetaFlags kChildrenMetaFlags = (TransferMetaFlags)0x10041;
inline constexpr TransferMetaFlags kFatherMetaFlags = (TransferMetaFlags)0x10001;
inline constexpr TransferMetaFlags kRectFieldMetaFlags = (TransferMetaFlags)0;
// Instruction flag of in-memory copies (instantiation): copies never copy hierarchy links.
inline constexpr int kIgnoreHierarchyLinksInstructionFlag = 0x4000;
// The older name of "m_AnchoredPosition", still accepted by the tolerant reader.
inline constexpr const char* kOldAnchoredPositionName = "m_Position";
}

template<class TransferFunction>
void Transform::Transfer(TransferFunction& transfer)
{
    using namespace transform_transfer;
    Super::Transfer(transfer);
    transfer.Transfer(m_LocalRotation, "m_LocalRotation", kValueFieldMetaFlags | kProxyValueNodeMetaFlag);
    transfer.Transfer(m_LocalPosition, "m_LocalPosition", kValueFieldMetaFlags | kProxyValueNodeMetaFlag);
    transfer.Transfer(m_LocalScale, "m_LocalScale", kValueFieldMetaFlags | kProxyValueNodeMetaFlag);
    // The scale class must match the values before anything reads the links.
    if (transfer.IsReading())
        RecalculateTransformType();
    if ((transfer.GetFlags() & kIgnoreHierarchyLinksInstructionFlag) != 0)
        return;
    transfer.Transfer(m_Children, "m_Children", kChildrenMetaFlags);
    transfer.Transfer(m_Father, "m_Father", kFatherMetaFlags);
}

template<class TransferFunction>
void UI::RectTransform::Transfer(TransferFunction& transfer)
{
    using namespace transform_transfer;
    Super::Transfer(transfer);
    transfer.Transfer(m_AnchorMin, "m_AnchorMin", kRectFieldMetaFlags | kProxyValueNodeMetaFlag);
    transfer.Transfer(m_AnchorMax, "m_AnchorMax", kRectFieldMetaFlags | kProxyValueNodeMetaFlag);
    transfer.Transfer(m_AnchoredPosition, "m_AnchoredPosition", kRectFieldMetaFlags | kProxyValueNodeMetaFlag);
    transfer.Transfer(m_SizeDelta, "m_SizeDelta", kRectFieldMetaFlags | kProxyValueNodeMetaFlag);
    transfer.Transfer(m_Pivot, "m_Pivot", kRectFieldMetaFlags | kProxyValueNodeMetaFlag);
}
