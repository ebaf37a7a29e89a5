/*
 * Deals in batches of view IDs, where batch n covers the numbers from n times the batch size
 * upwards. That fixed mapping lets FindOwner get from an ID back to its batch by one division.
 * Clear sets the batch size first, since ranges already handed out make no sense under another
 * size.
 */
#include "Runtime/Network/NetworkViewIDAllocator.h"

#include <algorithm>

void NetworkViewIDAllocator::Clear(int batchSize, int minimumAvailable, int serverPlayer, int clientPlayer)
{
    m_BatchSize = batchSize;
    m_MinimumAvailable = minimumAvailable;
    m_ServerPlayer = serverPlayer;
    m_ClientPlayer = clientPlayer;
    m_BatchOwners.clear();
    m_ReceivedBatches.clear();
    m_AvailableBatches.clear();
    m_OutstandingRequests = 0;
}

std::uint32_t NetworkViewIDAllocator::AllocateBatch(int player)
{
    // The new batch's number is its index in m_BatchOwners, which is why entries are only
    // appended.
    const auto batch = static_cast<std::uint32_t>(m_BatchOwners.size());
    if (!BatchFits(batch))
        return kNoBatch;
    m_BatchOwners.push_back(player);
    return batch;
}

bool NetworkViewIDAllocator::BatchFits(std::uint32_t batch) const
{
    if (m_BatchSize <= 0 || batch == kNoBatch)
        return false;
    // Worked in 64 bits so that a large batch number cannot wrap. With size 50 the last batch that
    // fits is 10737417, ending at 536870899.
    const auto size = static_cast<std::uint64_t>(m_BatchSize);
    return static_cast<std::uint64_t>(batch) * size + size - 1 <= NetworkViewID::kMaxAllocatedID;
}

void NetworkViewIDAllocator::FeedAvailableBatchOnServer(std::uint32_t batch)
{
    if (!BatchFits(batch))
        return;
    const auto size = static_cast<std::uint32_t>(m_BatchSize);
    // ID 0 means unassigned, so the first batch starts at 1.
    if (batch == 0)
        m_AvailableBatches.push_back({1, size - 1});
    else
        m_AvailableBatches.push_back({batch * size, size});
}

void NetworkViewIDAllocator::FeedAvailableBatchOnClient(std::uint32_t batch)
{
    if (!BatchFits(batch))
        return;
    // The outstanding count stays as it is here; AddOutstandingRequests is what changes it.
    m_ReceivedBatches.push_back(batch);
    const auto size = static_cast<std::uint32_t>(m_BatchSize);
    m_AvailableBatches.push_back({batch * size, size});
}

NetworkViewID NetworkViewIDAllocator::AllocateViewID()
{
    if (m_AvailableBatches.empty())
        return NetworkViewID::Unassigned();
    AvailableBatch& front = m_AvailableBatches.front();
    NetworkViewID id;
    // IDs go out in ascending order from the oldest range. With size 50 the server's batch 0
    // yields 1 to 49.
    id.SetAllocatedID(front.first);
    ++front.first;
    if (--front.count == 0)
        m_AvailableBatches.erase(m_AvailableBatches.begin());
    return id;
}

int NetworkViewIDAllocator::ShouldRequestMoreBatches() const
{
    // Batches asked for but not yet received count as full, so repeated polling does not request
    // them again.
    long long available = static_cast<long long>(m_BatchSize) * m_OutstandingRequests;
    for (const AvailableBatch& batch : m_AvailableBatches)
        available += batch.count;
    if (available >= m_MinimumAvailable)
        return 0;
    // Division rounded up: with 100 wanted, 30 available and size 50, 69 / 50 + 1 asks for 2
    // batches.
    return static_cast<int>((m_MinimumAvailable - available - 1) / m_BatchSize + 1);
}

int NetworkViewIDAllocator::CountBatchesOwnedBy(int player) const
{
    return static_cast<int>(std::count(m_BatchOwners.begin(), m_BatchOwners.end(), player));
}

int NetworkViewIDAllocator::FindOwner(const NetworkViewID& id) const
{
    if (id.IsSceneID())
        return m_ServerPlayer;
    if (m_BatchSize <= 0)
        return -1;
    const std::uint32_t batch = id.m_ID / static_cast<std::uint32_t>(m_BatchSize);
    if (m_ReceivedBatches.empty())
        return batch < m_BatchOwners.size() ? m_BatchOwners[batch] : -1;
    const bool ours = std::find(m_ReceivedBatches.begin(), m_ReceivedBatches.end(), batch) != m_ReceivedBatches.end();
    return ours ? m_ClientPlayer : m_ServerPlayer;
}
