#pragma once
// The service's folder of order files: one folder per distribution centre (its name in lower case)
// holding the order files that wait for an import, and below it the month and seller folders the
// imported files and their items files move to.
//
// Paths travel as the service lists them: relative to the service's folder, components joined by
// backslashes ("veldra\PED0012...xml"). resolve() turns one into a file of this folder and refuses
// anything that could leave it: an absolute path, a drive, an empty, "." or ".." component, or a
// link that points outside.
//
// Errors: resolve() and waiting() throw varnelo::Error with a message for the caller.

#include <QString>
#include <QStringList>

namespace varnelo::orderfiles {

class OrderFolder {
public:
    explicit OrderFolder(const QString& root);

    const QString& root() const { return m_root; }
    // The listed paths of the centre's waiting files matching the wildcard filter ("*.xml"), by
    // name; a centre without a folder has none.
    QStringList waiting(const QString& centre, const QString& filter) const;
    // The file a listed path names, inside the service's folder.
    QString resolve(const QString& listedPath) const;

private:
    QString m_root;
};

} // namespace varnelo::orderfiles
