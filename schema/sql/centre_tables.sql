/* Tables of a distribution-centre database.

   The database is created with DEFAULT CHARACTER SET WIN1252 (SQL dialect 3). Names are unquoted,
   so the module's SQL finds them in any letter case. Flag columns hold 'SIM' / 'NÃO' and are
   compared exactly, so they keep the plain WIN1252 collation; names of people, firms and places
   use WIN_PTBR, which sorts and compares them without regard to case and accents.

   Money is NUMERIC(15,4): the module writes amounts with four decimals and reads them as floating
   point. There are no foreign keys: the host deletes order headers and lines independently of
   their handheld order, lots and exchanges, and the module relies on that. */

/* Orders as they arrive from the handhelds. The first 18 characters of CODDH group the parts of
   one handheld order across the centres. OBS is a text blob: deletion notes are appended to it
   with ||, and the order list reads its first 3000 characters. */
CREATE TABLE PEDIDOS_PALM (
    PEDIDO          INTEGER NOT NULL,
    CODDH           VARCHAR(30),
    CODIGO_CLIENTE  INTEGER,
    DATA            DATE,
    STATUS          VARCHAR(15),
    LANCADO         VARCHAR(3) DEFAULT 'NÃO',
    TIPO_PEDIDO     VARCHAR(15),
    TIPO_CLIENTE    VARCHAR(5),
    CODIGO_VENDEDOR INTEGER,
    PGTO            VARCHAR(30),
    TOTAL           NUMERIC(15,4),
    OBS             BLOB SUB_TYPE TEXT,
    CD              VARCHAR(30),
    ARQUIVO_XML     VARCHAR(500),
    LOTE_COMPLETO   VARCHAR(3) DEFAULT 'SIM',
    CONSTRAINT PK_PEDIDOS_PALM PRIMARY KEY (PEDIDO)
);

/* The host's order header. BAIXADO is 'SIM' once the order is written off; the module's queries
   require 'NÃO', so rows are never left null. AUTORIZACAO is a long VARCHAR (not a blob) because
   the cancelled-orders list puts it in one UNION column with PEDIDOS_PALM.OBS. */
CREATE TABLE PEDIDOS_MESTRE (
    PEDIDO          INTEGER NOT NULL,
    DATA            DATE,
    CODDH           VARCHAR(30),
    COD_CLIENTE     INTEGER,
    COD_VENDEDOR    INTEGER,
    VEND_EXTRA      INTEGER,
    TOTAL           NUMERIC(15,4) DEFAULT 0,
    COMISSAO        NUMERIC(15,4) DEFAULT 0,
    NUMERO_NFE      INTEGER DEFAULT 0,
    BAIXADO         VARCHAR(3) DEFAULT 'NÃO',
    STATUS          VARCHAR(20),
    AUTORIZACAO     VARCHAR(2000),
    IMPCARREG       INTEGER,
    RESERVA_ESTOQUE VARCHAR(3),
    ORDEM_ENTREGA   VARCHAR(20),
    OBS             VARCHAR(1000),
    TIPO_PEDIDO     VARCHAR(15),
    CONSTRAINT PK_PEDIDOS_MESTRE PRIMARY KEY (PEDIDO)
);

/* Order lines. CODIGO is the price-band code (below 5000000 normal, 5xxxxxx to 9xxxxxx the bands
   P50 to P90); CODIGO_REFERENCIA is the base product whose row in PRODUTOS holds the stock. A line
   is identified by SEQUENCIA, TIPO_PAGAMENTO, COD_PEDIDO and CODIGO together. */
CREATE TABLE PEDIDOS_PRODUTOS (
    COD_PEDIDO         INTEGER NOT NULL,
    SEQUENCIA          INTEGER NOT NULL,
    CODIGO             INTEGER NOT NULL,
    CODIGO_REFERENCIA  INTEGER,
    NOME               VARCHAR(40),
    FABRICANTE         VARCHAR(30),
    TIPO               VARCHAR(30),
    COR                VARCHAR(3),
    TIPO_PAGAMENTO     VARCHAR(1) NOT NULL,
    QUANTIDADE         INTEGER,
    VALOR_UNITARIO     NUMERIC(15,4),
    VALOR_ORIGINAL     NUMERIC(15,4),
    COMISSAO           NUMERIC(9,4) DEFAULT 0,
    PGTO               VARCHAR(30),
    CAT                NUMERIC(9,4) DEFAULT 0,
    CUSTO              NUMERIC(15,4),
    OPTORD             INTEGER,
    COMISSAO_ADICIONAL NUMERIC(15,4) DEFAULT 0,
    CONSTRAINT PK_PEDIDOS_PRODUTOS PRIMARY KEY (COD_PEDIDO, SEQUENCIA, TIPO_PAGAMENTO, CODIGO)
);

