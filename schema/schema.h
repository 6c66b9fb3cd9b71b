#pragma once
// Creating the host databases: one database per distribution centre and the support database,
// each with its tables, procedures and generator, and the seeded demo set built on them.
//
// A database is named as the Firebird client names it: a plain absolute file path is opened by
// the engine inside this process (embedded, no server), "localhost/3051:/abs/path.fdb" goes
// through a server. Every function reports a failure by throwing varnelo::schema::SchemaError
// (a varnelo::Error) whose message names the database and, for SQL, the failing statement; a
// database that failed half-way is dropped again, never left behind as a usable-looking file.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>

namespace varnelo::schema {

// A Firebird server to create databases on, with the login the tests use.
struct ServerTarget {
    QString host; // "localhost/3051"
    QString user; // "SYSDBA"
    QString password;
    QString dataFolder; // absolute folder the server may create database files in

    // VARNELO_FB_HOST, VARNELO_FB_USER, VARNELO_FB_PASSWORD and VARNELO_FB_DATA; a missing or empty
    // variable is a SchemaError naming it (tests that need a server fail, never skip).
    static ServerTarget fromEnvironment();

    // host + ":" + absolute file path, e.g. "localhost/3051:/srv/data/veldra.fdb".
    QString databaseString(const QString& absoluteFilePath) const;
};

struct CentreOptions {
    bool withBoletoTitulos = true; // false leaves BOLETO_TITULOS for the module to create (direct mode)
    bool replaceExisting = false;  // drop a database already at that place first; otherwise it is an error
};

// An empty centre database: every table, index, procedure of a distribution centre.
void createCentreDatabase(const QString& database, const QString& user, const QString& password,
                          const CentreOptions& options = {});

// An empty support database: boleto_cedentes, data_base_retorno, tipos_prest and numtitulo.
void createSupportDatabase(const QString& database, const QString& user, const QString& password,
                           bool replaceExisting = false);

// Drops a database if it exists (server string or file path); true when one was dropped.
bool dropDatabaseIfExists(const QString& database, const QString& user, const QString& password);

struct DemoOptions {
    std::uint64_t seed = 20130515;
    // Dates of the data lie in the 60 days up to this day (the default filter of the order list
    // covers the last 30). The same seed and reference date give the same data.
    QDate referenceDate = QDate::currentDate();
    int orders = 150;           // handheld orders of the default centre "VELDRA"
    int otherCentreOrders = 60; // handheld orders of each other centre
    int linesPerOrder = 10;     // average lines per order (1 to 2x this, a few orders have none)
    int centres = 3;            // "VELDRA" first, then "ARAPIRACA", "CORVALE", "DUNAS", "ESTRELA"
};

struct DemoCentre {
    QString name;     // as in cds.descricao and the centre list ("VELDRA", ...)
    QString database; // connection string (file path or server string)
    QString fileName; // file name inside the demo folder ("veldra.fdb")
    bool hasBoletoTitulos = true;
    int orders = 0;     // handheld orders made
    int lines = 0;      // order lines made
    int firstOrder = 0; // order numbers are firstOrder .. firstOrder + orders - 1
};

struct DemoSet {
    QString folder;          // the folder that holds the databases
    QString supportDatabase; // connection string of the support database
    QString user;
    QString password;
    QVector<DemoCentre> centres; // centres[0] is "VELDRA", the default store

    const DemoCentre* centre(const QString& name) const; // nullptr when there is none
};

// Builds (or rebuilds) the demo set in `folder` by file path, embedded, as user SYSDBA. The folder
// is created when missing. It may hold only files this generator made (listed in its marker file
// ".varnelo-demo"); any other entry makes it refuse with a SchemaError before touching anything.
// Only the databases it made are replaced; nothing outside the folder is ever touched.
DemoSet createDemoSet(const QString& folder, const DemoOptions& options = {});

// The same set made through a server, in `folder` (absolute, on the server's machine, e.g. a new
// folder under ServerTarget::dataFolder), with the same marker-file rules.
DemoSet createDemoSet(const ServerTarget& server, const QString& folder, const DemoOptions& options = {});

// File names the demo set uses: "support.fdb" and one "<centre in lower case>.fdb" per centre.
QStringList demoFileNames(int centres);

// Centre names in demo order ("VELDRA" first); at most five.
QStringList demoCentreNames(int centres);

} // namespace varnelo::schema
