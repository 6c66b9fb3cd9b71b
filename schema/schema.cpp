#include "schema/schema.h"

#include "platform/firebird/attachment.h"
#include "platform/firebird/databaseerror.h"
#include "platform/firebird/sqlscript.h"
#include "schema/demogenerator.h"
#include "schema/demoloader.h"
#include "schema/schemaerror.h"
#include "schema/sqlresources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <functional>

namespace varnelo::schema {

namespace {

const char kMarkerName[] = ".varnelo-demo";
const char kMarkerHeader[] = "# Databases made by varnelo-demo; the generator replaces only these files.";

const QStringList& allCentreNames() {
    static const QStringList names = {QStringLiteral("VELDRA"), QStringLiteral("ARAPIRACA"),
                                      QStringLiteral("CORVALE"), QStringLiteral("DUNAS"),
                                      QStringLiteral("ESTRELA")};
    return names;
}

// A plain path is opened by the engine in this process; anything else goes to a server.
bool isEmbeddedPath(const QString& database) {
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    return database.startsWith(u'/') || drive.match(database).hasMatch();
}

// The file path inside a server string ("host/port:/abs/path"), or the string itself.
QString filePart(const QString& database) {
    if (isEmbeddedPath(database))
        return database;
    static const QRegularExpression server(QStringLiteral("^[^:/\\\\]+(/[0-9]+)?:(.*)$"));
    const auto m = server.match(database);
    return m.hasMatch() ? m.captured(2) : database;
}

firebird::AttachOptions optionsFor(const QString& database) {
    firebird::AttachOptions options;
    options.embeddedOnly = isEmbeddedPath(database);
    return options;
}

[[noreturn]] void rethrow(const QString& what, const QString& database, const varnelo::Error& e) {
    throw SchemaError(QStringLiteral("%1 %2: %3").arg(what, database, e.message()), e.operation(), e.sql());
}

void dropQuietly(firebird::Attachment& db) {
    try {
        if (db.isConnected())
            db.dropDatabase();
    } catch (const varnelo::Error&) {
        // The original failure is what the caller needs to see.
    }
}

// Creates a database and runs scripts on it; on any failure the half-made database is dropped.
void build(const QString& database, const QString& user, const QString& password, bool replaceExisting,
           const QStringList& scripts, const QString& what) {
    if (replaceExisting)
        dropDatabaseIfExists(database, user, password);
    firebird::Attachment db;
    try {
        db.create(database, user, password, 8192, QStringLiteral("WIN1252"), optionsFor(database));
    } catch (const varnelo::Error& e) {
        rethrow(QStringLiteral("Não foi possível criar o banco %1").arg(what), database, e);
    }
    try {
        for (const QString& script : scripts)
            firebird::SqlScript::run(db, script);
        db.detach();
    } catch (const varnelo::Error& e) {
        dropQuietly(db);
        rethrow(QStringLiteral("Falha ao criar o esquema do banco %1").arg(what), database, e);
    }
}

QStringList centreScripts(bool withBoletoTitulos, bool withIndexes) {
    QStringList scripts = {sql::centreTables(), sql::centreProcedures()};
    if (withBoletoTitulos)
        scripts << sql::centreBoletoTitulos();
    if (withIndexes)
        scripts << sql::centreIndexes();
    return scripts;
}

// The names listed in the folder's marker file; empty when there is none.
QStringList readMarker(const QString& folder, bool& present) {
    QFile f(QDir(folder).filePath(QString::fromLatin1(kMarkerName)));
    present = f.exists();
    QStringList names;
    if (!present)
        return names;
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw SchemaError(QStringLiteral("Não foi possível ler %1").arg(f.fileName()));
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (!line.isEmpty() && !line.startsWith(u'#'))
            names << line;
    }
    return names;
}

void writeMarker(const QString& folder, const QStringList& names) {
    QSaveFile f(QDir(folder).filePath(QString::fromLatin1(kMarkerName)));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        throw SchemaError(QStringLiteral("Não foi possível gravar %1").arg(f.fileName()));
    f.write(kMarkerHeader);
    f.write("\n");
    for (const QString& n : names)
        f.write(n.toUtf8() + '\n');
    if (!f.commit())
        throw SchemaError(QStringLiteral("Não foi possível gravar %1").arg(f.fileName()));
}

// Checks the folder may be used and claims the demo file names in it. Refuses a folder that holds
// anything the generator did not make, before any file is touched.
QString prepareFolder(const QString& folder, const QStringList& names) {
    if (folder.isEmpty())
        throw SchemaError(QStringLiteral("Pasta do conjunto de demonstração não informada"));
    QDir dir(QFileInfo(folder).absoluteFilePath());
    if (!dir.exists() && !QDir().mkpath(dir.absolutePath()))
        throw SchemaError(QStringLiteral("Não foi possível criar a pasta %1").arg(dir.absolutePath()));
    const QString path = dir.canonicalPath();
    bool hasMarker = false;
    QStringList owned = readMarker(path, hasMarker);
    const QStringList entries =
        QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    QStringList foreign;
    for (const QString& e : entries)
        if (e != QLatin1String(kMarkerName) && !owned.contains(e))
            foreign << e;
    if (!foreign.isEmpty())
        throw SchemaError(
            QStringLiteral("A pasta %1 contém arquivos que não são do conjunto de demonstração (%2); "
                           "use uma pasta vazia ou uma criada por este gerador")
                .arg(path, foreign.join(QStringLiteral(", "))));
    for (const QString& n : names)
        if (!owned.contains(n))
            owned << n;
    writeMarker(path, owned);
    return path;
}

// True when the file starts with a Firebird header page (page type 1, a page size, an ODS
// version): such a file may be a database someone has open, and is never removed by hand.
bool looksLikeDatabase(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return true; // unreadable: leave it alone
    const QByteArray h = f.read(20);
    if (h.size() < 20)
        return false;
    const auto u16 = [&](int at) {
        return static_cast<unsigned>(static_cast<unsigned char>(h[at])) |
               (static_cast<unsigned>(static_cast<unsigned char>(h[at + 1])) << 8);
    };
    const unsigned pageSize = u16(16), ods = u16(18) & 0x7FFFu;
    const bool powerOfTwo = pageSize >= 1024 && pageSize <= 32768 && (pageSize & (pageSize - 1)) == 0;
    return h[0] == 1 && powerOfTwo && ods >= 8 && ods <= 13;
}

// Replaces a database of the demo folder: dropped through the engine, or, when the file is not a
// database at all (a run that was killed while creating it), removed as the file it is. A real
// database that cannot be dropped (open elsewhere) stops the run with that error.
void removeOwnDatabase(const QString& database, const QString& file, const QString& user,
                       const QString& password) {
    try {
        dropDatabaseIfExists(database, user, password);
    } catch (const SchemaError&) {
        if (!QFile::exists(file) || looksLikeDatabase(file) || !QFile::remove(file))
            throw;
    }
}

// Demo databases are throwaway: without forced writes a bulk load spends its time loading rather
// than waiting for every page to reach the disk (about three times faster on a busy disk). Done
// with the Firebird tool gfix on embedded files only, so no password goes on a command line; when
// the tool is missing the load just runs slower.
void withoutForcedWrites(const QString& database, const QString& user) {
    if (!isEmbeddedPath(database))
        return;
    const QString gfix = QStandardPaths::findExecutable(QStringLiteral("gfix"));
    if (gfix.isEmpty())
        return;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(gfix,
            {QStringLiteral("-user"), user, QStringLiteral("-write"), QStringLiteral("async"), database});
    if (p.waitForFinished(30000) == false)
        p.kill();
    p.waitForFinished(1000);
}

QString centreFileName(const QString& centre) {
    return centre.toLower() + QStringLiteral(".fdb");
}

DemoSet makeDemoSet(const QString& folder, const DemoOptions& options, const QString& user,
                    const QString& password, const std::function<QString(const QString&)>& databaseOf) {
    const int count = std::clamp(options.centres, 1, static_cast<int>(allCentreNames().size()));
    const QString path = prepareFolder(folder, demoFileNames(count));

    DemoSet set;
    set.folder = path;
    set.user = user;
    set.password = password;
    set.supportDatabase = databaseOf(QDir(path).filePath(QStringLiteral("support.fdb")));
    const QStringList names = demoCentreNames(count);
    for (int c = 0; c < count; ++c) {
        DemoCentre centre;
        centre.name = names[c];
        centre.fileName = centreFileName(names[c]);
        centre.database = databaseOf(QDir(path).filePath(centre.fileName));
        // The last centre of a set of two or more lacks BOLETO_TITULOS: the module makes it itself.
        centre.hasBoletoTitulos = count == 1 || c != count - 1;
        centre.orders = std::max(0, c == 0 ? options.orders : options.otherCentreOrders);
        centre.firstOrder = DemoGenerator::firstOrderNumber(c);
        set.centres.append(centre);
    }

    const DemoGenerator generator(options.seed, options.referenceDate, std::max(0, options.orders),
                                  options.linesPerOrder);
    removeOwnDatabase(set.supportDatabase, QDir(path).filePath(QStringLiteral("support.fdb")), user,
                      password);
    for (const DemoCentre& centre : set.centres)
        removeOwnDatabase(centre.database, QDir(path).filePath(centre.fileName), user, password);
    build(set.supportDatabase, user, password, false, {sql::support()}, QStringLiteral("de suporte"));
    {
        firebird::Attachment db;
        try {
            db.attach(set.supportDatabase, user, password, optionsFor(set.supportDatabase));
            DemoLoader(db).loadSupport(generator, set.centres);
            db.detach();
        } catch (const varnelo::Error& e) {
            dropQuietly(db);
            rethrow(QStringLiteral("Falha ao gravar os dados de demonstração em"), set.supportDatabase, e);
        }
    }
    for (int c = 0; c < count; ++c) {
        DemoCentre& centre = set.centres[c];
        // Tables first, data, then the indexes in one pass: much faster for the large sets.
        build(centre.database, user, password, false, centreScripts(centre.hasBoletoTitulos, false),
              QStringLiteral("do CD ") + centre.name);
        withoutForcedWrites(centre.database, user);
        firebird::Attachment db;
        try {
            db.attach(centre.database, user, password, optionsFor(centre.database));
            DemoLoader(db).loadCentre(generator, c, set.centres, centre);
            firebird::SqlScript::run(db, sql::centreIndexes());
            db.detach();
        } catch (const varnelo::Error& e) {
            dropQuietly(db);
            rethrow(QStringLiteral("Falha ao gravar os dados de demonstração em"), centre.database, e);
        }
    }
    return set;
}

} // namespace

