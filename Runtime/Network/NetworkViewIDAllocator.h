#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Network/NetworkViewID.h"

// Hands out run-time view IDs from batches. The server records who owns each batch it gives out,
// so an ID can be traced back to the player that allocated it; a client remembers the batches it
// received and asks for more before its stock runs low.
class NetworkViewIDAllocator
{
public:
    struct AvailableBatch
    {
        std::uint32_t first;
        std::uint32_t count;
    };

    // The answer of a server whose batches would pass the largest ID a view can be sent with.
    static constexpr std::uint32_t kNoBatch = 0xFFFFFFFFu;

    NetworkViewIDAllocator() { Clear(50, 100, 0, -1); }

    void Clear(int batchSize, int minimumAvailable, int serverPlayer, int clientPlayer);

    // kNoBatch, recording nothing, once the next batch's IDs would pass the largest one.
    std::uint32_t AllocateBatch(int player);
    // Whether every ID of the batch is one a view can be sent with; a batch that is not is never
    // fed.
    bool BatchFits(std::uint32_t batch) const;
    void FeedAvailableBatchOnServer(std::uint32_t batch);
    void FeedAvailableBatchOnClient(std::uint32_t batch);
    NetworkViewID AllocateViewID();
    int ShouldRequestMoreBatches() const;
    int FindOwner(const NetworkViewID& id) const;
    int CountBatchesOwnedBy(int player) const;

    int GetBatchSize() const { return m_BatchSize; }
    void SetMinimumAvailable(int count) { m_MinimumAvailable = count; }
    int GetMinimumAvailable() const { return m_MinimumAvailable; }
    int GetOutstandingRequests() const { return m_OutstandingRequests; }
    void AddOutstandingRequests(int count) { m_OutstandingRequests += count; }

private:
    std::vector<int> m_BatchOwners;
    std::vector<std::uint32_t> m_ReceivedBatches;
    std::vector<AvailableBatch> m_AvailableBatches;
    int m_BatchSize = 50;
    int m_MinimumAvailable = 100;
    int m_OutstandingRequests = 0;
    int m_ClientPlayer = -1;
    int m_ServerPlayer = 0;
};
