// Configure-time check: the btScalar width our headers see equals the one the library was built
// with. btBoxShape's constructor and getAabb are compiled into the library; a width mismatch makes
// the bounds it writes into our vectors differ from the half extents we passed.
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <cstdio>

int main()
{
    btBoxShape box(btVector3(1, 2, 3));
    btTransform identity;
    identity.setIdentity();
    btVector3 lo, hi;
    box.getAabb(identity, lo, hi);
    const btVector3 expected(1, 2, 3);
    for (int i = 0; i < 3; ++i)
    {
        // getAabb may add the contact margin on top of the half extents.
        if (!(std::fabs(double(hi[i] - expected[i])) < 0.1 && std::fabs(double(lo[i] + expected[i])) < 0.1))
        {
            std::printf("sizeof(btScalar) = %u; the library answered bounds (%g %g %g)\n",
                        unsigned(sizeof(btScalar)), double(hi[0]), double(hi[1]), double(hi[2]));
            return 1;
        }
    }
    return 0;
}
