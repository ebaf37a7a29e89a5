/*
 * Hands out instance ids from one rising counter and answers lookups in both directions. An id
 * made on demand goes into two maps, an ordered one by file object and a hash one by id, and
 * removal takes it out of both. A preallocated range works by arithmetic instead: its ids enter
 * neither map and are computed from the range's first id, so both lookups test the range before
 * they turn to the maps. PreallocateIDs also moves the counter to the end of the range, which
 * keeps ids made during the load from colliding with it.
 */
#include "Runtime/Serialize/Remapper.h"

#include <climits>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Utilities/Word.h"

Remapper::Remapper()
    : m_PoolSlot(kMemSerialization, 16384)
    , m_SerializedObjectToInstanceID(std::less<SerializedObjectIdentifier>(),
                                     NodePoolAllocator<std::pair<const SerializedObjectIdentifier, int>>(&m_PoolSlot))
    , m_LastInstanceID(0)
    , m_PreallocatedFirst(0)
    , m_PreallocatedLast(0)
    , m_PreallocatedFileIndex(-1)
{
    // The hash table needs its empty key before the first insert and its deleted key before the
    // first erase, so both are set here.
    m_InstanceIDToSerializedObject.set_empty_key(-1);
    m_InstanceIDToSerializedObject.set_deleted_key(-3);
}

Remapper::~Remapper()
{
    // The entries go while m_PoolSlot, which supplies the ordered map's nodes, still exists.
    m_SerializedObjectToInstanceID.clear();
    m_InstanceIDToSerializedObject.clear();
}

// Tries the preallocated range, then the map, and only then takes a new id. With a range of 102 to
// 110, local identifier 3 gives 102 + 3 * 2 = 108, while identifier 5 is past (110 - 102) / 2 = 4
// and goes through the map.
int Remapper::GetOrGenerateMemoryID(const SerializedObjectIdentifier& identifier)
{
    if (identifier.serializedFileIndex == -1)
        return 0;

    // Only identifiers inside the range: one outside it would get an id past its end, which the
    // counter hands out again after the load.
    if (identifier.serializedFileIndex == m_PreallocatedFileIndex && identifier.localIdentifierInFile >= 0 &&
        identifier.localIdentifierInFile <= ((int64_t)m_PreallocatedLast - m_PreallocatedFirst) / 2)
        return m_PreallocatedFirst + (int)identifier.localIdentifierInFile * 2;

    SerializedObjectToInstanceIDMap::iterator found = m_SerializedObjectToInstanceID.find(identifier);
    if (found != m_SerializedObjectToInstanceID.end())
        return found->second;

    // Tested before adding, because signed overflow is undefined. From 2147483644 the last even
    // id, 2147483646, is still given out; from there on this branch is taken.
    if (m_LastInstanceID > INT_MAX - 2)
    {
        ErrorString(Format("No instance id is left for object %lld of serialized file %d; it is treated as missing.",
                           (long long)identifier.localIdentifierInFile, identifier.serializedFileIndex));
        return 0;
    }
    // The counter starts at 0, so the first id is 2 and 0 stays free to mean no object.
    m_LastInstanceID += 2;
    m_SerializedObjectToInstanceID.insert(std::make_pair(identifier, m_LastInstanceID));
    m_InstanceIDToSerializedObject.insert(std::make_pair(m_LastInstanceID, identifier));
    return m_LastInstanceID;
}

void Remapper::GetOrGenerateMemoryIDs(int serializedFileIndex, const int64_t* localIdentifiers, size_t count,
                                      int* outInstanceIDs)
{
    SerializedObjectIdentifier identifier;
    identifier.serializedFileIndex = serializedFileIndex;
    // The loop further down knows only the maps, so a missing file and the preallocated file take
    // the single-identifier path, which handles both.
    if (serializedFileIndex == -1 || m_PreallocatedFileIndex == serializedFileIndex)
    {
        for (size_t i = 0; i < count; ++i)
        {
            identifier.localIdentifierInFile = localIdentifiers[i];
            outInstanceIDs[i] = GetOrGenerateMemoryID(identifier);
        }
        return;
    }
    // `next` is the first entry not below the previous identifier: where the next one of an
    // ascending run is, or where it goes.
    SerializedObjectToInstanceIDMap::iterator next = m_SerializedObjectToInstanceID.end();
    for (size_t i = 0; i < count; ++i)
    {
        identifier.localIdentifierInFile = localIdentifiers[i];
        // A few steps forward, else a search: entries of other loads may lie in between.
        int steps = i > 0 && localIdentifiers[i - 1] < localIdentifiers[i] ? 4 : 0;
        while (steps > 0 && next != m_SerializedObjectToInstanceID.end() && next->first < identifier)
        {
            ++next;
            --steps;
        }
        // Reached with no steps left when the run is broken, for the first identifier, or when
        // more than a few foreign entries lie in between. The search works for identifiers in any
        // order, so ascending input matters for speed only.
        if (steps == 0)
            next = m_SerializedObjectToInstanceID.lower_bound(identifier);
        if (next != m_SerializedObjectToInstanceID.end() && !(identifier < next->first))
        {
            outInstanceIDs[i] = next->second;
            continue;
        }
        if (m_LastInstanceID > INT_MAX - 2)
        {
            ErrorString(Format("No instance id is left for object %lld of serialized file %d; it is treated as missing.",
                               (long long)identifier.localIdentifierInFile, identifier.serializedFileIndex));
            outInstanceIDs[i] = 0;
            continue;
        }
        m_LastInstanceID += 2;
        // Inserted just before `next`, which therefore stays the first entry above it.
        m_SerializedObjectToInstanceID.emplace_hint(next, identifier, m_LastInstanceID);
        m_InstanceIDToSerializedObject.insert(std::make_pair(m_LastInstanceID, identifier));
        outInstanceIDs[i] = m_LastInstanceID;
    }
}

