#pragma once
// What kind of statement the server prepared (from isc_info_sql_stmt_type).

namespace varnelo::firebird {

enum class StatementType {
    Unknown,
    Select, // returns rows through a cursor
    SelectForUpdate,
    Insert, // may return one row with RETURNING
    Update,
    Delete,
    Ddl,
    ExecProcedure, // EXECUTE PROCEDURE / EXECUTE BLOCK without SUSPEND: one output row at most
    StartTransaction,
    Commit,
    Rollback,
    SetGenerator,
    SavePoint,
    GetSegment,
    PutSegment,
};

} // namespace varnelo::firebird
