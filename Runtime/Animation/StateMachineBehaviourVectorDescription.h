#pragma once

#include <cstdint>
#include <map>
#include <vector>

// Which state machine behaviours belong to which state: a state (or state machine) id and layer
// map to a range of positions in the index list, whose values index the controller's behaviours.
struct StateKey
{
    uint32_t m_StateID = 0;
    int32_t m_LayerIndex = 0;

    // By id compared unsigned, then by layer compared signed.
    bool operator<(const StateKey& other) const
    {
        return m_StateID != other.m_StateID ? m_StateID < other.m_StateID : m_LayerIndex < other.m_LayerIndex;
    }
    bool operator==(const StateKey& other) const
    {
        return m_StateID == other.m_StateID && m_LayerIndex == other.m_LayerIndex;
    }

    static const char* GetTypeString() { return "StateKey"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StateID, "m_StateID");
        transfer.Transfer(m_LayerIndex, "m_LayerIndex");
    }
};

struct StateRange
{
    uint32_t m_StartIndex = 0;
    uint32_t m_Count = 0;

    static const char* GetTypeString() { return "StateRange"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StartIndex, "m_StartIndex");
        transfer.Transfer(m_Count, "m_Count");
    }
};

struct StateMachineBehaviourVectorDescription
{
    std::map<StateKey, StateRange> m_StateMachineBehaviourRanges;
    std::vector<uint32_t> m_StateMachineBehaviourIndices;

    // The key's range, clamped to the index list (stored data may claim more positions than the
    // list holds); the empty range for a key without behaviours.
    StateRange GetRange(const StateKey& key) const
    {
        auto found = m_StateMachineBehaviourRanges.find(key);
        if (found == m_StateMachineBehaviourRanges.end())
            return StateRange();
        const uint64_t size = m_StateMachineBehaviourIndices.size();
        StateRange range = found->second;
        if (range.m_StartIndex >= size)
            return StateRange{(uint32_t)size, 0};
        if ((uint64_t)range.m_StartIndex + range.m_Count > size)
            range.m_Count = (uint32_t)(size - range.m_StartIndex);
        return range;
    }

    void Clear()
    {
        m_StateMachineBehaviourRanges.clear();
        m_StateMachineBehaviourIndices.clear();
    }

    static const char* GetTypeString() { return "StateMachineBehaviourVectorDescription"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StateMachineBehaviourRanges, "m_StateMachineBehaviourRanges");
        transfer.Transfer(m_StateMachineBehaviourIndices, "m_StateMachineBehaviourIndices");
    }
};
