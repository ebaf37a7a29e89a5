/*
 * Reads an object whose stored layout may differ from the current class, by looking up each
 * requested field by name in the stored type tree. BeginTransfer finds the field's node and byte
 * position and pushes them on a stack, the value is read or converted there, and EndTransfer pops
 * the entry. Positions are not stored: Walk computes them by stepping over the preceding fields,
 * reading element counts from the data where sizes vary. Arrays keep a second stack with the index
 * of the next element. Two process-wide tables support this, one of converters between stored and
 * requested types and one of old field names.
 */
#include "Runtime/Serialize/SafeBinaryRead.h"

#include <climits>
#include <cstring>
#include <memory>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Serialize/SerializedFile.h"

namespace
{
// Entries reserved up front: class field lists rarely nest deeper.
const size_t kReservedStackDepth = 64;

const uint32_t kAlignFlags = kAlignBytesFlag | kAnyChildUsesAlignBytesFlag;

// True when a value takes the same number of bytes wherever it starts, so that the position of an
// array element is a plain multiplication. Padding breaks this: 5 bytes with alignment take 8
// bytes from position 0 but 7 from position 1.
bool NodeIsFixedSize(const TypeTreeNode& node)
{
    return node.m_ByteSize >= 0 && (node.m_MetaFlag & kAlignFlags) == 0;
}

// --- tables ------------------------------------------------------------------------------------

typedef std::map<std::pair<std::string, std::string>, SafeBinaryReadConversionFunction*> ConverterMap;

struct ConverterTable
{
    ConverterMap converters;
    // Kept apart from the map's emptiness, because a cleaned-up table is empty on purpose and must
    // not be refilled by the next lookup.
    bool stdConvertersInstalled = false;
};

// Created on first use: the loading code may read before any start-up hook ran (tools, tests),
// and the numeric conversions are part of the format's contract, not an option.
ConverterTable& GetConverterTable()
{
    static ConverterTable table;
    return table;
}

// Runtime initialisation fills the table before any loading thread starts; without it (tools,
// tests) the first reader fills it, once, under the static's initialisation guard.
void EnsureStdConverters()
{
    static const bool filled = [] {
        if (!GetConverterTable().stdConvertersInstalled)
            InitializeStdConverters();
        return true;
    }();
    (void)filled;
}

// The slot stays null until the table is asked for; FindChild tests for null instead of creating
// it.
std::unique_ptr<AllowNameConversions>& GlobalNameConversionSlot()
{
    static std::unique_ptr<AllowNameConversions> table;
    return table;
}

// A stored bool passes its byte on as a number; a requested bool is 1 for any non-zero value;
// everything else is the ordinary conversion (narrowing keeps the low bits).
template<class Stored, class Requested>
bool ConvertStoredValue(void* destination, SafeBinaryRead& transfer)
{
    // A bool object may hold only 0 or 1, so a stored byte such as 2 is read as uint8_t. It then
    // becomes the number 2, or true.
    typedef std::conditional_t<std::is_same_v<Stored, bool>, uint8_t, Stored> StoredBits;
    StoredBits stored;
    transfer.ReadStoredValue(stored);
    Requested value;
    if constexpr (std::is_same_v<Requested, bool>)
        value = stored != 0;
    else
        value = (Requested)stored;
    // The destination is an untyped address, so the value is copied bytewise rather than assigned
    // through a cast pointer.
    std::memcpy(destination, &value, sizeof(value));
    return true;
}

template<class Stored, class Requested>
void RegisterStd(const char* stored, const char* requested)
{
    RegisterConverter(stored, requested, &ConvertStoredValue<Stored, Requested>);
}

// Values that do not fit wrap to the target's width: a stored "int" of 300 requested as "UInt8"
// becomes 300 - 256 = 44.
template<class Stored>
void RegisterIntegerTargets(const char* stored)
{
    RegisterStd<Stored, uint64_t>(stored, "UInt64");
    RegisterStd<Stored, int64_t>(stored, "SInt64");
    RegisterStd<Stored, int32_t>(stored, "int");
    RegisterStd<Stored, uint32_t>(stored, "unsigned int");
    RegisterStd<Stored, uint16_t>(stored, "UInt16");
    RegisterStd<Stored, int16_t>(stored, "SInt16");
    RegisterStd<Stored, uint8_t>(stored, "UInt8");
    RegisterStd<Stored, int8_t>(stored, "SInt8");
    RegisterStd<Stored, bool>(stored, "bool");
}

// What the persistent manager and the serialized-file reader reach through their seam.
void InitializeSafeBinaryReadModule(void*)
{
    InitializeStdConverters();
    InitializeGlobalNameConversion();
    // Installed last, so that both tables are filled before a read can arrive through this
    // function.
    SetSerializedFileTypeTreeReadFunction(&ReadObjectWithTypeTree);
}

void CleanupSafeBinaryReadModule(void*)
{
    // Taken out first, the reverse of initialisation, so that no new read comes in through it
    // while the tables are emptied.
    SetSerializedFileTypeTreeReadFunction(nullptr);
    CleanupGlobalNameConversion();
    CleanupStdConverters();
}

RegisterRuntimeInitializeAndCleanup s_SafeBinaryReadRegistration(&InitializeSafeBinaryReadModule,
                                                                 &CleanupSafeBinaryReadModule);
}

