#pragma once

#include "Runtime/Math/Matrix4x4.h"

// A bounded stack of matrices whose bottom slot is the identity: GetMatrix reads the top. Push
// saves a matrix while fewer than 15 are held ("Matrix stack full depth reached" otherwise);
// Pop drops the top unless only the bottom is left ("Matrix stack empty"), so unbalanced pops
// never underflow. Main thread.
class MatrixStack
{
public:
    static constexpr int kSlots = 16;

    MatrixStack() { Reset(); }

    void Reset();
    void Push(const Matrix4x4f& matrix);
    void Pop();
    const Matrix4x4f& GetMatrix() const { return m_Matrices[m_Depth - 1]; }
    int GetDepth() const { return m_Depth; }

private:
    Matrix4x4f m_Matrices[kSlots];
    int m_Depth = 1;
};

// The script-side push and pop (GL.PushMatrix, GL.PopMatrix) use these three; they start reset.
MatrixStack& GetWorldMatrixStack();
MatrixStack& GetViewMatrixStack();
MatrixStack& GetProjectionMatrixStack();
