/*
 * Maps between the backslash paths clients see and files under one root folder. waiting() produces
 * such paths from a centre's folder, and resolve() turns one back into a file path after checking
 * its components and where links lead. Both rely on the canonical root fixed by the constructor.
 */
#include "host/orderfiles/orderfolder.h"

#include "platform/core/error.h"

#include <QDir>
#include <QFileInfo>

namespace varnelo::orderfiles {

namespace {

// Accepts a single path component. Separators, a drive colon and the dot names are refused because
// they could change the folder; a null character could cut the name short in a system call.
bool plainName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QLatin1Char(':')) && !name.contains(QChar(0));
}

} // namespace

// canonicalFilePath() is empty for a path that does not exist. Resolving links here lets resolve()
// compare canonical paths by prefix.
OrderFolder::OrderFolder(const QString& root) : m_root(QFileInfo(root).canonicalFilePath()) {
    if (m_root.isEmpty() || !QFileInfo(m_root).isDir()) {
        throw Error(QStringLiteral("A pasta de pedidos '%1' não existe").arg(root));
    }
}

QStringList OrderFolder::waiting(const QString& centre, const QString& filter) const {
    if (!plainName(centre)) {
        throw Error(QStringLiteral("Loja '%1' inválida").arg(centre));
    }
    // The wildcard only picks names inside the centre's folder.
    if (filter.contains(QLatin1Char('/')) || filter.contains(QLatin1Char('\\')) ||
        filter.contains(QLatin1Char(':'))) {
        throw Error(QStringLiteral("Filtro '%1' inválido").arg(filter));
    }
    QDir dir(m_root);
    // A valid name without a folder is not an error, just an empty list.
    if (!dir.cd(centre)) {
        return {};
    }
    const QStringList names = dir.entryList({filter.isEmpty() ? QStringLiteral("*.xml") : filter},
                                            QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    QStringList paths;
    for (const QString& name : names) {
        paths << centre + QLatin1Char('\\') + name;
    }
    return paths;
}

QString OrderFolder::resolve(const QString& listedPath) const {
    const QStringList parts =
        QString(listedPath).replace(QLatin1Char('/'), QLatin1Char('\\')).split(QLatin1Char('\\'));
    for (const QString& part : parts) {
        if (!plainName(part)) {
            throw Error(QStringLiteral("Caminho '%1' fora da pasta do serviço").arg(listedPath));
        }
    }
    QString path = m_root;
    for (const QString& part : parts) {
        path += QLatin1Char('/') + part;
    }
    // A link inside may still point elsewhere.
    QString canonical = QFileInfo(path).canonicalFilePath();
    // An empty canonical path means nothing exists there yet, as with a file the importer is about
    // to write. The added slash keeps a sibling out: "/srv/ped2/x" starts with "/srv/ped" but not
    // with "/srv/ped/".
    if (!canonical.isEmpty() && !canonical.startsWith(m_root + QLatin1Char('/'))) {
        throw Error(QStringLiteral("Caminho '%1' fora da pasta do serviço").arg(listedPath));
    }
    return path;
}

} // namespace varnelo::orderfiles