// --- name conversions ------------------------------------------------------------------------------

void AllowNameConversions::Register(const char* typeName, const char* oldName, const char* newName)
{
    if (typeName == nullptr || oldName == nullptr || newName == nullptr)
        return;
    // Keyed by the new name, because a lookup starts from the name the current code asks for and
    // wants the old names that may stand in the stored tree.
    m_Conversions[std::make_pair(std::string(typeName), std::string(newName))].insert(oldName);
}

const AllowNameConversions::OldNames* AllowNameConversions::Find(const char* typeName, const char* fieldName) const
{
    // Returns before building the two key strings, which matters because FindChild can ask for
    // many fields.
    if (m_Conversions.empty() || typeName == nullptr || fieldName == nullptr)
        return nullptr;
    auto it = m_Conversions.find(std::make_pair(std::string(typeName), std::string(fieldName)));
    return it != m_Conversions.end() ? &it->second : nullptr;
}

void InitializeGlobalNameConversion()
{
    if (GlobalNameConversionSlot() == nullptr)
        GlobalNameConversionSlot() = std::make_unique<AllowNameConversions>();
}

void CleanupGlobalNameConversion()
{
    GlobalNameConversionSlot().reset();
}

// Creates the table when needed, so registration does not depend on initialisation order. The
// reference is valid until CleanupGlobalNameConversion.
AllowNameConversions& GetGlobalAllowNameConversions()
{
    InitializeGlobalNameConversion();
    return *GlobalNameConversionSlot();
}

void RegisterAllowNameConversion(const char* typeName, const char* oldName, const char* newName)
{
    GetGlobalAllowNameConversions().Register(typeName, oldName, newName);
}

void RegisterAllowNameConversion(AllowNameConversions& table, const char* typeName, const char* oldName, const char* newName)
{
    table.Register(typeName, oldName, newName);
}

// Expands to one registration per class found at the time of the call, since a lookup goes by
// exact type name and does not climb to base classes. Classes added later are not covered.
void RegisterAllowNameConversionInDerivedTypes(const char* typeName, const char* oldName, const char* newName)
{
    const int classID = Object::StringToClassID(typeName);
    if (classID < 0)
    {
        ErrorString(std::string("RegisterAllowNameConversionInDerivedTypes: no class named ") + (typeName ? typeName : ""));
        return;
    }
    dynamic_array<ClassIDType> derived(kMemTempAlloc);
    Object::FindAllDerivedClasses(classID, derived, true);
    for (ClassIDType id : derived)
        RegisterAllowNameConversion(Object::ClassIDToString(id), oldName, newName);
}

const AllowNameConversions::OldNames* GetAllowNameConversions(const AllowNameConversions* table, const char* typeName,
                                                              const char* fieldName)
{
    return table != nullptr ? table->Find(typeName, fieldName) : nullptr;
}

// --- converters ------------------------------------------------------------------------------------