/* Products: one row per base code and one per price-band code; CODIGO_REFERENCIA of every row
   names its base product (a base row names itself). VELDRA1..VELDRA4 are the table prices per
   payment term. FILO: 'B', 'K' bicycles; 'M', 'O' motorcycles. UNIDADEPESO 'KG' means PESO is in
   kilograms, anything else grams. A warehouse slot of '-----' is unused. */
CREATE TABLE PRODUTOS (
    CODIGO             INTEGER NOT NULL,
    CODIGO_REFERENCIA  INTEGER,
    NOME               VARCHAR(40) COLLATE WIN_PTBR,
    TIPO               VARCHAR(30),
    COR                VARCHAR(3),
    FABRICANTE         VARCHAR(30),
    FILO               VARCHAR(1),
    VELDRA1            NUMERIC(15,4),
    VELDRA2            NUMERIC(15,4),
    VELDRA3            NUMERIC(15,4),
    VELDRA4            NUMERIC(15,4),
    ESTOQUE_ATUAL      INTEGER DEFAULT 0,
    E_NEUTRO           INTEGER DEFAULT 0,
    UNIDADE            VARCHAR(5),
    UNIDADEPESO        VARCHAR(5),
    PESO               NUMERIC(15,4),
    GALPAO1            VARCHAR(15),
    RUA1               VARCHAR(10),
    COLUNA1            VARCHAR(10),
    LOCAL1             VARCHAR(10),
    GALPAO2            VARCHAR(15),
    RUA2               VARCHAR(10),
    COLUNA2            VARCHAR(10),
    LOCAL2             VARCHAR(10),
    GALPAO3            VARCHAR(15),
    RUA3               VARCHAR(10),
    COLUNA3            VARCHAR(10),
    LOCAL3             VARCHAR(10),
    CD                 VARCHAR(30),
    BARRA_CONFERENCIA  VARCHAR(20),
    COMISSAO_ADICIONAL NUMERIC(15,4) DEFAULT 0,
    CONSTRAINT PK_PRODUTOS PRIMARY KEY (CODIGO)
);

/* Clients. CPF_CNPJ is stored punctuated ("123.456.789-09", "12.345.678/0001-95"). FLAG above 0
   marks a client not yet validated. */
CREATE TABLE CLIENTES (
    CODIGO             INTEGER NOT NULL,
    CPF_CNPJ           VARCHAR(18),
    NOME_RAZAO         VARCHAR(50) COLLATE WIN_PTBR,
    UF                 VARCHAR(2),
    CIDADE             VARCHAR(30) COLLATE WIN_PTBR,
    TELEFONE_COMERCIAL VARCHAR(20),
    FLAG               INTEGER DEFAULT 0,
    ENDERECO           VARCHAR(50),
    NUMERO             VARCHAR(10),
    BAIRRO             VARCHAR(30) COLLATE WIN_PTBR,
    CEP                VARCHAR(10),
    FANTASIA           VARCHAR(30) COLLATE WIN_PTBR,
    NOME_POPULAR       VARCHAR(30) COLLATE WIN_PTBR,
    LOCAL_REFERENCIA   VARCHAR(60),
    CONSTRAINT PK_CLIENTES PRIMARY KEY (CODIGO)
);

/* Sellers: codes of at most four digits. SUPERVISAO is the supervisor's own seller code;
   supervisors have 'SUPERVISOR' in FUNCAO. CODORDEM is the delivery code of the seller's route. */
CREATE TABLE VENDEDORES (
    CODIGO         INTEGER NOT NULL,
    NOME           VARCHAR(50) COLLATE WIN_PTBR,
    FUNCAO         VARCHAR(20),
    COD_FORNECEDOR INTEGER,
    ATIVO          VARCHAR(3) DEFAULT 'SIM',
    SUPERVISAO     INTEGER,
    TELEVENDAS     VARCHAR(3) DEFAULT 'NÃO',
    CODORDEM       VARCHAR(10),
    CONSTRAINT PK_VENDEDORES PRIMARY KEY (CODIGO),
    CONSTRAINT CK_VENDEDORES_CODIGO CHECK (CODIGO BETWEEN 0 AND 9999)
);

/* Lots: one per seller and load, written by P_CARREGAMENTO1 only. DATA_SAIDA is a DATE because
   the module finds a new load by comparing it with a date literal. VALE_VIAGEM is DOUBLE
   PRECISION, the type the voucher arrives in, so the sum over a load's lots is exactly the
   voucher passed. */
