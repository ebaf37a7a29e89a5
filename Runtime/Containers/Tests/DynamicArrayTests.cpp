/*
 * Exercises a growable array that carries a memory label and can also view memory it does not own.
 * Appending and inserting double the capacity when that suffices, while reserving and copying take
 * the exact size. Many tests check capacities as well as contents, so a change of growth policy
 * shows up here even when the elements stay right. The recurring hazard is reallocation: arguments
 * that refer into the array, external buffers and elements with non-trivial moves must all survive
 * the change of block.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/Containers/DerudString.h"
#include "Runtime/Containers/dynamic_array.h"

namespace
{
// Copies the elements into a vector so that one comparison covers size, values and order, and a
// failure prints both sides. An empty array works too, as its range is empty.
std::vector<int> Contents(const dynamic_array<int>& a)
{
    return std::vector<int>(a.begin(), a.end());
}
}

TEST(DynamicArray, DefaultIsEmptyWithNullDataAndDynamicArrayLabel)
{
    dynamic_array<int> a;
    EXPECT_EQ(nullptr, a.data());
    EXPECT_EQ(0u, a.size());
    EXPECT_EQ(0u, a.capacity());
    // An array without memory counts as owning, so false is reserved for a view of external
    // memory.
    EXPECT_TRUE(a.owns_data());
    EXPECT_EQ(kMemDynamicArray, a.get_label());

    dynamic_array<int> labelled(kMemString);
    EXPECT_EQ(kMemString, labelled.get_label());
}

// The ninth element shows the last step: with 8 slots full, the capacity becomes 16. Growth
// happens at the 1st, 2nd, 3rd, 5th and 9th append.
TEST(DynamicArray, PushBackDoublesCapacityFromOne)
{
    dynamic_array<int> a;
    std::vector<size_t> capacities;
    for (int i = 0; i < 9; ++i)
    {
        a.push_back(i);
        capacities.push_back(a.capacity());
    }
    EXPECT_EQ((std::vector<size_t>{1, 2, 4, 4, 8, 8, 8, 8, 16}), capacities);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}), Contents(a));
}

// The argument refers into the block that growth replaces, so its value must be taken before the
// old block is given up.
TEST(DynamicArray, PushBackOfOwnElementSurvivesGrowth)
{
    dynamic_array<int> a;
    a.push_back(42);
    a.push_back(a[0]); // capacity 1 -> 2 reallocates under the reference
    a.push_back(a[1]); // 2 -> 4
    EXPECT_EQ((std::vector<int>{42, 42, 42}), Contents(a));
}

// The new element must run its default member initialisers, not come back as raw or zeroed memory.
// The returned reference points at the stored element and stays good until the array reallocates
// or the element goes.
TEST(DynamicArray, PushBackConstructReturnsNewDefaultElement)
{
    struct Pair
    {
        int a = 7;
        int b = 9;
    };
    dynamic_array<Pair> a;
    Pair& p = a.push_back_construct();
    EXPECT_EQ(&a.back(), &p);
    EXPECT_EQ(7, p.a);
    EXPECT_EQ(9, p.b);
}

TEST(DynamicArray, CopyKeepsLabelUnlessGivenAndCopiesElements)
{
    dynamic_array<int> a(kMemString);
    a.push_back(1);
    a.push_back(2);
    a.push_back(3);

    dynamic_array<int> same(a);
    EXPECT_EQ(kMemString, same.get_label());
    EXPECT_TRUE(same.equals(a));
    EXPECT_NE(a.data(), same.data());
    // The source grew to capacity 4 through three appends; the copy allocates for its 3 elements
    // and does not inherit the spare slot.
    EXPECT_EQ(3u, same.capacity());

    // An explicit label overrides the source's one, while the elements are copied as before.
    dynamic_array<int> other(a, kMemFile);
    EXPECT_EQ(kMemFile, other.get_label());
    EXPECT_TRUE(other.equals(a));
}

TEST(DynamicArray, CountValueConstructor)
{
    dynamic_array<int> a(4, 5, kMemFile);
    EXPECT_EQ((std::vector<int>{5, 5, 5, 5}), Contents(a));
    EXPECT_EQ(kMemFile, a.get_label());
}

// Braces around a lone label would make it the one element of an arithmetic array; the
// compiler must refuse that spelling, while element lists and the label in parentheses stay.
static_assert(!std::is_constructible_v<dynamic_array<float>, std::initializer_list<MemLabelIdentifier>>);
static_assert(!std::is_constructible_v<dynamic_array<int>, std::initializer_list<MemLabelIdentifier>>);
// Refusing the braces must not take away the ordinary label constructor, nor, in the next check,
// lists of real elements.
static_assert(std::is_constructible_v<dynamic_array<float>, MemLabelIdentifier>);
static_assert(std::is_constructible_v<dynamic_array<std::string>, std::initializer_list<std::string>>);

TEST(DynamicArray, ListAndLabelConstructors)
{
    dynamic_array<float> labelled(kMemFile);
    EXPECT_TRUE(labelled.empty());
    EXPECT_EQ(kMemFile, labelled.get_label());

    dynamic_array<int> listed{1, 2, 3};
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Contents(listed));

    // A label does not convert to this struct, so braces around it cannot form an element list and
    // the label constructor is chosen.
    struct Plain { int v; };
    dynamic_array<Plain> braced{kMemFile};
    EXPECT_TRUE(braced.empty());
    EXPECT_EQ(kMemFile, braced.get_label());
}

// Reserve takes the requested number as it is, and a smaller request leaves the capacity alone.
TEST(DynamicArray, ReserveNeverShrinks)
{
    dynamic_array<int> a;
    a.reserve(10);
    EXPECT_EQ(10u, a.capacity());
    a.reserve(3);
    EXPECT_EQ(10u, a.capacity());
}

// With doubling allowed, 4 slots become 8 for a size of 6, but a size of 9 exceeds 8 and is
// allocated exactly. Without doubling, the size of 6 gets 6 slots.
TEST(DynamicArray, ResizeInitializedDoublesOnlyWhenAskedAndEnough)
{
    struct Case
    {
        size_t startCapacity;
        size_t newSize;
        bool doubleOnGrow;
        size_t expectedCapacity;
    };
    const Case cases[] = {
        {4, 6, true, 8},   // doubling suffices
        {4, 6, false, 6},  // exact
        {4, 9, true, 9},   // doubling is not enough: exact
        {4, 8, true, 8},   // n == 2 x capacity: exact (same figure)
        {4, 3, true, 4},   // shrinking the size keeps the memory
    };
    for (const Case& c : cases)
    {
        dynamic_array<int> a;
        a.reserve(c.startCapacity);
        // One element with a different value shows that resizing keeps what was there and fills
        // just the new slots with 7.
        a.push_back(1);
        a.resize_initialized(c.newSize, 7, c.doubleOnGrow);
        EXPECT_EQ(c.expectedCapacity, a.capacity()) << c.newSize << " " << c.doubleOnGrow;
        // Stops before the element checks if the size is wrong, as the indexing below relies on
        // it.
        ASSERT_EQ(c.newSize, a.size());
        EXPECT_EQ(1, a[0]);
        for (size_t i = 1; i < a.size(); ++i)
            EXPECT_EQ(7, a[i]);
    }
}

TEST(DynamicArray, InsertRangeMovesTailAndReturnsFirstInserted)
{
    dynamic_array<int> a{1, 2, 3, 4};
    const int more[] = {10, 11, 12};
    // The position points into the old block, and 7 elements do not fit in 4 slots, so it must be
    // carried over to the new block before the tail 2, 3, 4 moves up by three.
    int* first = a.insert(a.begin() + 1, more, more + 3);
    // Here begin is read after the insertion, so the returned pointer is checked against the new
    // block.
    EXPECT_EQ(a.begin() + 1, first);
    EXPECT_EQ((std::vector<int>{1, 10, 11, 12, 2, 3, 4}), Contents(a));
    // 4 + 3 > 2 x 4 is false: capacity doubles.
    EXPECT_EQ(8u, a.capacity());

    dynamic_array<int> b{1, 2};
    const int many[] = {5, 6, 7, 8, 9};
    b.insert(b.end(), many, many + 5);
    // 2 + 5 > 2 x 2: the new size wins.
    EXPECT_EQ(7u, b.capacity());
    EXPECT_EQ((std::vector<int>{1, 2, 5, 6, 7, 8, 9}), Contents(b));

    dynamic_array<int> c;
    // Inserting into an array that has no memory yet must work with the position its begin gives.
    c.insert(c.begin(), more, more + 3);
    EXPECT_EQ((std::vector<int>{10, 11, 12}), Contents(c));
    c.insert(c.begin(), more, more); // empty range
    EXPECT_EQ(3u, c.size());
}

TEST(DynamicArray, InsertValueAtFrontAndErase)
{
    dynamic_array<int> a{1, 2, 3};
    // This overload takes a count and a value: two elements of 9, not a range.
    a.insert(a.begin(), 2, 9);
    EXPECT_EQ((std::vector<int>{9, 9, 1, 2, 3}), Contents(a));
    // Removes indices 1 and 2, the second 9 and the 1. The result points at the element that moved
    // into the gap, here 2.
    int* next = a.erase(a.begin() + 1, a.begin() + 3);
    EXPECT_EQ(2, *next);
    EXPECT_EQ((std::vector<int>{9, 2, 3}), Contents(a));
    a.erase(a.end() - 1);
    EXPECT_EQ((std::vector<int>{9, 2}), Contents(a));
    // Fills the gap with the last element and moves nothing else, so it is quick but does not keep
    // the order in general.
    a.erase_swap_back(a.begin());
    EXPECT_EQ((std::vector<int>{2}), Contents(a));
}

// Assignment replaces the contents and reuses the memory if it is large enough: capacity 10 stays,
// while capacity 1 grows to exactly 3.
TEST(DynamicArray, AssignReservesOnlyWhenNeeded)
{
    dynamic_array<int> a;
    a.reserve(10);
    const int values[] = {4, 5, 6};
    a.assign(values, values + 3);
    EXPECT_EQ(10u, a.capacity());
    EXPECT_EQ((std::vector<int>{4, 5, 6}), Contents(a));

    dynamic_array<int> b{1};
    b.assign(values, values + 3);
    EXPECT_EQ(3u, b.capacity());
    EXPECT_EQ((std::vector<int>{4, 5, 6}), Contents(b));
}

TEST(DynamicArray, ExternalMemoryIsNeverFreedAndFirstGrowthCopies)
{
    int buffer[4] = {1, 2, 3, 4};
    {
        // The inner scope runs the destructor while the buffer still exists, so a wrong attempt to
        // free stack memory would show up here.
        dynamic_array<int> a;
        a.assign_external(buffer, buffer + 4);
        EXPECT_EQ(buffer, a.data());
        EXPECT_FALSE(a.owns_data());
        EXPECT_EQ(4u, a.size());
        EXPECT_EQ(4u, a.capacity());

        // The external memory is full at 4 of 4, so this append allocates 8 slots, copies the
        // elements and turns the array into an owner.
        a.push_back(5);
        EXPECT_NE(buffer, a.data());
        EXPECT_TRUE(a.owns_data());
        EXPECT_EQ(8u, a.capacity());
        EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5}), Contents(a));
        // Writes after the switch to owned memory; the check below the scope proves that the
        // buffer did not see it.
        a[0] = 100;
    }
    // The external buffer kept its values: the array wrote only to its own copy.
    EXPECT_EQ(1, buffer[0]);

    {
        dynamic_array<int> a;
        a.push_back(9);
        a.assign_external(buffer, 2); // frees the owned memory first
        EXPECT_EQ(2u, a.size());
        a.shrink_to_fit(); // external: no effect
        EXPECT_EQ(buffer, a.data());
        a.clear();         // lets go without freeing (a free of a stack address would abort)
        EXPECT_EQ(nullptr, a.data());
        EXPECT_EQ(0u, a.capacity());
    }
}

TEST(DynamicArray, ReserveOnExternalMemoryMakesItOwned)
{
    int buffer[3] = {7, 8, 9};
    dynamic_array<int> a;
    a.assign_external(buffer, buffer + 3);
    a.reserve(2); // enough capacity already: stays external
    EXPECT_FALSE(a.owns_data());
    // Growing beyond the external capacity copies the 3 elements into owned memory of exactly 5
    // slots.
    a.reserve(5);
    EXPECT_TRUE(a.owns_data());
    EXPECT_EQ(5u, a.capacity());
    EXPECT_EQ((std::vector<int>{7, 8, 9}), std::vector<int>(a.begin(), a.end()));
}

TEST(DynamicArray, ClearAndShrinkToFit)
{
    dynamic_array<int> a{1, 2, 3};
    a.reserve(16);
    a.shrink_to_fit();
    EXPECT_EQ(3u, a.capacity());
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Contents(a));
    // Clear gives the memory back as well as the elements, unlike std::vector, so refilling the
    // array allocates again.
    a.clear();
    EXPECT_EQ(nullptr, a.data());
    EXPECT_EQ(0u, a.size());
    EXPECT_EQ(0u, a.capacity());
}

TEST(DynamicArray, EqualsComparesSizeAndElementsInOrder)
{
    dynamic_array<int> a{1, 2, 3};
    EXPECT_TRUE(a.equals(dynamic_array<int>{1, 2, 3}));
    EXPECT_FALSE(a.equals(dynamic_array<int>{1, 2}));
    EXPECT_FALSE(a.equals(dynamic_array<int>{3, 2, 1}));
    // The labels differ, yet the arrays are equal: the label takes no part in the comparison.
    EXPECT_TRUE(dynamic_array<int>().equals(dynamic_array<int>(kMemFile)));
}

// A move passes on the block without copying, and the label goes along because the memory was
// charged to it. The source is left with null data.
TEST(DynamicArray, MoveTakesMemoryAndLabel)
{
    dynamic_array<int> a(kMemFile);
    a.push_back(3);
    const int* data = a.data();
    dynamic_array<int> b(std::move(a));
    EXPECT_EQ(data, b.data());
    EXPECT_EQ(kMemFile, b.get_label());
    EXPECT_EQ(nullptr, a.data());

    dynamic_array<int> c;
    // The target started with the default label and takes over the source's one.
    c = std::move(b);
    EXPECT_EQ(data, c.data());
    EXPECT_EQ(kMemFile, c.get_label());
}

TEST(DynamicArray, AlignmentIsHonoured)
{
    struct alignas(16) Vec
    {
        float v[4];
    };
    dynamic_array<Vec, 16> a;
    // Five appends go through capacities 1, 2, 4 and 8, so the address checked is that of a
    // reallocated block, not the first one.
    for (int i = 0; i < 5; ++i)
        a.push_back(Vec{{(float)i, 0, 0, 0}});
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(a.data()) % 16);

    dynamic_array<void*> pointers; // Align 4 is raised to the pointer's 8
    pointers.push_back(nullptr);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(pointers.data()) % alignof(void*));
}

// Standard strings keep a pointer to their own inline buffer: relocating them bytewise would
// corrupt them, so growth and inserts must move them properly.
TEST(DynamicArray, NonTrivialElementsSurviveGrowthInsertAndErase)
{
    dynamic_array<DerudStr> a;
    for (int i = 0; i < 20; ++i)
        a.push_back(DerudStr(std::to_string(i).c_str()));
    const DerudStr extra[] = {"x", "a string long enough to live on the heap, not inline"};
    // Twenty appends left 32 slots, so the 22 elements fit and the tail shifts by two within the
    // same block. Source and target overlap, which the move has to handle.
    a.insert(a.begin() + 3, extra, extra + 2);
    a.erase(a.begin());
    ASSERT_EQ(21u, a.size());
    // After the insertion the order is 0, 1, 2, x, the long string, 3 and so on; erasing the front
    // puts "1" first and "x" at index 2.
    EXPECT_EQ("1", a[0]);
    EXPECT_EQ("x", a[2]);
    EXPECT_EQ(extra[1], a[3]);
    EXPECT_EQ("19", a.back());

    dynamic_array<DerudStr> copy(a);
    EXPECT_TRUE(copy.equals(a));
    a.resize_initialized(2);
    EXPECT_EQ(2u, a.size());
    // Moves the two remaining strings into a smaller block, so relocation is tested for shrinking
    // as well as for growth.
    a.shrink_to_fit();
    EXPECT_EQ("2", a[1]);
}