void RegisterConverter(const char* storedType, const char* requestedType, SafeBinaryReadConversionFunction* function)
{
    if (storedType == nullptr || requestedType == nullptr)
        return;
    // A later registration for the same pair replaces the earlier one.
    GetConverterTable().converters[std::make_pair(std::string(storedType), std::string(requestedType))] = function;
}

// The pair has a direction: "int" to "float" is among the standard conversions, "float" to "int"
// is not. Null means that no conversion is registered, and the caller has to cope with it.
SafeBinaryReadConversionFunction* FindConverter(const char* storedType, const char* requestedType)
{
    EnsureStdConverters();
    const ConverterMap& converters = GetConverterTable().converters;
    auto it = converters.find(std::make_pair(std::string(storedType), std::string(requestedType)));
    return it != converters.end() ? it->second : nullptr;
}

size_t GetConverterCount()
{
    EnsureStdConverters();
    return GetConverterTable().converters.size();
}

void InitializeStdConverters()
{
    GetConverterTable().stdConvertersInstalled = true;
    RegisterStd<float, double>("float", "double");
    RegisterStd<double, float>("double", "float");
    RegisterStd<int32_t, float>("int", "float");
    RegisterIntegerTargets<uint64_t>("UInt64");
    RegisterIntegerTargets<int32_t>("int");
    RegisterIntegerTargets<uint32_t>("unsigned int");
    RegisterIntegerTargets<uint16_t>("UInt16");
    RegisterIntegerTargets<int16_t>("SInt16");
    RegisterIntegerTargets<uint8_t>("UInt8");
    RegisterIntegerTargets<int8_t>("SInt8");
    RegisterIntegerTargets<bool>("bool");
}

void CleanupStdConverters()
{
    // Stays empty (no lazy refill) until InitializeStdConverters runs again.
    GetConverterTable().converters.clear();
    // Set even if the standard conversions were never installed, which keeps EnsureStdConverters
    // from filling the table after cleanup.
    GetConverterTable().stdConvertersInstalled = true;
}

void CleanupConverterTable()
{
    CleanupStdConverters();
}

// --- the reader ------------------------------------------------------------------------------------

SafeBinaryRead::SafeBinaryRead()
    : m_MemLabel(kMemDefault)
    , m_BaseBytePosition(0)
    , m_BaseByteSize(0)
    , m_DidReadLastProperty(false)
    , m_Swap(false)
    , m_AllowNameConversions(nullptr)
    , m_TypelessDataPosition(-1)
{
    m_StackInfo.reserve(kReservedStackDepth);
    m_PositionInArray.reserve(kReservedStackDepth);
}

// Resets the whole state, so one reader can serve several objects in turn. The root is only
// remembered here; the first BeginTransfer enters it. The returned cache must be given its source
// before anything is read, and name conversions set earlier are dropped.
CachedReader& SafeBinaryRead::Init(const TypeTreeIterator& root, size_t byteStart, size_t byteSize,
                                   TransferInstructionFlags flags, MemLabelIdentifier label)
{
    m_Flags = flags;
    m_UserData = nullptr;
    m_MemLabel = label;
    m_OldBaseType = root;
    // Positions are signed 64-bit so that stored sizes can be added without wrapping; a range
    // beyond that is cut (the cached reader bounds the actual reads anyway).
    const size_t kMaxPosition = (size_t)INT64_MAX / 2;
    // Start and size are each limited to half of the signed range, so their sum cannot overflow.
    m_BaseBytePosition = (int64_t)(byteStart < kMaxPosition ? byteStart : kMaxPosition);
    m_BaseByteSize = (int64_t)(byteSize < kMaxPosition ? byteSize : kMaxPosition);
    m_StackInfo.clear();
    m_PositionInArray.clear();
    m_DidReadLastProperty = false;
    m_Swap = (flags & kSwapEndianess) != 0;
    m_AllowNameConversions = nullptr;
    m_TypelessDataPosition = -1;
    EnsureStdConverters();
    return m_Cache;
}

void SafeBinaryRead::ReportCorruption(int64_t position)
{
    // A size no range can hold: the cached reader's one report, and zeros from then on.
    m_Cache.OutOfBoundsError(ClampPosition(position), SIZE_MAX);
}

