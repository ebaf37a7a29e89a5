/*
 * Exercises the table format and the request messages by writing them to a bit stream and reading
 * them back. A sample table goes through whole and then cut at each shorter byte length, hand-made
 * byte sequences claim sizes or types the reader must refuse, and update, query and removal
 * requests are compared with what was written.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "External/PeerNetwork/LightweightDatabase.h"

using namespace PeerNetwork;

namespace
{
// Three rows, numbered 100 to 102, whose contents differ so that swapped rows or cells show up.
// The second row leaves its name cell unset to cover an empty cell, and the binary cells grow from
// 16 to 48 bytes.
Table Sample()
{
    Table table;
    table.columns = {{"Port", ColumnType::Numeric}, {"Game name", ColumnType::String}, {"IP address", ColumnType::Binary}};
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        TableRow row;
        row.rowId = 100 + i;
        row.cells.resize(3);
        row.cells[0].SetNumber(4000 + i);
        if (i != 1)
            row.cells[1].SetBytes("castle", 6);
        const std::vector<std::uint8_t> ip(16 * (i + 1), static_cast<std::uint8_t>('1' + i));
        row.cells[2].SetBytes(ip.data(), ip.size());
        table.rows.push_back(row);
    }
    return table;
}
} // namespace

TEST(LightweightDatabase, ATableRoundTripsAndEveryCutOfItIsRefused)
{
    const Table table = Sample();
    BitStream out;
    SerializeTable(table, out);
    BitStream in(out.GetData(), out.GetNumberOfBytesUsed());
    Table read;
    ASSERT_TRUE(DeserializeTable(in, read));
    ASSERT_EQ(read.rows.size(), 3u);
    EXPECT_EQ(read.columns[1].name, "Game name");
    EXPECT_EQ(read.rows[2].rowId, 102u);
    EXPECT_EQ(read.rows[1].cells[0].number, 4001);
    EXPECT_TRUE(read.rows[1].cells[1].isEmpty);
    EXPECT_EQ(read.rows[2].cells[1].Text(), "castle");
    EXPECT_EQ(read.rows[2].cells[2].bytes.size(), 48u);

    // Bits run out partway through every field in turn: each cut fails and leaves no table.
    for (std::size_t bytes = 0; bytes < out.GetNumberOfBytesUsed(); ++bytes)
    {
        BitStream cut(out.GetData(), bytes);
        Table partial;
        // Starts with a stale row, so the check below also proves that a failed read clears what
        // the table held before.
        partial.rows.resize(1);
        EXPECT_FALSE(DeserializeTable(cut, partial)) << bytes;
        EXPECT_TRUE(partial.rows.empty() && partial.columns.empty()) << bytes;
    }
}

TEST(LightweightDatabase, CountsAndLengthsBeyondTheBytesLeftAreRefused)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // Multi-byte counts have their high byte first. The over-64 name is followed by all 65 of its
    // bytes and 5 more for the type and row count, so the length limit must refuse it, not a
    // shortage of data. The bad column type likewise has a complete row count of zero after it.
    const Case cases[] = {
        {"column count", {0xFF, 0xFF, 1, 'a', 0}},
        {"column name", {0, 1, 200, 'a', 0}},
        {"column name over 64", [] {
             std::vector<std::uint8_t> b = {0, 1, 65};
             b.resize(b.size() + 65 + 1 + 4, 'n');
             return b;
         }()},
        {"column type", {0, 1, 1, 'a', 3, 0, 0, 0, 0}},
        {"row count", {0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        // One string column, one row, a cell claiming 2^32-1 bytes.
        {"cell length", {0, 1, 1, 's', 1, 0, 0, 0, 1, 0, 0, 0, 9, 0xFF, 0xFF, 0xFF, 0xFF, 0x80}},
    };
    for (const Case& c : cases)
    {
        BitStream in(c.bytes.data(), c.bytes.size());
        Table table;
        EXPECT_FALSE(DeserializeTable(in, table)) << c.name;
        EXPECT_TRUE(table.rows.empty()) << c.name;
    }
}

TEST(LightweightDatabase, RequestsReadBackAsWritten)
{
    const ProtocolVersion version = {2, 0, 0};
    std::vector<CellUpdate> cells(2);
    // The column type stays at its default here, and the number must still come back.
    cells[0].columnName = "Port";
    cells[0].cell.SetNumber(25000);
    cells[1].columnName = "Comment";
    cells[1].columnType = ColumnType::String;
    cells[1].cell.SetBytes("hi", 2);
    BitStream update;
    WriteUpdateRow(update, version, "derud", 1, true, 42, cells);
    // Mode, row id and its flag are set to values other than zero, so a field the reader skipped
    // is likely to show.
    DatabaseRequest request;
    ASSERT_TRUE(ReadUpdateRow(update, request));
    EXPECT_EQ(request.table, "derud");
    EXPECT_EQ(request.mode, 1);
    EXPECT_TRUE(request.hasRowId);
    EXPECT_EQ(request.rowId, 42u);
    ASSERT_EQ(request.cells.size(), 2u);
    EXPECT_EQ(request.cells[1].cell.Text(), "hi");
    EXPECT_EQ(request.cells[0].cell.number, 25000);

    BitStream query, removal;
    WriteQuery(query, version, "derud");
    WriteRemoveRow(removal, "derud", 42);
    // Separate requests, so nothing read from the query can stand in for a field missing from the
    // removal.
    DatabaseRequest q, r;
    EXPECT_TRUE(ReadQuery(query, q));
    EXPECT_EQ(q.version[0], 2);
    EXPECT_TRUE(ReadRemoveRow(removal, r));
    EXPECT_EQ(r.rowId, 42u);
}
