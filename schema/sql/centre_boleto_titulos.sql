/* Stored boleto titles of a centre. The module creates this table itself in direct mode when it is
   missing, so a centre database may lack it; the types are the ones the module uses then
   (VARCHAR, DOUBLE PRECISION, DATE, INTEGER), plus BAIXADO, which the host sets when a title is
   paid. Rows are stored again on every print, so there is no unique key. */
CREATE TABLE BOLETO_TITULOS (
    NUMERO_TITULO    VARCHAR(15),
    NOME_RAZAO       VARCHAR(50),
    CODDH_PEDIDO     VARCHAR(20),
    VALOR            DOUBLE PRECISION,
    VENCIMENTO       DATE,
    GERADO           VARCHAR(3),
    IMPRESSO         VARCHAR(3),
    CPF_CNPJ         VARCHAR(18),
    PGTO             VARCHAR(15),
    NUMERO           VARCHAR(10),
    BAIRRO           VARCHAR(30),
    CIDADE           VARCHAR(30),
    UF               VARCHAR(2),
    CEP              VARCHAR(8),
    ENDERECO         VARCHAR(50),
    VALOR_ABATIMENTO DOUBLE PRECISION,
    VALOR_MORA_JUROS DOUBLE PRECISION,
    VALOR_DESCONTO   DOUBLE PRECISION,
    DATA_MORA_JUROS  DATE,
    DATA_DESCONTO    DATE,
    DATA_ABATIMENTO  DATE,
    DATA_PROTESTO    DATE,
    PERC_MULTA       DOUBLE PRECISION,
    MENSAGEM         VARCHAR(500),
    INSTRUCAO1       VARCHAR(300),
    INSTRUCAO2       VARCHAR(300),
    NOSSO_NUMERO     VARCHAR(20),
    QTD_PEDIDOS      INTEGER,
    DATA_EMISSAO     DATE,
    BAIXADO          VARCHAR(3)
);
CREATE INDEX IX_BOLETO_TITULOS_NOSSO_NUMERO ON BOLETO_TITULOS (NOSSO_NUMERO);
CREATE INDEX IX_BOLETO_TITULOS_EMISSAO ON BOLETO_TITULOS (DATA_EMISSAO);
CREATE INDEX IX_BOLETO_TITULOS_CODDH ON BOLETO_TITULOS (CODDH_PEDIDO);

COMMIT;