// Returns the 32-bit count widened to 64 bits, so that multiplying it by an element size does not
// overflow. It may be negative, which callers must check.
int64_t SafeBinaryRead::ReadCount(int64_t position)
{
    int32_t count = 0;
    m_Cache.Read(count, ClampPosition(position));
    if (m_Swap)
        SwapEndianBytes(count);
    return count;
}

// Returns the position just after `node` when it starts at `position`, reading nothing but element
// counts. For an aligned array of three one-byte elements at position 8, the count ends at 12, the
// elements at 15, and alignment gives 16.
int64_t SafeBinaryRead::Walk(const TypeTreeIterator& node, int64_t position)
{
    const TypeTreeNode& n = *node.GetNode();
    // Only alignment inside the node rules out the shortcut; the node's own alignment is applied
    // at the end of the function for every kind of node.
    if (n.m_ByteSize >= 0 && (n.m_MetaFlag & kAnyChildUsesAlignBytesFlag) == 0)
    {
        position += n.m_ByteSize;
    }
    else if (n.m_IsArray)
    {
        const TypeTreeIterator sizeNode = node.Children();
        const TypeTreeIterator element = sizeNode.IsNull() ? TypeTreeIterator() : sizeNode.Next();
        const int64_t count = ReadCount(position);
        position += 4;
        if (count < 0)
        {
            ReportCorruption(position);
        }
        else if (count > 0 && !element.IsNull())
        {
            const TypeTreeNode& e = *element.GetNode();
            if (NodeIsFixedSize(e))
            {
                const int64_t left = RangeEnd() > position ? RangeEnd() - position : 0;
                // Dividing the space left avoids a large product. With 10 bytes left and 4-byte
                // elements, 10 / 4 = 2, so a count of 2 passes and 3 is reported.
                if (e.m_ByteSize > 0 && count > left / e.m_ByteSize)
                {
                    ReportCorruption(position);
                    // The end of the range leaves no bytes for the fields that follow, so later
                    // walks stop quickly.
                    return RangeEnd();
                }
                position += count * e.m_ByteSize;
            }
            else
            {
                // Each element takes at least one byte or none at all; an element that takes none
                // means every later one takes none too (the walk depends on the position only).
                for (int64_t i = 0; i < count; ++i)
                {
                    // Bounds the loop by the data rather than by the stored count, so a damaged
                    // count cannot keep it running past the range.
                    if (position >= RangeEnd() || m_Cache.HasReadOutOfBounds())
                        break;
                    const int64_t next = Walk(element, position);
                    if (next == position)
                        break;
                    position = next;
                }
            }
        }
    }
    else
    {
        // Children have to be walked in order, since the size and padding of one decide where the
        // next begins.
        for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
            position = Walk(child, position);
    }
    // Rounds up to a multiple of 4: 13 becomes 16 and 16 stays. The rounding applies to the
    // position in the source, not to the offset from the object's start.
    if (n.m_MetaFlag & kAlignBytesFlag)
        position = (position + 3) & ~(int64_t)3;
    return position;
}

// Looks in two passes and writes `position` only on success. The first pass begins at the last
// child found, including that child, so asking for the same name again, as array elements do, hits
// at once. Going back to an earlier field costs a walk from the first child.
TypeTreeIterator SafeBinaryRead::FindChild(const char* name, int64_t& position)
{
    const StackedInfo& info = m_StackInfo.back();

    // Fields asked for in stored order are found at once: resume after the last one found.
    int64_t pos = info.cachedBytePosition;
    for (TypeTreeIterator it = info.cachedIterator; !it.IsNull(); it = it.Next())
    {
        if (std::strcmp(it.Name(), name) == 0)
        {
            position = pos;
            return it;
        }
        pos = Walk(it, pos);
    }

    // From the start, accepting the old names as well (fields asked for out of order, renamed).
    const AllowNameConversions::OldNames* local = GetAllowNameConversions(m_AllowNameConversions, info.currentTypeName, name);
    const AllowNameConversions::OldNames* global =
        GlobalNameConversionSlot() != nullptr ? GlobalNameConversionSlot()->Find(info.currentTypeName, name) : nullptr;
    pos = info.bytePosition;
    for (TypeTreeIterator it = info.type.Children(); !it.IsNull(); it = it.Next())
    {
        const char* childName = it.Name();
        if (std::strcmp(childName, name) == 0 || (local != nullptr && local->count(childName) != 0) ||
            (global != nullptr && global->count(childName) != 0))
        {
            position = pos;
            return it;
        }
        // A child that does not match still has to be walked, because its stored length moves
        // everything after it. This is also how fields the class no longer has are skipped.
        pos = Walk(it, pos);
    }
    return TypeTreeIterator();
}