ServerTarget ServerTarget::fromEnvironment() {
    ServerTarget t;
    const struct {
        const char* name;
        QString* value;
    } vars[] = {{"VARNELO_FB_HOST", &t.host},
                {"VARNELO_FB_USER", &t.user},
                {"VARNELO_FB_PASSWORD", &t.password},
                {"VARNELO_FB_DATA", &t.dataFolder}};
    for (const auto& v : vars) {
        *v.value = qEnvironmentVariable(v.name);
        if (v.value->isEmpty())
            throw SchemaError(
                QStringLiteral("A variável de ambiente %1 não está definida (servidor Firebird de teste)")
                    .arg(QString::fromLatin1(v.name)));
    }
    return t;
}

QString ServerTarget::databaseString(const QString& absoluteFilePath) const {
    return host + u':' + absoluteFilePath;
}

void createCentreDatabase(const QString& database, const QString& user, const QString& password,
                          const CentreOptions& options) {
    build(database, user, password, options.replaceExisting, centreScripts(options.withBoletoTitulos, true),
          QStringLiteral("do CD"));
}

void createSupportDatabase(const QString& database, const QString& user, const QString& password,
                           bool replaceExisting) {
    build(database, user, password, replaceExisting, {sql::support()}, QStringLiteral("de suporte"));
}

