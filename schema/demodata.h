#pragma once
// The rows the demo generator makes, one plain record per table row, in the columns' own terms.
// Values only: the generator fills them, the loader writes them.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

namespace varnelo::schema {

struct DemoClient {
    int codigo = 0;
    QString cpfCnpj; // punctuated, valid check digits
    QString nomeRazao;
    QString uf;
    QString cidade;
    QString telefone;
    int flag = 0;
    QString endereco;
    QString numero;
    QString bairro;
    QString cep;
    QString fantasia;
    QString nomePopular;
    QString localReferencia;
};

struct DemoSeller {
    int codigo = 0;
    QString nome;
    QString funcao; // "SUPERVISOR", "VENDEDOR", "TELEVENDAS"
    int codFornecedor = 0;
    QString ativo;
    int supervisao = 0;
    QString televendas;
    QString codordem;
};

struct DemoProduct {
    int codigo = 0;
    int codigoReferencia = 0;
    QString nome;
    QString tipo;
    QString cor;
    QString fabricante;
    QString filo;
    double prices[4] = {0, 0, 0, 0}; // VELDRA1..VELDRA4
    int estoque = 0;
    int eNeutro = 0;
    QString unidade;
    QString unidadePeso;
    double peso = 0;
    QString galpao[3], rua[3], coluna[3], local[3];
    QString cd;
    QString barra;
};

struct DemoLine {
    int sequencia = 0;
    int codigo = 0;
    int codigoReferencia = 0;
    QString nome, fabricante, tipo, cor;
    QString tipoPagamento;
    int quantidade = 0;
    double valorUnitario = 0;
    double valorOriginal = 0;
    double comissao = 0;
    QString pgto;
    double cat = 0;
    double custo = 0;
    int optord = 0;
    double comissaoAdicional = 0;
};

struct DemoExchange {
    QString coddh;
    int nfe = 0;
    int codigo = 0;
    int quantidade = 0;
    double valorUnitario = 0;
};

struct DemoMobileItem {
    int codigo = 0;
    QString nome, fabricante, tipo, cor;
    int quantidade = 0;
    double valorUnitario = 0;
};

// One handheld order with its host header, lines and side rows.
struct DemoOrder {
    int pedido = 0;
    QString coddh;
    int cliente = 0; // index into the client list
    int codigoCliente = 0;
    int codigoVendedor = 0;
    QDate data;       // handheld date
    QDate dataMestre; // header date
    QString status;
    QString lancado;
    QString tipoPedido;
    QString tipoCliente;
    QString pgto;
    double totalEsperado = 0;
    QString obs; // null when empty
    QString arquivoXml;
    QString loteCompleto;

    bool hasHeader = true;
    int vendExtra = 0; // 0 = none (stored as null)
    double total = 0;
    double comissao = 0;
    int numeroNfe = 0;
    QString baixado;
    QString statusMestre;
    QString autorizacao;
    int impcarreg = -1; // -1 = null
    QString reservaEstoque;
    QString ordemEntrega;
    QString obsMestre;

    QVector<DemoLine> lines;
    QVector<DemoExchange> exchanges;
    QVector<DemoMobileItem> mobile;
    bool wmsRow = false;
    int wmsDone = 0;
    bool wmsSynced = true;
    QVector<QString> warehouseSteps; // premiacao_deposito processes done for it
};

} // namespace varnelo::schema
