/*
 * Encodes and decodes the bodies of the table messages on a BitStream. Each reader mirrors its
 * writer field by field, so a change of order or width on one side has to be made on the other.
 * Flags take a single bit and nothing is padded after them, so later fields are often not byte
 * aligned. A failed table read leaves an empty table, while a failed request read can leave the
 * request partly filled.
 */
#include "External/PeerNetwork/LightweightDatabase.h"

#include <cstring>

namespace PeerNetwork
{
namespace
{
// Names: a length byte and the characters. Contents: a 32-bit length and the bytes.
void WriteName(BitStream& out, const std::string& name)
{
    // The length has to fit its one byte, so a longer name is cut to 255 characters.
    const std::size_t size = name.size() < 255 ? name.size() : 255;
    out.Write(static_cast<std::uint8_t>(size));
    out.WriteBytes(name.data(), size);
}

bool ReadName(BitStream& in, std::string& name, std::size_t limit)
{
    std::uint8_t size = 0;
    // The limit is the caller's: 255 for tables and passwords, kMaxColumnName for columns. The
    // comparison with the unread bytes comes before the resize, so a short message allocates
    // nothing.
    if (!in.Read(size) || size > limit || size > in.GetNumberOfUnreadBits() / 8)
        return false;
    name.resize(size);
    return in.ReadBytes(name.data(), size);
}

bool ValidType(std::uint8_t type)
{
    // Depends on Binary being the highest enumerator; a type added after it has to be named here
    // instead.
    return type <= static_cast<std::uint8_t>(ColumnType::Binary);
}

void WriteCell(BitStream& out, ColumnType type, const TableCell& cell)
{
    // An empty cell costs this one bit. The type is not written with the cell, so the reader must
    // already know it from the column or the update.
    out.Write(!cell.isEmpty);
    if (cell.isEmpty)
        return;
    if (type == ColumnType::Numeric)
    {
        out.Write(cell.number);
        return;
    }
    out.Write(static_cast<std::uint32_t>(cell.bytes.size()));
    out.WriteBytes(cell.bytes.data(), cell.bytes.size());
}

bool ReadCell(BitStream& in, ColumnType type, TableCell& cell)
{
    // Cleared first, so that an absent cell comes back empty and still counts as a successful
    // read.
    cell.Clear();
    bool present = false;
    if (!in.Read(present))
        return false;
    if (!present)
        return true;
    cell.isEmpty = false;
    if (type == ColumnType::Numeric)
        return in.Read(cell.number);
    std::uint32_t size = 0;
    // The length comes from the wire: it is believed only as far as the bytes that follow it.
    if (!in.Read(size) || size > in.GetNumberOfUnreadBits() / 8)
        return false;
    cell.bytes.resize(size);
    return in.ReadBytes(cell.bytes.data(), size);
}

void WritePassword(BitStream& out)
{
    out.Write(false); // the master server's tables take no password
}

bool SkipPassword(BitStream& in)
{
    bool hasPassword = false;
    if (!in.Read(hasPassword))
        return false;
    // A password that is present is read past, so that the next field starts at the right bit.
    std::string ignored;
    return !hasPassword || ReadName(in, ignored, 255);
}

bool ReadVersionAndTable(BitStream& in, DatabaseRequest& request)
{
    return in.ReadBytes(request.version, sizeof request.version) && ReadName(in, request.table, 255) &&
           SkipPassword(in);
}
} // namespace

void TableCell::SetBytes(const void* data, std::size_t size)
{
    isEmpty = false;
    // A cell holds one kind of content at a time, so the number is reset along with the new bytes.
    number = 0;
    const auto* begin = static_cast<const std::uint8_t*>(data);
    bytes.assign(begin, begin + size);
}

void SerializeTable(const Table& table, BitStream& out)
{
    out.Write(static_cast<std::uint16_t>(table.columns.size()));
    for (const TableColumn& column : table.columns)
    {
        WriteName(out, column.name);
        out.Write(static_cast<std::uint8_t>(column.type));
    }
    out.Write(static_cast<std::uint32_t>(table.rows.size()));
    for (const TableRow& row : table.rows)
    {
        out.Write(row.rowId);
        // A row with fewer cells than columns is filled up with empty ones, since the reader
        // expects one cell for each column.
        for (std::size_t i = 0; i < table.columns.size(); ++i)
            WriteCell(out, table.columns[i].type, i < row.cells.size() ? row.cells[i] : TableCell{});
    }
}

bool DeserializeTable(BitStream& in, Table& table)
{
    table = Table{};
    std::uint16_t columnCount = 0;
    // A column takes two bytes at least, a row 32 bits and a bit per cell: counts beyond what is
    // left are refused before anything is sized from them.
    if (!in.Read(columnCount) || columnCount > in.GetNumberOfUnreadBits() / 16)
        return false;
    table.columns.resize(columnCount);
    for (TableColumn& column : table.columns)
    {
        std::uint8_t type = 0;
        // The comma expression empties the table first and then yields false, so no caller sees
        // half a table.
        if (!ReadName(in, column.name, kMaxColumnName) || !in.Read(type) || !ValidType(type))
            return table = Table{}, false;
        column.type = static_cast<ColumnType>(type);
    }
    std::uint32_t rowCount = 0;
    // With 3 columns a row takes at least 32 + 3 = 35 bits, so 70 unread bits allow two rows at
    // most and a count of 3 is refused.
    if (!in.Read(rowCount) || rowCount > in.GetNumberOfUnreadBits() / (32 + columnCount))
        return table = Table{}, false;
    table.rows.resize(rowCount);
    for (TableRow& row : table.rows)
    {
        if (!in.Read(row.rowId))
            return table = Table{}, false;
        row.cells.resize(columnCount);
        for (std::size_t i = 0; i < columnCount; ++i)
            if (!ReadCell(in, table.columns[i].type, row.cells[i]))
                return table = Table{}, false;
    }
    return true;
}

void WriteQuery(BitStream& out, const ProtocolVersion version, const std::string& table)
{
    // An array parameter is really a pointer, so the length is spelled out; sizeof would give the
    // pointer's size.
    out.WriteBytes(version, 3);
    WriteName(out, table);
    WritePassword(out);
    out.Write(std::uint8_t{0});  // all columns
    out.Write(std::uint8_t{0});  // no filters
    out.Write(std::uint32_t{0}); // no row ids
}

void WriteUpdateRow(BitStream& out, const ProtocolVersion version, const std::string& table, std::uint8_t mode,
                    bool hasRowId, std::uint32_t rowId, const std::vector<CellUpdate>& cells)
{
    out.WriteBytes(version, 3);
    WriteName(out, table);
    WritePassword(out);
    out.Write(mode);
    out.Write(hasRowId);
    // The id is on the wire only when the flag before it is set, and ReadUpdateRow skips it on the
    // same condition.
    if (hasRowId)
        out.Write(rowId);
    out.Write(static_cast<std::uint8_t>(cells.size()));
    for (const CellUpdate& update : cells)
    {
        // Cut to the limit ReadUpdateRow applies, as a longer name would make it reject the whole
        // message.
        WriteName(out, update.columnName.substr(0, kMaxColumnName));
        out.Write(static_cast<std::uint8_t>(update.columnType));
        WriteCell(out, update.columnType, update.cell);
    }
}

void WriteRemoveRow(BitStream& out, const std::string& table, std::uint32_t rowId)
{
    // No version goes in front here, which is why ReadRemoveRow does not use ReadVersionAndTable.
    WriteName(out, table);
    WritePassword(out);
    out.Write(rowId);
}

bool ReadQuery(BitStream& in, DatabaseRequest& request)
{
    std::uint8_t columns = 0, filters = 0;
    std::uint32_t rowIds = 0;
    // Only a query for the whole table is accepted. Any non-zero count fails, because the list
    // that would follow it is not parsed.
    return ReadVersionAndTable(in, request) && in.Read(columns) && columns == 0 && in.Read(filters) &&
           filters == 0 && in.Read(rowIds) && rowIds == 0;
}

bool ReadUpdateRow(BitStream& in, DatabaseRequest& request)
{
    std::uint8_t count = 0;
    // The fields are read in wire order by short-circuit evaluation; reordering the conditions
    // would change the format.
    if (!ReadVersionAndTable(in, request) || !in.Read(request.mode) || !in.Read(request.hasRowId) ||
        (request.hasRowId && !in.Read(request.rowId)) || !in.Read(count))
        return false;
    // The count is one byte, so at most 255 updates are allocated before their contents are
    // checked.
    request.cells.resize(count);
    for (CellUpdate& update : request.cells)
    {
        // Checked as a plain number before the cast, so an unknown type does not reach ReadCell.
        std::uint8_t type = 0;
        if (!ReadName(in, update.columnName, kMaxColumnName) || !in.Read(type) || !ValidType(type) ||
            !ReadCell(in, static_cast<ColumnType>(type), update.cell))
            return false;
        update.columnType = static_cast<ColumnType>(type);
    }
    return true;
}

bool ReadRemoveRow(BitStream& in, DatabaseRequest& request)
{
    return ReadName(in, request.table, 255) && SkipPassword(in) && in.Read(request.rowId);
}
} // namespace PeerNetwork
