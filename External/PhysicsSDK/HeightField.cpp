/*
 * Builds, edits and reads a grid of height samples that is held twice: row by row for the layer's
 * own lookups and column by column for Bullet. Creation and modification check the description
 * first, then write both copies together and bring the height bounds up to date. The grid's size
 * is fixed at construction, so edits never reallocate the array Bullet reads in place. Lifetime
 * follows a reference count that starts at one.
 */
#include "External/PhysicsSDK/HeightField.h"

#include "External/PhysicsSDK/Foundation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace PhysicsSDK {

namespace {
// The largest terrain grid: (16 << 11) + 1 samples a side.
constexpr uint32_t kMaxSide = (1u << 15) + 1;

// Shared by whole fields, which need 2 samples a side to form a cell, and by sub-fields, which may
// be 1 wide. The stride may exceed the sample size, so samples can sit inside larger records.
bool ValidShape(const HeightFieldDesc& d, uint32_t minSide)
{
    return d.nbRows >= minSide && d.nbColumns >= minSide && d.nbRows <= kMaxSide && d.nbColumns <= kMaxSide
           && d.format == HeightFieldFormat::eS16_TM && d.samples.data != nullptr
           && d.samples.stride >= sizeof(HeightFieldSample) && std::isfinite(d.thickness)
           && std::isfinite(d.convexEdgeThreshold);
}

HeightFieldSample ReadSample(const HeightFieldDesc& d, size_t index)
{
    HeightFieldSample s;
    // Copying bytes puts no alignment demand on the caller's data or stride.
    std::memcpy(&s, static_cast<const uint8_t*>(d.samples.data) + index * d.samples.stride, sizeof s);
    return s;
}
} // namespace

bool HeightFieldDesc::isValid() const
{
    return ValidShape(*this, 2);
}

HeightField* HeightField::create(const HeightFieldDesc& desc)
{
    if (!desc.isValid())
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "Physics::createHeightField: invalid height-field description.");
        return nullptr;
    }
    return new HeightField(desc);
}

HeightField::HeightField(const HeightFieldDesc& desc)
    : mRows(desc.nbRows), mColumns(desc.nbColumns), mThickness(desc.thickness),
      mConvexEdgeThreshold(desc.convexEdgeThreshold), mFlags(desc.flags)
{
    const size_t count = size_t(mRows) * mColumns;
    mSamples.resize(count);
    mBulletHeights.resize(count);
    for (uint32_t r = 0; r < mRows; ++r)
        for (uint32_t c = 0; c < mColumns; ++c)
        {
            const HeightFieldSample s = ReadSample(desc, size_t(r) * mColumns + c);
            mSamples[size_t(r) * mColumns + c] = s;
            // The transposed copy: in a grid of 3 rows and 4 columns, sample (1, 2) is at 1 * 4 +
            // 2 = 6 in mSamples and at 2 * 3 + 1 = 7 here.
            mBulletHeights[size_t(c) * mRows + r] = s.height;
        }
    recomputeBounds();
}

void HeightField::recomputeBounds()
{
    // The results are dereferenced, so the array must not be empty; the 2 by 2 minimum checked in
    // create ensures that.
    const auto [lo, hi] = std::minmax_element(mBulletHeights.begin(), mBulletHeights.end());
    mMinHeight = *lo;
    mMaxHeight = *hi;
}

float HeightField::getHeight(int row, int column) const
{
    const uint32_t r = uint32_t(std::clamp(row, 0, int(mRows) - 1));
    const uint32_t c = uint32_t(std::clamp(column, 0, int(mColumns) - 1));
    return float(mSamples[size_t(r) * mColumns + c].height);
}

bool HeightField::modifySamples(int32_t startColumn, int32_t startRow, const HeightFieldDesc& subfield, bool shrinkBounds)
{
    if (!ValidShape(subfield, 1) || startColumn < 0 || startRow < 0 || uint32_t(startColumn) >= mColumns
        || uint32_t(startRow) >= mRows)
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "HeightField::modifySamples: invalid sub-field or start.");
        return false;
    }
    // Clips the rectangle to the grid: a start at row 3 of 5 with 4 rows given writes 2. The start
    // was checked above, so the subtraction cannot wrap.
    const uint32_t rows = std::min(subfield.nbRows, mRows - uint32_t(startRow));
    const uint32_t columns = std::min(subfield.nbColumns, mColumns - uint32_t(startColumn));
    int16_t lo = mMinHeight, hi = mMaxHeight;
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < columns; ++c)
        {
            // Steps by the sub-field's full width, not the clipped one, or later rows would be
            // read from the wrong place.
            const HeightFieldSample s = ReadSample(subfield, size_t(r) * subfield.nbColumns + c);
            const uint32_t row = uint32_t(startRow) + r, column = uint32_t(startColumn) + c;
            // Both copies must change together, or queries and Bullet would see different ground.
            mSamples[size_t(row) * mColumns + column] = s;
            mBulletHeights[size_t(column) * mRows + row] = s.height;
            lo = std::min(lo, s.height);
            hi = std::max(hi, s.height);
        }
    // Overwriting an old extreme can only be noticed by scanning the whole grid, so narrowing is
    // done on request; otherwise the bounds only widen to take in the new samples.
    if (shrinkBounds)
        recomputeBounds();
    else
    {
        mMinHeight = lo;
        mMaxHeight = hi;
    }
    return true;
}

void HeightField::releaseReference()
{
    // The count is atomic, so just one caller sees it reach zero. The object may be gone after
    // this call, and a caller must not use it again without holding another reference.
    if (--mReferences == 0)
        delete this;
}

} // namespace PhysicsSDK
