#pragma once
// Height fields: a grid of 16-bit samples that a shape stands on the ground with. Made by the
// physics object from a description; reference counted like the collision meshes (the creator's
// reference, release() drops it, and one per shape using it).
//
// Sample (row, column) lies at (row × rowScale, height × heightScale, column × columnScale) in the
// shape's frame: rows run along x, columns along z, the origin at sample (0, 0). Each cell is two
// triangles split along the diagonal from (row, column) to (row + 1, column + 1); their upper side
// is the surface. The material bytes are stored and answered back: this layer gives the whole
// field the shape's first material, and draws no holes.

#include "External/PhysicsSDK/MathTypes.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace PhysicsSDK {

struct HeightFieldSample
{
    int16_t height = 0;
    uint8_t materialIndex0 = 0;   // the top bit is the tessellation flag
    uint8_t materialIndex1 = 0;
};
static_assert(sizeof(HeightFieldSample) == 4, "height-field samples are 4 bytes");

namespace HeightFieldFormat {
enum Enum : int
{
    eS16_TM = 1,   // HeightFieldSample
};
}

namespace HeightFieldFlag {
enum Enum : uint16_t
{
    eNO_BOUNDARY_EDGES = 1 << 0,
};
}

struct StridedData
{
    const void* data = nullptr;
    uint32_t stride = 0;
};

struct HeightFieldDesc
{
    uint32_t nbRows = 0;
    uint32_t nbColumns = 0;
    HeightFieldFormat::Enum format = HeightFieldFormat::eS16_TM;
    StridedData samples;   // row-major: sample (row, column) at index row × nbColumns + column
    float thickness = -1.0f;
    float convexEdgeThreshold = 0.0f;
    uint16_t flags = 0;

    // At least 2 × 2 samples (at most 2^15 + 1 a side), the one format, samples given with a stride of
    // at least 4 bytes, finite thickness and threshold.
    bool isValid() const;
};

class HeightField
{
public:
    uint32_t getNbRows() const { return mRows; }
    uint32_t getNbColumns() const { return mColumns; }
    HeightFieldSample getSample(uint32_t row, uint32_t column) const { return mSamples[size_t(row) * mColumns + column]; }
    // The raw 16-bit height of a sample; rows and columns are clamped into the grid.
    float getHeight(int row, int column) const;
    float getThickness() const { return mThickness; }
    float getConvexEdgeThreshold() const { return mConvexEdgeThreshold; }
    uint16_t getFlags() const { return mFlags; }
    // The lowest and highest raw height the field has held: a modification grows them and, unless
    // asked to shrink, never narrows them.
    int16_t getMinHeight() const { return mMinHeight; }
    int16_t getMaxHeight() const { return mMaxHeight; }

    // Writes the description's samples over the rectangle from (startRow, startColumn); the part
    // outside the grid is left out. False, reported, for an invalid description (a sub-field may
    // be a single row or column) or a start outside the grid.
    bool modifySamples(int32_t startColumn, int32_t startRow, const HeightFieldDesc& subfield, bool shrinkBounds = false);

    uint32_t getReferenceCount() const { return mReferences.load(); }
    void acquireReference() { ++mReferences; }
    void releaseReference();
    void release() { releaseReference(); }

    // ---- layer internals ----
    // Null, reported, for an invalid description.
    static HeightField* create(const HeightFieldDesc& desc);
    // The heights column by column (index column × rows + row), the order Bullet's height-field
    // shape reads with its x along the rows; Bullet reads them in place, so edits reach every shape.
    const int16_t* bulletHeights() const { return mBulletHeights.data(); }

private:
    HeightField(const HeightFieldDesc& desc);
    ~HeightField() = default;
    void recomputeBounds();

    uint32_t mRows;
    uint32_t mColumns;
    std::vector<HeightFieldSample> mSamples;
    std::vector<int16_t> mBulletHeights;
    float mThickness;
    float mConvexEdgeThreshold;
    uint16_t mFlags;
    int16_t mMinHeight = 0;
    int16_t mMaxHeight = 0;
    std::atomic<uint32_t> mReferences{1};
};

} // namespace PhysicsSDK
