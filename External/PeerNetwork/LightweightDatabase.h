#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "External/PeerNetwork/BitStream.h"

namespace PeerNetwork
{
// The messages of the lightweight database plug-in: a client asks a server for a table, adds or
// updates its row, removes it; the server answers with the whole table serialized.
enum DatabaseMessage : std::uint8_t
{
    kDatabaseQuery = 75,
    kDatabaseUpdateRow = 76,
    kDatabaseRemoveRow = 77,
    kDatabaseQueryReply = 78,
    kDatabaseUnknownTable = 79,
    kDatabaseIncorrectPassword = 80,
};

enum class ColumnType : std::uint8_t
{
    Numeric = 0,
    String = 1,
    Binary = 2,
};

struct TableCell
{
    bool isEmpty = true;
    double number = 0;
    std::vector<std::uint8_t> bytes; // a string's or a binary cell's contents

    void Clear() { *this = TableCell{}; }
    void SetNumber(double value) { isEmpty = false; number = value; bytes.clear(); }
    void SetBytes(const void* data, std::size_t size);
    std::string Text() const { return std::string(bytes.begin(), bytes.end()); }
};

struct TableColumn
{
    std::string name; // at most kMaxColumnName characters
    ColumnType type = ColumnType::Numeric;
};

struct TableRow
{
    std::uint32_t rowId = 0;
    std::vector<TableCell> cells; // one per column
};

struct Table
{
    std::vector<TableColumn> columns;
    std::vector<TableRow> rows;
};

struct CellUpdate
{
    TableCell cell;
    std::string columnName;
    ColumnType columnType = ColumnType::Numeric;
};

constexpr std::size_t kMaxColumnName = 64;

// The serialized table of a query reply. Reading checks every count and length against what is
// left of the stream before it sizes anything from it; false (and an empty table) when the bytes
// do not make a table.
void SerializeTable(const Table& table, BitStream& out);
bool DeserializeTable(BitStream& in, Table& table);

// Client side: the bodies after the message id. The protocol version goes in front of queries
// and row updates.
using ProtocolVersion = std::uint8_t[3];
void WriteQuery(BitStream& out, const ProtocolVersion version, const std::string& table);
void WriteUpdateRow(BitStream& out, const ProtocolVersion version, const std::string& table, std::uint8_t mode,
                    bool hasRowId, std::uint32_t rowId, const std::vector<CellUpdate>& cells);
void WriteRemoveRow(BitStream& out, const std::string& table, std::uint32_t rowId);

// Server side (and tests): the same bodies read back, false when malformed.
struct DatabaseRequest
{
    std::uint8_t version[3] = {};
    std::string table;
    std::uint8_t mode = 0;
    bool hasRowId = false;
    std::uint32_t rowId = 0;
    std::vector<CellUpdate> cells;
};
bool ReadQuery(BitStream& in, DatabaseRequest& request);
bool ReadUpdateRow(BitStream& in, DatabaseRequest& request);
bool ReadRemoveRow(BitStream& in, DatabaseRequest& request);
} // namespace PeerNetwork
