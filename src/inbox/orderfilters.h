#pragma once
// What the filter panel of the main window asks of the order list, as plain values (read from the
// controls by TFormPrincipal::filters(), turned into a statement by OrderListQuery).

#include <QDate>
#include <QString>
#include <QStringList>

namespace varnelo::inbox {

struct OrderFilters {
    QDate data1;
    QDate data2;
    QString lancado = QStringLiteral("TODOS");    // "TODOS", "SIM", "NÃO"
    QString ie = QStringLiteral("TODOS");         // "TODOS", "SIM", "NÃO"
    QString baixado = QStringLiteral("TD");       // "TD", "NÃO", "SIM"
    bool allStatuses = true;                      // "TODOS" of CStatus checked
    QStringList statuses;                         // the other checked items, in item order
    QString searchKind = QStringLiteral("TODOS"); // "TODOS", "PEDIDO", "CLIENTE", "ORD ENTREGA", "NF-E"
    QString searchText;                           // ETipo
    int seller = -1;                              // seller code; -1 for "TODOS"
    bool extraSeller = false;                     // CVendExtra
    int supervisor = -1;                          // supervisor code; -1 for "TODOS"
    QString tipo = QStringLiteral("TODOS");
    QString pgto = QStringLiteral("TODOS");
    QString selection; // selection condition; empty adds nothing

    // The code a seller or supervisor entry ("0101 - NAME") stands for; -1 for "TODOS" or no entry.
    static int entryCode(const QString& entry) {
        if (entry.isEmpty() || entry == QLatin1String("TODOS"))
            return -1;
        bool ok = false;
        const int code = entry.left(4).trimmed().toInt(&ok);
        return ok ? code : -1;
    }
};

} // namespace varnelo::inbox
