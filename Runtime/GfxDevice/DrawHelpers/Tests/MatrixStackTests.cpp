/*
 * Checks the limits of the matrix stack by numbering each pushed matrix in one element and
 * counting the logged errors.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/DrawHelpers/MatrixStack.h"
#include "Runtime/Logging/ScopedLogCapture.h"

TEST(MatrixStack, FifteenPushesFitAndPopsStopAtTheBottom)
{
    ScopedLogCapture log;
    MatrixStack stack;
    Matrix4x4f m = Matrix4x4f::identity;
    for (int i = 0; i < 15; ++i)
    {
        m.m_Data[12] = float(i);
        stack.Push(m);
    }
    EXPECT_EQ(0, log.Count("Matrix stack full depth reached"));
    // The sixteenth push is refused and leaves the stack as it was.
    stack.Push(m);
    EXPECT_EQ(1, log.Count("Matrix stack full depth reached"));
    stack.Pop();
    EXPECT_EQ(14.0f, stack.GetMatrix().m_Data[12]) << "a pop uncovers what the last push saved";
    // Fourteen more pops bring the depth from 15 to 1, uncovering the first matrix pushed,
    // numbered 0.
    for (int i = 0; i < 14; ++i)
        stack.Pop();
    EXPECT_EQ(0.0f, stack.GetMatrix().m_Data[12]);
    EXPECT_EQ(0, log.Count("Matrix stack empty"));
    stack.Pop();
    EXPECT_EQ(1, log.Count("Matrix stack empty"));
    EXPECT_EQ(0.0f, stack.GetMatrix().m_Data[12]) << "the last saved matrix stays";
    EXPECT_EQ(1, stack.GetDepth());
}
