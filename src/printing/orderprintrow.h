#pragma once
// One row of the order print query: an order line with its order header, handheld order, client,
// sales representative and product. A plain record; the text builders read it, the query fills it.

#include <QDate>
#include <QString>
#include <array>
#include <optional>

namespace varnelo::printing {

struct OrderPrintRow {
    // order header (pedidos_mestre) and handheld order (pedidos_palm)
    int PEDIDO = 0;
    QString codbarra; // PEDIDO left-padded with zeros to 10 digits
    QDate DATA;
    int COD_CLIENTE = 0;
    int COD_VENDEDOR = 0;
    QString ORDEM_ENTREGA;
    QString AUTORIZACAO;
    QString TIPO_PEDIDO; // of the order header
    double TOTAL_PEDIDO = 0;
    QString PGTO;
    QString OBS;
    QString TIPO_PEDIDO_PALM; // the second TIPO_PEDIDO, of the handheld order
    // client and representative
    QString NOME_RAZAO, CPF_CNPJ, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, FANTASIA, NOME_POPULAR,
        LOCAL_REFERENCIA;
    QString NOME_VENDEDOR;
    // order line
    int CODIGO_REFERENCIA = 0;
    double CAT = 0;
    double VALOR_ORIGINAL = 0;
    double VALOR_UNITARIO = 0;
    int QUANTIDADE = 0;
    int COD_PRODUTO = 0;
    QString NOME_PRODUTO, UNIDADE, FABRICANTE, TIPO;
    std::optional<QString> COR; // null prints differently from empty on the loading copy
    QString TIPO_PAGAMENTO;
    double CUSTO = 0;
    int SEQUENCIA = 0;
    QString PGTO_STR;
    int optord = 0;
    double TOTAL = 0; // QUANTIDADE x VALOR_UNITARIO
    // product
    QString UNIDADEPESO;
    double PESO = 0;
    QString FILO;
    std::array<QString, 3> GALPAO, RUA, COLUNA, LOCAL; // warehouse slots 1..3
    QString CD;
    QString barra_conferencia;
    QString LOC;
};

} // namespace varnelo::printing