void SafeBinaryRead::PushEntry(const TypeTreeIterator& node, const char* typeName, int64_t position)
{
    StackedInfo info;
    info.type = node;
    // The requested type name is kept, not the stored one, as old field names are registered under
    // it. Only the pointer is held, so the string must live until the entry is popped.
    info.currentTypeName = typeName != nullptr ? typeName : "";
    info.bytePosition = position;
    info.version = 1;
    info.cachedIterator = node.Children();
    info.cachedBytePosition = position;
    m_StackInfo.push_back(info);
}

// Moves the open entry to another value of the same type without a pop and push. The cached child
// must restart as well, because its position belonged to the previous value.
void SafeBinaryRead::RepositionTop(int64_t position)
{
    StackedInfo& info = m_StackInfo.back();
    info.bytePosition = position;
    info.cachedIterator = info.type.Children();
    info.cachedBytePosition = position;
}

// With kNotFound nothing is pushed and EndTransfer must not be called; every other result leaves
// an entry open that needs it. Positive results mean the stored value can be read as it is.
// kNeedConversion means the types differ, and `converter` is then null if none is registered.
int SafeBinaryRead::BeginTransfer(const char* name, const char* typeName, ConversionFunction** converter, bool ignoreTypeName)
{
    if (converter != nullptr)
        *converter = nullptr;
    m_DidReadLastProperty = false;
    if (typeName == nullptr)
        typeName = "";

    if (m_StackInfo.empty())
    {
        if (m_OldBaseType.IsNull())
            return kNotFound;
        // A different root name is only logged; the root is entered regardless, since there is no
        // other node to choose.
        if (std::strcmp(m_OldBaseType.Name(), name) != 0)
            DebugStringToFile("name != m_OldBaseType.Name ()", 0, "", __LINE__, kLogModeError);
        PushEntry(m_OldBaseType, typeName, m_BaseBytePosition);
        return kMatchesType;
    }

    int64_t position = 0;
    const TypeTreeIterator found = FindChild(name, position);
    if (found.IsNull())
        return kNotFound;

    // This reference is used only before PushEntry, which may reallocate the stack and leave it
    // dangling.
    StackedInfo& parent = m_StackInfo.back();
    parent.cachedIterator = found;
    // The position of the first element is cached here, before any index is added, so the next
    // element is again computed from the start of the array.
    parent.cachedBytePosition = position;

    // An element of an open array (anything but its "size"): the index-th element's position.
    if (parent.type->m_IsArray && !(found == parent.type.Children()) && !m_PositionInArray.empty())
    {
        ArrayPositionInfo& array = m_PositionInArray.back();
        const TypeTreeNode& element = *found.GetNode();
        const int64_t index = array.arrayIndex;
        if (!NodeIsFixedSize(element))
        {
            int64_t walkIndex = 0;
            int64_t walkPosition = position;
            // Variable elements continue from the last one located: after element 4, element 5
            // costs a single walk. Asking for a lower index than the cached one starts over from
            // the first element.
            if (array.cachedArrayPosition <= index)
            {
                walkIndex = array.cachedArrayPosition;
                walkPosition = array.cachedBytePosition;
            }
            for (; walkIndex < index; ++walkIndex)
                walkPosition = Walk(found, walkPosition);
            array.cachedArrayPosition = index;
            array.cachedBytePosition = walkPosition;
            position = walkPosition;
        }
        else
        {
            // With 12-byte elements starting at 104, index 2 gives 104 + 2 * 12 = 128.
            position += index * element.m_ByteSize;
        }
        // Opening an element advances the index, so callers get the elements in order without
        // passing one.
        ++array.arrayIndex;
    }

    PushEntry(found, typeName, position);
    const TypeTreeNode& node = *found.GetNode();
    // The fast result promises a fixed size without alignment.
    if (ignoreTypeName || std::strcmp(found.Type(), typeName) == 0)
        return NodeIsFixedSize(node) ? kFastPathMatchesType : kMatchesType;
    if (converter != nullptr)
        *converter = FindConverter(found.Type(), typeName);
    return kNeedConversion;
}

