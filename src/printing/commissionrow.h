#pragma once
// One row of the commission report: an order line of the representative's orders in the range.

#include <QDate>
#include <QString>

namespace varnelo::printing {

struct CommissionRow {
    int PEDIDO = 0;
    QDate DATA;
    QString TIPO_PAGAMENTO;
    double COMISSAO_NORMAL = 0;          // comissao x quantidade x valor_original / 100
    double TOTAL_PEDIDO = 0;             // valor_unitario x quantidade
    double total_original = 0;           // valor_original x quantidade
    double TOTAL_COMISSAO_ADICIONAL = 0; // comissao_adicional x quantidade
    QString NOME;
    int QUANTIDADE = 0;
    QString FILO;
};

} // namespace varnelo::printing