CREATE TABLE LOTES_MESTRE (
    NUMERO           INTEGER NOT NULL,
    CARREGAMENTO     INTEGER,
    COD_VENDEDOR     INTEGER,
    MOTORISTA        VARCHAR(60),
    VEICULO          VARCHAR(10),
    DATA_SAIDA       DATE,
    PREVISAO_CHEGADA DATE,
    KM_INICIAL       INTEGER,
    VALE_VIAGEM      DOUBLE PRECISION DEFAULT 0,
    FECHADO          VARCHAR(3) DEFAULT 'NÃO',
    STATUS           VARCHAR(15) DEFAULT 'ABERTURA',
    DATA_ABERTURA    DATE,
    CONSTRAINT PK_LOTES_MESTRE PRIMARY KEY (NUMERO)
);

CREATE TABLE LOTES_PEDIDOS (
    NUM_LOTE INTEGER NOT NULL,
    PEDIDO   INTEGER NOT NULL,
    CONSTRAINT PK_LOTES_PEDIDOS PRIMARY KEY (NUM_LOTE, PEDIDO)
);

/* The route of a load, one row per city in visiting order. */
CREATE TABLE LOTES_ROTEAMENTO (
    NUM_CARREGAMENTO INTEGER NOT NULL,
    ORDEM            INTEGER NOT NULL,
    UF               VARCHAR(2),
    CIDADE           VARCHAR(30),
    CONSTRAINT PK_LOTES_ROTEAMENTO PRIMARY KEY (NUM_CARREGAMENTO, ORDEM)
);

/* Accountability entries of a load; DOC_NUMERO holds a boleto's nosso número. */
CREATE TABLE LOTES_PREST (
    CODIGO           INTEGER NOT NULL,
    NUM_CARREGAMENTO INTEGER,
    DOC_NUMERO       VARCHAR(20),
    VALOR            NUMERIC(15,4),
    DATA             DATE,
    CONSTRAINT PK_LOTES_PREST PRIMARY KEY (CODIGO)
);

CREATE TABLE MOTORISTA (
    CODIGO INTEGER NOT NULL,
    NOME   VARCHAR(60) COLLATE WIN_PTBR,
    ATIVO  VARCHAR(3) DEFAULT 'SIM',
    CONSTRAINT PK_MOTORISTA PRIMARY KEY (CODIGO)
);

CREATE TABLE VEICULOS (
    PLACA     VARCHAR(10) NOT NULL,
    DESCRICAO VARCHAR(40),
    CONSTRAINT PK_VEICULOS PRIMARY KEY (PLACA)
);

/* Company cash book; the module posts travel vouchers into it and counts them by PREST. */
CREATE TABLE CAIXAEMPRESARIAL (
    DATA           DATE,
    DATA_HORA      TIMESTAMP,
    USUARIO        VARCHAR(63),
    DEB_CRE        VARCHAR(10),
    DESPESA        VARCHAR(10),
    VALOR          NUMERIC(15,4),
    DESCRICAO      VARCHAR(100),
    MOVIMENTO      VARCHAR(15),
    ORIGEM         VARCHAR(15),
    NF             VARCHAR(15),
    COD_FORNECEDOR INTEGER,
    ANTECIPADO     VARCHAR(3),
    DOCUMENTO      VARCHAR(30),
    TPPAGTO        VARCHAR(1),
    FECHADO        VARCHAR(3),
    CODDH          VARCHAR(20),
    CENTRO_CUSTO   VARCHAR(30),
    PREST          INTEGER,
    PEDIDO         INTEGER,
    NOME_BANCO     VARCHAR(40),
    AGENCIA        VARCHAR(10),
    CONTA          VARCHAR(20),
    CD             VARCHAR(30)
);

/* Exchange items tied to an order; CODDH is the 18-character group key of that order. */
CREATE TABLE TROCAS (
    CODDH          VARCHAR(30),
    PEDIDO         INTEGER,
    NFE            INTEGER,
    CODIGO         INTEGER,
    QUANTIDADE     INTEGER,
    VALOR_UNITARIO NUMERIC(15,4),
    COD_CLIENTE    INTEGER
);

/* Stock entries ("Marcar como falta" writes 'COM RETORNO AO ESTOQUE'). */
CREATE TABLE ENTRADAS (
    DATA    DATE,
    CODPRO  INTEGER,
    QUANT   INTEGER,
    NF      INTEGER,
    OBS     VARCHAR(100),
    USUARIO VARCHAR(63)
);

/* The centres, the same list in every centre database. DESCRICAO is the centre name, PADRAO 'SIM'
   marks the default. The other columns are what the host copies into its centre cache: the
   database of the centre, the rights granted there ('SIM' grants) and the date-range limit. */
