#pragma once
// A SQL script as a list of statements, and a runner for it, for schema files and PSQL bodies.
//
// Splitting: statements end at the current terminator (";" at first) outside quoted literals,
// quoted identifiers and comments. "SET TERM <new> <old>" changes the terminator (so PSQL
// bodies with inner ";" are kept whole) and is not itself returned. Blank statements are
// dropped; comments stay in the text of the statement they belong to.
//
// Running: each statement is executed without parameter rewriting. Statements run in one
// transaction that is committed after every DDL statement (so later statements see the new
// objects) and at the end; "COMMIT" and "ROLLBACK" lines of the script act on it, and isql
// settings lines ("SET SQL DIALECT", "SET NAMES", "SET AUTODDL") are skipped; CREATE DATABASE
// and CONNECT are not script lines here (use Attachment::create and attach). On the first
// failure the transaction is rolled back and a DatabaseError is thrown whose operation names
// the statement's number and first line in the script.

#include <QString>
#include <QStringList>
#include <vector>

namespace varnelo::firebird {

class Attachment;

class SqlScript {
public:
    struct Item {
        QString sql;
        int line = 0; // 1-based line of the statement's first character in the script
    };

    static std::vector<Item> split(const QString& script);
    static QStringList statements(const QString& script);
    // Returns the number of statements executed.
    static int run(Attachment& attachment, const QString& script);
};

} // namespace varnelo::firebird
