#pragma once
// A generated goods catalogue of realistic size for the store benchmarks:
// every server-fed table with plausible values, deterministic for a seed,
// and the same rows copied into an SQLite database for the comparisons.

#include <sqlite3.h>

#include <string>
#include <string_view>

namespace tonvel {

class TCustomMemTable;

namespace bench {

// Fills `table` (built empty with the catalogue schema of `fileName`) with
// `rows` generated rows; `products` is the number of products the
// references point into.
void GenerateTable(TCustomMemTable& table, std::string_view fileName, int rows, int products);

// The row count the benchmarks use for each catalogue table.
int RowCountOf(std::string_view fileName, int products);

// Creates table `name` in `db` with the fields of `table` (integers, money
// as ten-thousandths, dates and floats as REAL, texts) and copies every row.
// `primaryKey` (a field name, or empty) becomes the INTEGER PRIMARY KEY.
void CopyToSqlite(TCustomMemTable& table, sqlite3* db, const std::string& name, std::string_view primaryKey);

// Runs `sql` and throws std::runtime_error with SQLite's message on failure.
void Exec(sqlite3* db, const std::string& sql);

} // namespace bench
} // namespace tonvel