void SafeBinaryRead::EndTransfer()
{
    if (!m_StackInfo.empty())
        m_StackInfo.pop_back();
    // BeginTransfer clears this flag and a missing field never gets here, so after a field it
    // tells whether that field was found.
    m_DidReadLastProperty = true;
}

namespace
{
// The fewest stored bytes one value of `node` can take: what bounds an element count.
int64_t MinimumStoredSize(const TypeTreeIterator& node, int depth)
{
    // The result must never exceed the real size, or valid arrays would be rejected. Padding is
    // therefore left out.
    const TypeTreeNode& n = *node.GetNode();
    if (n.m_ByteSize >= 0)
        return n.m_ByteSize;
    // An empty array still stores its 4-byte count.
    if (n.m_IsArray)
        return 4;
    int64_t sum = 0;
    // Deeper levels count as 0, which bounds the recursion and only makes the minimum smaller, so
    // it remains valid.
    if (depth < 8)
        for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
            sum += MinimumStoredSize(child, depth + 1);
    return sum;
}
}

// On true the array stays open and EndArrayTransfer must follow; on false everything is closed
// again and `count` is 0.
bool SafeBinaryRead::BeginArrayTransfer(const char* name, const char* typeName, int32_t& count)
{
    count = 0;
    if (BeginTransfer(name, typeName, nullptr, false) == kNotFound)
        return false;
    const TypeTreeIterator arrayNode = GetActiveTypeTreeIterator();
    if (!arrayNode->m_IsArray)
    {
        // A plain field stored where a sequence is asked for: nothing of it can be read as one.
        EndTransfer();
        return false;
    }
    const int64_t arrayPosition = GetActiveBytePosition();

    // The count goes through the normal field path, so a size stored as another integer type is
    // converted.
    ConversionFunction* converter = nullptr;
    const int sizeResult = BeginTransfer("size", "int", &converter, false);
    int32_t stored = 0;
    if (sizeResult > 0)
        ReadStoredValue(stored);
    else if (sizeResult < 0 && converter != nullptr)
        converter(&stored, *this);
    if (sizeResult != kNotFound)
        EndTransfer();

    // The count sizes a container: it must fit the bytes left after it.
    const TypeTreeIterator sizeNode = arrayNode.Children();
    const TypeTreeIterator element = sizeNode.IsNull() ? TypeTreeIterator() : sizeNode.Next();
    int64_t minimum = element.IsNull() ? 1 : MinimumStoredSize(element, 0);
    // Elements that may take no bytes would cause a division by zero; counting them as one byte
    // also caps their number at the bytes left.
    if (minimum < 1)
        minimum = 1;
    const int64_t dataStart = arrayPosition + 4;
    const int64_t left = RangeEnd() > dataStart ? RangeEnd() - dataStart : 0;
    // For pairs of a string and an "int" the minimum is 4 + 4 = 8, so with 100 bytes left a count
    // above 12 is reported and becomes 0.
    if (stored < 0 || (int64_t)stored > left / minimum)
    {
        ReportCorruption(dataStart);
        stored = 0;
    }
    count = stored;
    // Pushed per array, so a nested array does not disturb the index of the one around it. INT_MAX
    // as the cached index lies above any real index, so the first element starts from its own
    // position.
    m_PositionInArray.push_back(ArrayPositionInfo{0, -1, INT_MAX});
    return true;
}

// Valid only after BeginArrayTransfer returned true; otherwise it would drop the state of the
// enclosing array.
void SafeBinaryRead::EndArrayTransfer()
{
    if (!m_PositionInArray.empty())
        m_PositionInArray.pop_back();
    EndTransfer();
}

// Changes the name under which FindChild looks up old field names; the stored type stays as it is.
// It acts on the top entry, so it reaches the root only while no field is open.
void SafeBinaryRead::OverrideRootTypeName(const char* typeName)
{
    if (!m_StackInfo.empty() && typeName != nullptr)
        m_StackInfo.back().currentTypeName = typeName;
}

