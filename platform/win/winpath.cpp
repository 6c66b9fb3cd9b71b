/*
 * Turns Windows-style paths into absolute local ones. toLocal and the besideHost functions pick a
 * root folder, components splits the rest, and joinUnder puts the two together and passes the
 * result to matchCase, which adopts the spelling found on disk. Settings and folders are read
 * afresh on each call, so a result can change when the environment or the disk does.
 */
#include "platform/win/winpath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryFile>

namespace varnelo::win {

namespace {

QString fromSetting(const char* name) {
    return qEnvironmentVariable(name).trimmed();
}

// Empty parts vanish, so "\Zav\\Bin\" gives Zav and Bin. The leading separator is lost too, so the
// caller must supply the root.
QStringList components(const QString& path) {
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// Joins `parts` under `root`, dropping "." and letting ".." climb no higher than the root, then
// matches the existing components case-insensitively.
QString joinUnder(const QString& root, const QStringList& parts) {
    // "Zav\..\..\Bin" keeps only Bin: the second ".." finds the list empty and is ignored.
    QStringList kept;
    for (const QString& part : parts) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!kept.isEmpty())
                kept.removeLast();
            continue;
        }
        kept << part;
    }
    QString result = QDir::cleanPath(root);
    for (const QString& part : kept) {
        if (!result.endsWith(QLatin1Char('/')))
            result += QLatin1Char('/');
        result += part;
    }
    return WinPath::matchCase(result);
}

} // namespace

QString WinPath::driveRoot(QChar drive) {
    const QChar letter = drive.toUpper();
    const QByteArray name = "ZAV_DRIVE_" + QString(letter).toLatin1();
    QString root = fromSetting(name.constData());
    if (root.isEmpty())
        root = QDir::homePath() + QLatin1String("/.zav/drive_") + letter.toLower();
    return QDir::cleanPath(QDir(root).absolutePath());
}

QString WinPath::toLocal(const QString& windowsPath) {
    const QString path = windowsPath.trimmed();
    if (path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter() &&
        path.at(0).unicode() < 128)
        return joinUnder(driveRoot(path.at(0)), components(path.mid(2)));
    if (path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('\\')))
        return joinUnder(QStringLiteral("/"), components(path));
    return joinUnder(QDir::currentPath(), components(path));
}

QString WinPath::hostExecutableDir() {
    const QString configured = fromSetting("ZAV_HOST_DIR");
    if (!configured.isEmpty())
        return QDir::cleanPath(QDir(configured).absolutePath());
    // applicationDirPath needs an application object; without one, the /proc link of the running
    // process is used.
    if (QCoreApplication::instance())
        return QDir::cleanPath(QCoreApplication::applicationDirPath());
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    const QString target = exe.symLinkTarget();
    if (!target.isEmpty())
        return QFileInfo(target).absolutePath();
    return QDir::currentPath();
}

QString WinPath::besideHost(const QString& relative) {
    return joinUnder(hostExecutableDir(), components(relative));
}

QString WinPath::besideHostOrUserData(const QString& relative) {
    const QString beside = besideHost(relative);
    const QString folder = QFileInfo(beside).absolutePath();
    // Permission bits say nothing about a read-only mount or about root: try it.
    QTemporaryFile probe(folder + QStringLiteral("/.zav-probe-XXXXXX"));
    // The probe file is deleted when the function returns. A missing folder fails the test too, so
    // "TempData\seg07.data" goes to the user's folder as long as TempData does not exist beside
    // the host.
    if (probe.open())
        return beside;
    const QString userData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString moved = joinUnder(QDir::cleanPath(userData), components(relative));
    QDir().mkpath(QFileInfo(moved).absolutePath());
    return moved;
}

// Walks down from "/" one component at a time. With /data/Report on disk but no "new" in it,
// "/DATA/report/new/x.txt" becomes "/data/Report/new/x.txt".
QString WinPath::matchCase(const QString& localPath) {
    const QStringList parts = components(localPath);
    QString current = QStringLiteral("/");
    bool matching = true;
    for (const QString& part : parts) {
        QString chosen = part;
        if (matching) {
            const QDir dir(current);
            if (!QFileInfo::exists(dir.filePath(part))) {
                // Hidden is needed to find dot folders such as .zav. An unreadable folder lists
                // nothing, which counts as no match.
                const QStringList entries =
                    dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
                // Stays false when no entry fits, which ends the disk lookups for the remaining
                // components.
                matching = false;
                for (const QString& entry : entries) {
                    if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                        chosen = entry;
                        matching = true;
                        break;
                    }
                }
            }
        }
        if (!current.endsWith(QLatin1Char('/')))
            current += QLatin1Char('/');
        current += chosen;
    }
    return current;
}

} // namespace varnelo::win