CREATE TABLE CDS (
    DESCRICAO              VARCHAR(30) NOT NULL,
    PADRAO                 VARCHAR(3) DEFAULT 'NÃO',
    CD                     VARCHAR(30),
    DB                     VARCHAR(255),
    EXCLUIR_PEDIDO         VARCHAR(3) DEFAULT 'NÃO',
    ALTERA_PEDIDO_ORIGINAL VARCHAR(3) DEFAULT 'NÃO',
    MARCA_FALTA            VARCHAR(3) DEFAULT 'NÃO',
    TROCA_CLIENTE          VARCHAR(3) DEFAULT 'NÃO',
    TROCAR_PRAZOS          VARCHAR(3) DEFAULT 'NÃO',
    IMPRESSAO_PEDIDO_LIVRE VARCHAR(3) DEFAULT 'NÃO',
    EXCLUIR_BOLETO         VARCHAR(3) DEFAULT 'NÃO',
    BAIXAR_BOLETO          VARCHAR(3) DEFAULT 'NÃO',
    LIMITE_FAT_ENTRADA     INTEGER DEFAULT 0,
    CONSTRAINT PK_CDS PRIMARY KEY (DESCRICAO)
);

/* One row of configuration values: the WMS switch and what the host caches as its
   configuration table (order-file service address, monthly interest, voucher cost centre). */
CREATE TABLE CONFIGURACOES (
    USA_WMS        VARCHAR(3) DEFAULT 'NÃO',
    URL_XML_UPLOAD VARCHAR(255),
    JUROS_COBRANCA NUMERIC(9,4) DEFAULT 0,
    CC_VALES       VARCHAR(30)
);

/* The WMS's view of orders and lines; SYNCDATE null means "still to be sent". */
CREATE TABLE ORDERS (
    ID       INTEGER NOT NULL,
    ZAV_DONE INTEGER DEFAULT 0,
    SYNCDATE TIMESTAMP,
    CONSTRAINT PK_ORDERS PRIMARY KEY (ID)
);

CREATE TABLE ORDERITEM (
    ID        INTEGER NOT NULL,
    ORDERID   INTEGER NOT NULL,
    PRODUCTID INTEGER,
    QUANTITY  INTEGER,
    SYNCDATE  TIMESTAMP,
    CONSTRAINT PK_ORDERITEM PRIMARY KEY (ID)
);

/* Scheduled e-mail reports: SQL is a whole SELECT, sent every DIAS_ENVIAR days to LISTA_EMAILS
   (comma-separated) through the SMTP server named in the row. */
CREATE TABLE CONSULTA_ENVIAR_EMAIL (
    ID           INTEGER NOT NULL,
    SQL          BLOB SUB_TYPE TEXT,
    DESCRICAO    VARCHAR(100),
    CD           VARCHAR(30),
    DIAS_ENVIAR  INTEGER,
    ULTIMO_ENVIO DATE,
    FLAG         INTEGER DEFAULT 1,
    HOST         VARCHAR(100),
    PORTA        INTEGER,
    USUARIO      VARCHAR(100),
    SENHA        VARCHAR(100),
    EMAIL_DE     VARCHAR(100),
    NOME_DE      VARCHAR(100),
    LISTA_EMAILS VARCHAR(2000),
    CONSTRAINT PK_CONSULTA_ENVIAR_EMAIL PRIMARY KEY (ID)
);

/* The items of a handheld order as the handheld sent them, per centre. */
CREATE TABLE PEDIDOS_MOBILE (
    CODIGO         INTEGER,
    NOME           VARCHAR(40),
    FABRICANTE     VARCHAR(30),
    TIPO           VARCHAR(30),
    COR            VARCHAR(3),
    QUANTIDADE     INTEGER,
    VALOR_UNITARIO NUMERIC(15,4),
    NOME_CD        VARCHAR(30),
    CODDH          VARCHAR(30)
);

/* Warehouse work per order and employee. */
CREATE TABLE FUNCIONARIOS (
    MATRICULA INTEGER NOT NULL,
    NOME      VARCHAR(50) COLLATE WIN_PTBR,
    CONSTRAINT PK_FUNCIONARIOS PRIMARY KEY (MATRICULA)
);

CREATE TABLE PREMIACAO_DEPOSITO (
    PROCESSO              VARCHAR(40),
    MATRICULA_FUNCIONARIO INTEGER,
    PEDIDO                INTEGER,
    DATA_HORA             TIMESTAMP
);

/* Numbers for loads and lots made by P_CARREGAMENTO1; the demo loader moves them past its data. */
CREATE SEQUENCE GEN_CARREGAMENTO;
CREATE SEQUENCE GEN_LOTES_MESTRE;

COMMIT;
