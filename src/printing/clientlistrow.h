#pragma once
// One row of the client list: one order of the representative with its client.

#include <QString>

namespace varnelo::printing {

struct ClientListRow {
    int COD_CLIENTE = 0;
    int PEDIDO = 0;
    int CODIGO = 0;
    QString NOME_RAZAO;
    QString CIDADE;
};

} // namespace varnelo::printing
