// Sprung masses: the masses m_i on the wheels must add up to the body's mass and balance about
// its centre of mass in the ground plane,
//     sum m_i = M,   sum m_i (a_i - c_a) = 0,   sum m_i (b_i - c_b) = 0,
// for the two axes a, b across gravity. That is three equations for n unknowns: for n > 3 many
// answers, for n < 3 or points on a line usually none. The answer taken is the smallest one of
// least squares, m = A^T (A A^T)^-1 y, with a tiny ridge on A A^T so that the rank-deficient
// cases (one or two points, points on a line) stay solvable; in double precision.

#include "External/PhysicsSDK/Foundation.h"
#include "External/PhysicsSDK/Vehicle.h"

#include <cmath>
#include <vector>

namespace PhysicsSDK {

namespace {

// Solves the symmetric 3x3 system M x = y by Gaussian elimination with partial pivoting; false
// when it is singular.
bool Solve3(double m[3][3], double y[3], double x[3])
{
    int order[3] = {0, 1, 2};
    for (int col = 0; col < 3; ++col)
    {
        int pivot = col;
        for (int r = col + 1; r < 3; ++r)
            if (std::fabs(m[order[r]][col]) > std::fabs(m[order[pivot]][col]))
                pivot = r;
        std::swap(order[col], order[pivot]);
        const double p = m[order[col]][col];
        if (p == 0)
            return false;
        for (int r = col + 1; r < 3; ++r)
        {
            const double f = m[order[r]][col] / p;
            for (int c = col; c < 3; ++c)
                m[order[r]][c] -= f * m[order[col]][c];
            y[order[r]] -= f * y[order[col]];
        }
    }
    for (int col = 2; col >= 0; --col)
    {
        double s = y[order[col]];
        for (int c = col + 1; c < 3; ++c)
            s -= m[order[col]][c] * x[c];
        x[col] = s / m[order[col]][col];
    }
    return true;
}

} // namespace

void VehicleComputeSprungMasses(uint32_t n, const Vec3* points, const Vec3& centreOfMass, float totalMass,
                                uint32_t gravityDirection, float* masses)
{
    if (n == 0 || !points || !masses || gravityDirection > 2)
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "VehicleComputeSprungMasses: invalid arguments");
        return;
    }
    if (n == 1)
    {
        masses[0] = totalMass;
        return;
    }
    const int a = gravityDirection == 0 ? 1 : 0;
    const int b = gravityDirection == 2 ? 1 : 2;
    // Rows of A: ones, offsets along a, offsets along b.
    std::vector<double> rows[3] = {std::vector<double>(n, 1.0), std::vector<double>(n), std::vector<double>(n)};
    for (uint32_t i = 0; i < n; ++i)
    {
        rows[1][i] = double(points[i][a]) - double(centreOfMass[a]);
        rows[2][i] = double(points[i][b]) - double(centreOfMass[b]);
    }
    double normal[3][3];
    double trace = 0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
            double s = 0;
            for (uint32_t i = 0; i < n; ++i)
                s += rows[r][i] * rows[c][i];
            normal[r][c] = s;
            if (r == c)
                trace += s;
        }
    const double ridge = trace * 1e-8 + 1e-30;
    for (int r = 0; r < 3; ++r)
        normal[r][r] += ridge;
    double y[3] = {double(totalMass), 0, 0};
    double x[3] = {0, 0, 0};
    if (!Solve3(normal, y, x))
    {
        for (uint32_t i = 0; i < n; ++i)
            masses[i] = totalMass / float(n);
        return;
    }
    for (uint32_t i = 0; i < n; ++i)
        masses[i] = float(rows[0][i] * x[0] + rows[1][i] * x[1] + rows[2][i] * x[2]);
}

} // namespace PhysicsSDK
