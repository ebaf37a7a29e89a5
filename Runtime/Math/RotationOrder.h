#pragma once

namespace math
{
    // The order in which the three axis rotations of Euler angles act on a vector: the first
    // letter is applied first. The values are stored in files and passed from script code.
    enum RotationOrder
    {
        kRotationOrderXYZ = 0,
        kRotationOrderXZY = 1,
        kRotationOrderYZX = 2,
        kRotationOrderYXZ = 3,
        kRotationOrderZXY = 4,
        kRotationOrderZYX = 5,
        kRotationOrderCount = 6,
        kRotationOrderDefault = kRotationOrderZXY
    };

    inline bool IsValidRotationOrder(int order) { return order >= 0 && order < kRotationOrderCount; }
}
