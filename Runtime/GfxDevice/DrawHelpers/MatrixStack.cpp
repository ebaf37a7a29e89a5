#include "Runtime/GfxDevice/DrawHelpers/MatrixStack.h"

#include "Runtime/Logging/LogAssert.h"

void MatrixStack::Reset()
{
    m_Depth = 1;
    m_Matrices[0] = Matrix4x4f::identity;
}

// Push stores the matrix in the top slot and moves up; Pop moves down again, so after a Pop
// GetMatrix answers what the matching Push saved.
void MatrixStack::Push(const Matrix4x4f& matrix)
{
    if (m_Depth >= kSlots)
    {
        ErrorString("Matrix stack full depth reached");
        return;
    }
    m_Matrices[m_Depth - 1] = matrix;
    ++m_Depth;
}

void MatrixStack::Pop()
{
    if (m_Depth <= 1)
    {
        ErrorString("Matrix stack empty");
        return;
    }
    --m_Depth;
}

MatrixStack& GetWorldMatrixStack()
{
    static MatrixStack stack;
    return stack;
}

MatrixStack& GetViewMatrixStack()
{
    static MatrixStack stack;
    return stack;
}

MatrixStack& GetProjectionMatrixStack()
{
    static MatrixStack stack;
    return stack;
}