TypeTreeIterator SafeBinaryRead::GetActiveTypeTreeIterator() const
{
    return m_StackInfo.empty() ? m_OldBaseType : m_StackInfo.back().type;
}

int64_t SafeBinaryRead::GetActiveBytePosition() const
{
    return m_StackInfo.empty() ? m_BaseBytePosition : m_StackInfo.back().bytePosition;
}

void SafeBinaryRead::SetVersion(int version)
{
    if (!m_StackInfo.empty())
        m_StackInfo.back().version = version;
}

// Compares the version the class declared through SetVersion, or 1 without it, with the stored
// one. SetVersion must therefore come first.
bool SafeBinaryRead::IsCurrentVersion() const
{
    if (m_StackInfo.empty())
        return true;
    return m_StackInfo.back().version == m_StackInfo.back().type->m_Version;
}

// This test and the next look at the stored version alone, so they do not depend on SetVersion.
bool SafeBinaryRead::IsOldVersion(int version) const
{
    return !m_StackInfo.empty() && m_StackInfo.back().type->m_Version == version;
}

bool SafeBinaryRead::IsVersionSmallerOrEqual(int version) const
{
    return !m_StackInfo.empty() && m_StackInfo.back().type->m_Version <= version;
}

// Delivers only the byte count and remembers where the bytes start, so that the caller can
// allocate a buffer before calling TransferTypelessData. When the field is missing, the count is 0
// and no position is kept.
void SafeBinaryRead::TransferTypeless(unsigned* byteSize, const char* name, TransferMetaFlags)
{
    int32_t count = 0;
    m_TypelessDataPosition = -1;
    if (!BeginArrayTransfer(name, "TypelessData", count))
    {
        *byteSize = 0;
        return;
    }
    *byteSize = (unsigned)count;
    // The bytes follow the count; remembered so that fields read in between do not move them.
    m_TypelessDataPosition = GetActiveBytePosition() + 4;
    // The array is closed before its bytes are read, so the class can transfer other fields
    // between the two calls.
    EndArrayTransfer();
}

void SafeBinaryRead::TransferTypelessData(unsigned byteSize, void* copyData, TransferMetaFlags)
{
    // Skipping the read is harmless to later fields, because their positions come from the type
    // tree and not from where the cache stands.
    if (byteSize == 0 || copyData == nullptr)
        return;
    if (m_TypelessDataPosition >= 0)
        m_Cache.SetPosition(ClampPosition(m_TypelessDataPosition));
    // The bytes are copied as stored, without endian conversion; their meaning is left to the
    // caller.
    m_Cache.Read(copyData, byteSize);
}

// Reads only the description of where the bulk data lies, not the data itself. The field is
// matched by name with its type name ignored, and `info` keeps the caller's values when it is
// absent.
void SafeBinaryRead::TransferResourceImage(ActiveResourceImage, const char* name, StreamingInfo& info, void*, unsigned)
{
    ConversionFunction* converter = nullptr;
    const int result = BeginTransfer(name, "StreamingInfo", &converter, true);
    if (result == kNotFound)
        return;
    if (result > 0)
    {
        Transfer(info.offset, "offset");
        Transfer(info.size, "size");
        Transfer(info.path, "path");
    }
    else if (converter != nullptr)
    {
        converter(&info, *this);
    }
    EndTransfer();
}

size_t ReadObjectWithTypeTree(Object& object, const TypeTree& storedType, CacheReaderBase& source, size_t byteStart,
                              size_t byteSize, TransferInstructionFlags flags, MemLabelIdentifier label,
                              const ResourceImageGroup& resourceImages)
{
    SafeBinaryRead reader;
    // Init comes first because it hands out the cache, whose source and resource images must both
    // be set before the object's redirect starts reading.
    CachedReader& cache = reader.Init(storedType.Root(), byteStart, byteSize, flags, label);
    cache.InitRead(source, byteStart, byteSize);
    cache.InitResourceImages(resourceImages);
    object.VirtualRedirectTransfer(reader);
    return cache.End();
}
