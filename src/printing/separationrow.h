#pragma once
// One row of the separation list: an order line of a tyre, bicycle, mounted kit or rim, with the
// product's warehouse slots.

#include <QDate>
#include <QString>
#include <array>

namespace varnelo::printing {

struct SeparationRow {
    QDate DATA;
    int PEDIDO = 0;
    int COD_PEDIDO = 0;
    int CODIGO = 0;
    int QUANTIDADE = 0;
    QString NOME, FABRICANTE, TIPO, COR;
    int CODIGO_REFERENCIA = 0;
    std::array<QString, 3> GALPAO, RUA, COLUNA, LOCAL; // warehouse slots 1..3
    QString CD;
};

} // namespace varnelo::printing
