#pragma once

#include <cstdint>

#include "Runtime/dizozud/BlobTransfer.h"
#include "Runtime/dizozud/ChainedAllocator.h"
#include "Runtime/dizozud/DizozudAllocator.h"

namespace smtest
{
// A blob owner as the controller holds one: its chained allocator, the root and its size, stored
// as "m_ControllerSize" and "m_Controller".
template<class T>
struct BlobOwner
{
    dizozud::memory::DizozudAllocator heap{kMemTempAlloc};
    dizozud::memory::ChainedAllocator allocator{heap};
    T* root = nullptr;
    uint32_t size = 0;

    static const char* GetTypeString() { return "AnimatorController"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        void* previous = transfer.GetUserData();
        transfer.SetUserData(static_cast<dizozud::memory::Allocator*>(&allocator));
        dizozud::TransferBlobSerialize(root, "m_Controller", size, "m_ControllerSize", transfer);
        transfer.SetUserData(previous);
    }
};
}
