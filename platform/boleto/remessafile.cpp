/*
 * Picks a file name by the bank's rule and writes the CNAB 240 content under it. write() builds
 * the whole content in memory, checks the folder, then walks candidateNames() in order until one
 * name can be created. The content and the day in the names both come from the same `now`.
 */
#include "platform/boleto/remessafile.h"

#include "platform/boleto/boletoerror.h"
#include "platform/boleto/cnab240writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace varnelo::boleto {

QStringList RemessaFile::candidateNames(const BoletoSet& set, const QDate& day) {
    const QString ddmm = day.toString(QStringLiteral("ddMM"));
    QStringList out;
    switch (set.bankKind()) {
    case BankKind::cobSicred: {
        QString code;
        for (QChar c : set.beneficiary().convenio) {
            if (c.isDigit())
                code += c;
        }
        // The last five digits, padded on the left: "123" gives "00123" and "1234567" gives
        // "34567".
        code = code.right(5).rightJustified(5, u'0');
        // One character per month keeps the base at eight: code 00123 on 5 October gives 00123O05.
        static const char months[] = "123456789OND";
        const QString base =
            code + QChar::fromLatin1(months[day.month() - 1]) + day.toString(QStringLiteral("dd"));
        out << base + QStringLiteral(".CRM");
        // i % 10 turns the tenth name into RM0, so a day has ten names at most.
        for (int i = 2; i <= 10; ++i)
            out << base + QStringLiteral(".RM%1").arg(i % 10);
        return out;
    }
    case BankKind::cobBradesco:
        for (int i = 1; i <= 99; ++i)
            out << QStringLiteral("CB%1%2.REM").arg(ddmm).arg(i, 2, 10, QChar(u'0'));
        return out;
    default: {
        const QString extension =
            set.bankKind() == BankKind::cobBanrisul ? QStringLiteral(".240") : QStringLiteral(".rem");
        for (int i = 1; i <= 99; ++i)
            out << QStringLiteral("cb%1%2").arg(ddmm).arg(i, 2, 10, QChar(u'0')) + extension;
        return out;
    }
    }
}

QString RemessaFile::write(const BoletoSet& set, const QString& folder, int remessaNumber,
                           const QDateTime& now) {
    // Built first: a refused remittance leaves no file behind.
    const QByteArray content = Cnab240Writer(set).content(remessaNumber, now);
    const QDir dir(folder);
    if (folder.trimmed().isEmpty() || !QFileInfo(folder).isDir())
        throw BoletoError(QStringLiteral("Pasta da remessa '%1' não encontrada.").arg(folder));
    for (const QString& name : candidateNames(set, now.date())) {
        const QString path = dir.filePath(name);
        if (QFileInfo::exists(path))
            continue;
        QFile file(path);
        // NewOnly makes the open fail on an existing file, which covers the moment between the
        // exists() test and the creation.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(path))
                continue; // made meanwhile by someone else
            throw BoletoError(QStringLiteral("Não foi possível criar a remessa %1: %2")
                                  .arg(QDir::toNativeSeparators(path), file.errorString()));
        }
        // flush() brings out errors that buffering would hide until close(). The partial file is
        // removed, so no truncated remittance stays under a valid name; the error text is read
        // first because close() and remove() can reset it.
        if (file.write(content) != content.size() || !file.flush()) {
            const QString why = file.errorString();
            file.close();
            file.remove();
            throw BoletoError(
                QStringLiteral("Erro ao gravar a remessa %1: %2").arg(QDir::toNativeSeparators(path), why));
        }
        file.close();
        return path;
    }
    throw BoletoError(
        QStringLiteral("Todos os nomes de remessa do dia %1 já existem na pasta %2: nenhum "
                       "arquivo foi sobrescrito.")
            .arg(now.date().toString(QStringLiteral("dd/MM/yyyy")), QDir::toNativeSeparators(folder)));
}

} // namespace varnelo::boleto
