#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <iterator>

#include "Runtime/Jobs/BlockRange.h"
#include "Runtime/Jobs/JobSystem.h"

// The engine's multi-threaded in-place sort. The caller owns a job header, sets its parallel
// depth (SortParallelDepth for the render passes), calls SortMTInternal, which splits the array
// on the calling thread into at most 2^depth pieces around median-of-three pivots and schedules
// one job per piece, and then schedules CleanupJob after them; the clean-up job's fence tells
// when the array is sorted. Each piece is sorted by quick sort that falls back to heap sort when
// its partitions degrade (so no input is quadratic), and small ranges by insertion sort.
//
// Not stable. The array, the comparison and the header must stay alive and untouched until the
// clean-up fence completes. Scheduling is main thread (or any thread that may schedule jobs).
namespace qsort_internal
{
// Ranges below this are sorted by insertion.
constexpr ptrdiff_t kInsertionSortLimit = 16;
// 2^4: the deepest split of SortParallelDepth.
constexpr int kMaxParallelDepth = 4;
constexpr int kMaxPieces = 1 << kMaxParallelDepth;

// clamp(floor(log2(n)) - 5, 0, 4): arrays below 64 elements are sorted by one job.
inline int SortParallelDepth(size_t count)
{
    const int log2 = count == 0 ? 0 : (int)std::bit_width(count) - 1;
    return std::clamp(log2 - 5, 0, kMaxParallelDepth);
}

template<class T, class Compare>
void InsertionSort(T* first, T* last, Compare& comp)
{
    for (T* i = first + 1; i < last; ++i)
    {
        T value = std::move(*i);
        T* j = i;
        for (; j > first && comp(value, *(j - 1)); --j)
            *j = std::move(*(j - 1));
        *j = std::move(value);
    }
}

// Puts the median of first, middle and last - 1 at first - its value is the pivot.
template<class T, class Compare>
void MedianOfThreeToFront(T* first, T* last, Compare& comp)
{
    T* mid = first + (last - first) / 2;
    T* back = last - 1;
    if (comp(*mid, *first))
        std::iter_swap(mid, first);
    if (comp(*back, *mid))
    {
        std::iter_swap(back, mid);
        if (comp(*mid, *first))
            std::iter_swap(mid, first);
    }
    std::iter_swap(first, mid);
}

// Hoare partition around the pivot at first; returns the split: [first, split) <= pivot <=
// [split, last), both halves non-empty for ranges of three or more.
template<class T, class Compare>
T* Partition(T* first, T* last, Compare& comp)
{
    MedianOfThreeToFront(first, last, comp);
    T* left = first;
    T* right = last;
    for (;;)
    {
        do
            ++left;
        while (left < last && comp(*left, *first));
        do
            --right;
        while (comp(*first, *right));
        if (left >= right)
            break;
        std::iter_swap(left, right);
    }
    std::iter_swap(first, right);
    return right;
}

template<class T, class Compare>
void HeapSort(T* first, T* last, Compare& comp)
{
    std::make_heap(first, last, comp);
    std::sort_heap(first, last, comp);
}

// Quick sort with a budget of 2 log2(n) partition levels; past it the range is heap-sorted.
template<class T, class Compare>
void IntroSort(T* first, T* last, Compare& comp, int budget)
{
    while (last - first > kInsertionSortLimit)
    {
        if (budget-- <= 0)
        {
            HeapSort(first, last, comp);
            return;
        }
        T* split = Partition(first, last, comp);
        // The smaller side by recursion keeps the stack logarithmic.
        if (split - first < last - split)
        {
            IntroSort(first, split, comp, budget);
            first = split + 1;
        }
        else
        {
            IntroSort(split + 1, last, comp, budget);
            last = split;
        }
    }
    InsertionSort(first, last, comp);
}

template<class T, class Compare>
void SortRange(T* first, T* last, Compare& comp)
{
    if (last - first < 2)
        return;
    IntroSort(first, last, comp, 2 * ((int)std::bit_width((size_t)(last - first)) - 1));
}

// The caller's job header: parallel depth in, pieces and the sort fence filled by SortMTInternal.
template<class T, class Compare>
struct QSortMTHeader
{
    Compare comp;
    int parallelDepth = 0;
    int pieceCount = 0;
    T* pieces[kMaxPieces][2] = {};
    JobFence sortFence;

    explicit QSortMTHeader(Compare c) : comp(c) {}
};

template<class T, class Compare>
void SortPieceJob(void* userData, unsigned index)
{
    QSortMTHeader<T, Compare>& header = *static_cast<QSortMTHeader<T, Compare>*>(userData);
    SortRange(header.pieces[index][0], header.pieces[index][1], header.comp);
}

// Splits [first, last) (count elements) into pieces, depth levels deep, and schedules their sort.
template<class T, class Compare>
void SortMTInternal(QSortMTHeader<T, Compare>& header, T* first, T* last, int count)
{
    (void)count;
    header.pieceCount = 1;
    header.pieces[0][0] = first;
    header.pieces[0][1] = last;
    const int depth = std::clamp(header.parallelDepth, 0, kMaxParallelDepth);
    for (int level = 0; level < depth; ++level)
    {
        const int pieces = header.pieceCount;
        for (int p = 0; p < pieces; ++p)
        {
            T* begin = header.pieces[p][0];
            T* end = header.pieces[p][1];
            if (end - begin <= kInsertionSortLimit)
                continue;
            T* split = Partition(begin, end, header.comp);
            // The pivot sits in its final place between the two pieces.
            header.pieces[p][1] = split;
            header.pieces[header.pieceCount][0] = split + 1;
            header.pieces[header.pieceCount][1] = end;
            ++header.pieceCount;
        }
    }
    ScheduleJobForEachInternal(header.sortFence, &SortPieceJob<T, Compare>, &header, header.pieceCount, nullptr);
}

template<class T, class Compare>
void CleanupJob(void* userData)
{
    // Nothing is allocated per sort: the header is the caller's. The job exists so that one
    // fence names the whole sort.
    (void)userData;
}

// The whole road: header, split, the pieces' jobs, the clean-up job after them. `done` tells
// when the array is sorted.
template<class T, class Compare>
void _QSortMT(QSortMTHeader<T, Compare>& header, T* first, T* last, JobFence& done)
{
    SortMTInternal(header, first, last, (int)(last - first));
    ScheduleJobDependsInternal(done, &CleanupJob<T, Compare>, &header, header.sortFence);
}
}
