/*
 * Reserves the bucket's room in both arrays at construction: bucket 2 gets 16 entries each.
 */
#include "Runtime/Director/Core/ConnectionList.h"

ConnectionList::ConnectionList(int bucketNumber)
    : inputs(kMemDirector), outputs(kMemDirector), bucket(bucketNumber)
{
    inputs.reserve(CapacityOfBucket(bucketNumber));
    outputs.reserve(CapacityOfBucket(bucketNumber));
}