// The inverse of the range arithmetic: with a range starting at 102, id 108 gives (108 - 102) / 2
// = 3. A range hit says nothing about whether the file really holds that object.
bool Remapper::InstanceIDToSerializedObjectIdentifier(int instanceID, SerializedObjectIdentifier& out) const
{
    if (m_PreallocatedFileIndex != -1 && instanceID >= m_PreallocatedFirst && instanceID <= m_PreallocatedLast)
    {
        out.serializedFileIndex = m_PreallocatedFileIndex;
        out.localIdentifierInFile = (instanceID - m_PreallocatedFirst) / 2;
        return true;
    }
    InstanceIDToSerializedObjectMap::const_iterator found = m_InstanceIDToSerializedObject.find(instanceID);
    if (found == m_InstanceIDToSerializedObject.end())
    {
        out.serializedFileIndex = -1;
        out.localIdentifierInFile = 0;
        return false;
    }
    out = found->second;
    return true;
}

void Remapper::RemoveInstanceID(int instanceID)
{
    InstanceIDToSerializedObjectMap::iterator found = m_InstanceIDToSerializedObject.find(instanceID);
    if (found == m_InstanceIDToSerializedObject.end())
        return;
    // The ordered map's entry goes first, because its key is read from the hash entry that the
    // next statement erases.
    m_SerializedObjectToInstanceID.erase(found->second);
    m_InstanceIDToSerializedObject.erase(found);
}

int Remapper::RemoveCompleteSerializedFileIndex(int serializedFileIndex)
{
    // The smallest possible identifier of the file makes lower_bound land on the file's first
    // entry, and the file's entries are contiguous from there.
    SerializedObjectIdentifier low;
    low.serializedFileIndex = serializedFileIndex;
    low.localIdentifierInFile = INT64_MIN;
    int removed = 0;
    SerializedObjectToInstanceIDMap::iterator i = m_SerializedObjectToInstanceID.lower_bound(low);
    while (i != m_SerializedObjectToInstanceID.end() && i->first.serializedFileIndex == serializedFileIndex)
    {
        // The reverse entry must name the same file; anything else means the two maps drifted.
        InstanceIDToSerializedObjectMap::iterator reverse = m_InstanceIDToSerializedObject.find(i->second);
        if (reverse == m_InstanceIDToSerializedObject.end() || reverse->second.serializedFileIndex != serializedFileIndex)
            ErrorString("i->first.serializedFileIndex != serializedFileIndex");
        else
            m_InstanceIDToSerializedObject.erase(reverse);
        // The forward entry is erased and counted even when its reverse entry did not match; erase
        // returns the next entry, so the walk goes on.
        i = m_SerializedObjectToInstanceID.erase(i);
        ++removed;
    }
    return removed;
}

void Remapper::GetInstanceIDsOfFile(int serializedFileIndex, dynamic_array<int>& out) const
{
    SerializedObjectIdentifier low;
    low.serializedFileIndex = serializedFileIndex;
    low.localIdentifierInFile = INT64_MIN;
    for (SerializedObjectToInstanceIDMap::const_iterator i = m_SerializedObjectToInstanceID.lower_bound(low);
         i != m_SerializedObjectToInstanceID.end() && i->first.serializedFileIndex == serializedFileIndex; ++i)
        out.push_back(i->second);
}

// There is room for one range, so a second call replaces the first. The members are written only
// after the calculation succeeds.
bool Remapper::PreallocateIDs(const int64_t* localIdentifiers, size_t count, int serializedFileIndex, int& outFirst)
{
    SceneInstanceIDRange range;
    if (!CalculateSceneInstanceIDRange(m_LastInstanceID, localIdentifiers, count, range))
        return false;
    m_PreallocatedFirst = range.first;
    m_PreallocatedLast = range.last;
    m_PreallocatedFileIndex = serializedFileIndex;
    m_LastInstanceID = range.last;
    outFirst = range.first;
    return true;
}

// The counter is not lowered, so numbers from the range are not handed out again. Until a new
// range is set, ids resolve through the maps alone.
void Remapper::ClearPreallocateIDs()
{
    m_PreallocatedFirst = 0;
    m_PreallocatedLast = 0;
    m_PreallocatedFileIndex = -1;
}

// Later ids are reached by adding two, so `lastID` must be even for them to stay even.
void Remapper::RaiseLastInstanceID(int lastID)
{
    if (m_LastInstanceID < lastID)
        m_LastInstanceID = lastID;
}
