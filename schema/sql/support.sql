/* The support database: the beneficiary bank accounts per centre, the extra days of a boleto's
   base date per state, the payment types the module caches, and the boleto title numbers. */

/* BANCO 0 to 10 selects the bank kind; RESPONEMISSAO 0 to 3; TIPOINSCRICAO 0 = CPF, 1 = CNPJ.
   PADRAO 'SIM' marks the default account of a centre (listed first by "order by padrao desc"). */
CREATE TABLE BOLETO_CEDENTES (
    CD                VARCHAR(30),
    PADRAO            VARCHAR(3) DEFAULT 'NÃO',
    CODIGOCEDENTE     VARCHAR(20) NOT NULL,
    NOME              VARCHAR(60),
    BANCO             INTEGER,
    CODIGOTRANSMISSAO VARCHAR(20),
    AGENCIA           VARCHAR(10),
    AGENCIADIGITO     VARCHAR(2),
    CONTA             VARCHAR(20),
    CONTADIGITO       VARCHAR(2),
    MODALIDADE        VARCHAR(10),
    CONVENIO          VARCHAR(20),
    RESPONEMISSAO     INTEGER DEFAULT 0,
    CNPJCPF           VARCHAR(18),
    TIPOINSCRICAO     INTEGER DEFAULT 1,
    LOGRADOURO        VARCHAR(60),
    NUMERORES         VARCHAR(10),
    COMPLEMENTO       VARCHAR(30),
    BAIRRO            VARCHAR(30),
    CIDADE            VARCHAR(30),
    UF                VARCHAR(2),
    CEP               VARCHAR(10),
    CARTEIRA          VARCHAR(10),
    CONSTRAINT PK_BOLETO_CEDENTES PRIMARY KEY (CODIGOCEDENTE)
);
CREATE INDEX IX_BOLETO_CEDENTES_CD ON BOLETO_CEDENTES (CD);

/* A state without a row adds 0 days. */
CREATE TABLE DATA_BASE_RETORNO (
    UF   VARCHAR(2) NOT NULL,
    DIAS INTEGER DEFAULT 0,
    CONSTRAINT PK_DATA_BASE_RETORNO PRIMARY KEY (UF)
);

/* Payment types; the module copies every column into its cache, sorted by DESCRICAO. */
CREATE TABLE TIPOS_PREST (
    CODIGO    INTEGER NOT NULL,
    DESCRICAO VARCHAR(40),
    SIGLA     VARCHAR(5),
    PARCELAS  INTEGER,
    PRAZOS    VARCHAR(30),
    ATIVO     VARCHAR(3) DEFAULT 'SIM',
    CONSTRAINT PK_TIPOS_PREST PRIMARY KEY (CODIGO)
);

/* Boleto title numbers: "select gen_id (numtitulo, 1) from rdb$database" gives a new number,
   greater than every earlier one, and numbers are never reused. */
CREATE SEQUENCE NUMTITULO;

COMMIT;
