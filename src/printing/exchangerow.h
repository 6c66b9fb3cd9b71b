#pragma once
// One row of the exchange query: one exchanged product of an order.

#include <QDate>
#include <QString>

namespace varnelo::printing {

struct ExchangeRow {
    QDate DATA;
    int PEDIDO = 0;
    QString codbarra;
    QString CODDH;   // of the exchange
    QString USUARIO; // the database user of the session
    int COD_CLIENTE = 0;
    QString NOME_RAZAO, CPF_CNPJ, ENDERECO, NUMERO, BAIRRO, CIDADE, UF;
    int COD_VENDEDOR = 0;
    QString NOME_VENDEDOR;
    int COD_PRODUTO = 0;
    QString NOME_PRODUTO, UNIDADE, FABRICANTE, TIPO, COR;
    int QUANTIDADE = 0;
    double VALOR_UNITARIO = 0;
    double TOTAL = 0;
};

} // namespace varnelo::printing