bool dropDatabaseIfExists(const QString& database, const QString& user, const QString& password) {
    const QString file = filePart(database);
    if (QFileInfo(file).isAbsolute() && !QFileInfo::exists(file))
        return false;
    firebird::Attachment db;
    try {
        db.attach(database, user, password, optionsFor(database));
        db.dropDatabase();
    } catch (const varnelo::Error& e) {
        rethrow(QStringLiteral("Não foi possível remover o banco"), database, e);
    }
    return true;
}

const DemoCentre* DemoSet::centre(const QString& name) const {
    for (const DemoCentre& c : centres)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QStringList demoCentreNames(int centres) {
    return allCentreNames().mid(0, std::clamp(centres, 1, static_cast<int>(allCentreNames().size())));
}

QStringList demoFileNames(int centres) {
    QStringList names = {QStringLiteral("support.fdb")};
    for (const QString& c : demoCentreNames(centres))
        names << centreFileName(c);
    return names;
}

DemoSet createDemoSet(const QString& folder, const DemoOptions& options) {
    return makeDemoSet(folder, options, QStringLiteral("SYSDBA"), QString(),
                       [](const QString& file) { return file; });
}

DemoSet createDemoSet(const ServerTarget& server, const QString& folder, const DemoOptions& options) {
    return makeDemoSet(folder, options, server.user, server.password,
                       [&](const QString& file) { return server.databaseString(file); });
}

} // namespace varnelo::schema
