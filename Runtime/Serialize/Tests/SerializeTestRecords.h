/*
 * Two sample records that carry their own test values, comparison and field walk. Sample() fills a
 * record, and the Transfer template hands each field to whichever transfer object it is given, so
 * writing, reading and type tree building share one field order. A test can write a sample, read
 * the bytes into a default record and compare the two with operator==.
 */
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Containers/DerudString.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace sertest
{
// One field of every basic type, in the order of the size table.
struct BasicRecord
{
    bool b = false;
    char c = 0;
    int8_t s8 = 0;
    uint8_t u8 = 0;
    int16_t s16 = 0;
    uint16_t u16 = 0;
    int i = 0;
    unsigned int u = 0;
    float f = 0;
    int64_t s64 = 0;
    uint64_t u64 = 0;
    double d = 0;

    // Each value differs from the field's default, so a field that a read leaves untouched makes
    // the comparison fail.
    static BasicRecord Sample()
    {
        BasicRecord r;
        r.b = true;
        r.c = 'A';
        r.s8 = -2;
        // Above 127, so reading it as signed would give -56.
        r.u8 = 200;
        r.s16 = -300;
        r.u16 = 0xBEEF;
        r.i = -123456789;
        r.u = 0xDEADBEEFu;
        r.f = 1.5f;
        r.s64 = -2;
        // All eight bytes differ, so any mistake in byte order changes the value.
        r.u64 = 0x0123456789ABCDEFull;
        r.d = -2.5;
        return r;
    }

    bool operator==(const BasicRecord&) const = default;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(b, "b");
        transfer.Transfer(c, "c");
        transfer.Transfer(s8, "s8");
        transfer.Transfer(u8, "u8");
        transfer.Transfer(s16, "s16");
        transfer.Transfer(u16, "u16");
        transfer.Transfer(i, "i");
        transfer.Transfer(u, "u");
        transfer.Transfer(f, "f");
        transfer.Transfer(s64, "s64");
        transfer.Transfer(u64, "u64");
        transfer.Transfer(d, "d");
    }
};

// A record with strings, containers and alignment, used by round trips and the corruption test.
struct MixedRecord
{
    DerudStr name;
    uint8_t flag = 0;
    int count = 0;
    std::vector<int16_t> shorts;
    dynamic_array<float> floats;
    std::vector<DerudStr> names;
    std::map<int, DerudStr> table;
    std::set<unsigned int> ids;
    std::vector<std::pair<int, double>> pairs;
    double last = 0;

    static MixedRecord Sample()
    {
        MixedRecord r;
        r.name = "mixed";
        r.flag = 7;
        r.count = 3;
        r.shorts = {1, -2, 3};
        r.floats.push_back(0.25f);
        r.floats.push_back(-8.0f);
        r.names = {"a", "", "three"};
        // The map iterates by key, so -5 comes before 1 whatever the order here.
        r.table = {{1, "one"}, {-5, "minus five"}};
        r.ids = {9, 4, 1000};
        r.pairs = {{1, 0.5}, {2, -0.5}};
        r.last = 3.25;
        return r;
    }

    // Floating-point members are compared exactly; the sample values are all exact in binary. A
    // new field must be added here too, or its loss goes unnoticed.
    bool operator==(const MixedRecord& o) const
    {
        return name == o.name && flag == o.flag && count == o.count && shorts == o.shorts && floats == o.floats &&
               names == o.names && table == o.table && ids == o.ids && pairs == o.pairs && last == o.last;
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(flag, "flag", kAlignBytesFlag);
        transfer.Transfer(count, "count");
        transfer.Transfer(shorts, "shorts");
        // The three sample shorts take 6 bytes, which would leave the floats off a 4-byte boundary
        // without this step.
        transfer.Align();
        transfer.Transfer(floats, "floats");
        transfer.Transfer(names, "names");
        transfer.Transfer(table, "table");
        transfer.Transfer(ids, "ids");
        transfer.Transfer(pairs, "pairs");
        transfer.Transfer(last, "last");
    }
};
}
