/* Procedures of a distribution-centre database that the order inbox calls. */

CREATE EXCEPTION E_CARREGAMENTO 'Carregamento inválido';
COMMIT;

SET TERM ^ ;

/* PEDIDOS_SEM_ITENS: run at every start of the inbox; its result is not read.
   Chosen behaviour: a handheld order that is not yet launched and whose host header has no line
   at all arrived incomplete (the lines travel after the header). It is marked
   LOTE_COMPLETO = 'NÃO', so the list shows it as "Incompleto", and its header total and
   commission are set to 0, so no stale figure is shown for it. Orders with lines are never
   touched (a lot once marked incomplete by the handheld stays so), nothing is deleted, and
   running it again changes nothing more. */
CREATE OR ALTER PROCEDURE PEDIDOS_SEM_ITENS
AS
BEGIN
    UPDATE PEDIDOS_PALM P
       SET P.LOTE_COMPLETO = 'NÃO'
     WHERE P.LANCADO IS DISTINCT FROM 'SIM'
       AND P.LOTE_COMPLETO IS DISTINCT FROM 'NÃO'
       AND EXISTS (SELECT 1 FROM PEDIDOS_MESTRE M WHERE M.PEDIDO = P.PEDIDO)
       AND NOT EXISTS (SELECT 1 FROM PEDIDOS_PRODUTOS I WHERE I.COD_PEDIDO = P.PEDIDO);

    UPDATE PEDIDOS_MESTRE M
       SET M.TOTAL = 0, M.COMISSAO = 0
     WHERE (M.TOTAL IS DISTINCT FROM 0 OR M.COMISSAO IS DISTINCT FROM 0)
       AND NOT EXISTS (SELECT 1 FROM PEDIDOS_PRODUTOS I WHERE I.COD_PEDIDO = M.PEDIDO)
       AND EXISTS (SELECT 1 FROM PEDIDOS_PALM P
                    WHERE P.PEDIDO = M.PEDIDO AND P.LANCADO IS DISTINCT FROM 'SIM');
END^

/* SALDO_PEDIDO(xcoddh): one row, SALDO = the order's balance against the price table.
   Chosen behaviour: the sum of QUANTIDADE * (VALOR_UNITARIO - VALOR_ORIGINAL) over every line of
   every part of the handheld order in this database, a part being a header whose CODDH starts
   with the first 18 characters of xcoddh. A price above the table adds credit, one below it uses
   credit. Parts in other centres' databases cannot be seen from here and count as 0. A null or
   unknown code, or an order without lines, gives 0. The prefix is matched with STARTING WITH, so
   '%' or '_' in a code are plain characters. */
CREATE OR ALTER PROCEDURE SALDO_PEDIDO (XCODDH VARCHAR(30))
RETURNS (SALDO NUMERIC(18,4))
AS
DECLARE VARIABLE GRUPO VARCHAR(18);
DECLARE VARIABLE PEDIDO INTEGER;
DECLARE VARIABLE PARTE NUMERIC(18,4);
BEGIN
    SALDO = 0;
    GRUPO = LEFT(TRIM(XCODDH), 18);
    /* Part by part, so that both lookups go through their indexes (CODDH, then COD_PEDIDO). */
    IF (GRUPO IS NOT NULL AND GRUPO <> '') THEN
        FOR SELECT PEDIDO FROM PEDIDOS_MESTRE WHERE CODDH STARTING WITH :GRUPO INTO :PEDIDO DO
        BEGIN
            SELECT COALESCE(SUM(QUANTIDADE * (VALOR_UNITARIO - VALOR_ORIGINAL)), 0)
              FROM PEDIDOS_PRODUTOS
             WHERE COD_PEDIDO = :PEDIDO
              INTO :PARTE;
            SALDO = SALDO + PARTE;
        END
    SUSPEND;
END^

/* P_CARREGAMENTO1: creates a load (xcarregamento = 0) or replaces the orders, route and trip data
   of an existing one, from the two SELECT texts it receives:
     xpedidos    "select cod_vendedor, pedido, tipo_pedido from pedidos_mestre where pedido in (...)"
     xroteamento a UNION of "select cast(N as integer) as ordem, cast('UF' as varchar(2)) as uf,
                 cast('CITY' as varchar(30)) as cidade from rdb$database", or empty.
   Chosen behaviour:
   - A new load takes its number from GEN_CARREGAMENTO; an unknown load number is an error
     (E_CARREGAMENTO) instead of silently making a load under a number nobody allocated.
   - Each text must be one SELECT statement (it runs with the caller's rights, and anything else
     is refused with E_CARREGAMENTO before it runs).
   - One lot per seller of the orders. A seller's existing lot in this load keeps its number,
     status and opening date; a new lot takes GEN_LOTES_MESTRE, status 'ABERTURA' and
     data_abertura = current_date. Lots of the load left without orders are removed.
   - An order travels on one load: linking it here removes it from any other lot first.
   - Every lot of the load gets the driver, plate, dates (as dates: the module finds a new load by
     comparing data_saida with a date literal), odometer and fechado. The whole voucher is kept on
     the load's lowest-numbered lot and 0 on the others, so the sum over the load's lots is the
     voucher passed.
   - The route replaces the load's rows in lotes_roteamento; an empty text leaves no route.
   - Orders text that yields no order is an error: a load without lots could not be found again
     and would be reported as made. */
CREATE OR ALTER PROCEDURE P_CARREGAMENTO1 (
    XCARREGAMENTO INTEGER,
    XMOTORISTA    VARCHAR(60),
    XVEICULO      VARCHAR(10),
    XDATA_SAIDA   TIMESTAMP,
    XPREVISAO     TIMESTAMP,
    XKM_INICIAL   INTEGER,
    XVALE_VIAGEM  DOUBLE PRECISION,
    XPEDIDOS      VARCHAR(30000),
    XROTEAMENTO   VARCHAR(30000),
    XFECHADO      VARCHAR(3))
AS
DECLARE VARIABLE CARGA INTEGER;
DECLARE VARIABLE LOTE INTEGER;
DECLARE VARIABLE VENDEDOR INTEGER;
DECLARE VARIABLE PEDIDO INTEGER;
DECLARE VARIABLE TIPO VARCHAR(15);
DECLARE VARIABLE ORDEM INTEGER;
DECLARE VARIABLE UF VARCHAR(2);
DECLARE VARIABLE CIDADE VARCHAR(30);
DECLARE VARIABLE PEDIDOS INTEGER = 0;
DECLARE VARIABLE PRIMEIRO INTEGER;
BEGIN
    IF (XPEDIDOS IS NULL OR UPPER(LEFT(TRIM(XPEDIDOS), 6)) <> 'SELECT') THEN
        EXCEPTION E_CARREGAMENTO 'Comando de pedidos inválido para o carregamento';
    IF (XROTEAMENTO IS NOT NULL AND TRIM(XROTEAMENTO) <> ''
        AND UPPER(LEFT(TRIM(XROTEAMENTO), 6)) <> 'SELECT') THEN
        EXCEPTION E_CARREGAMENTO 'Comando de roteamento inválido para o carregamento';

    IF (COALESCE(XCARREGAMENTO, 0) = 0) THEN
        CARGA = GEN_ID(GEN_CARREGAMENTO, 1);
    ELSE
    BEGIN
        CARGA = XCARREGAMENTO;
        IF (NOT EXISTS (SELECT 1 FROM LOTES_MESTRE WHERE CARREGAMENTO = :CARGA)) THEN
            EXCEPTION E_CARREGAMENTO 'Carregamento ' || :CARGA || ' não encontrado';
        DELETE FROM LOTES_PEDIDOS
         WHERE NUM_LOTE IN (SELECT NUMERO FROM LOTES_MESTRE WHERE CARREGAMENTO = :CARGA);
        DELETE FROM LOTES_ROTEAMENTO WHERE NUM_CARREGAMENTO = :CARGA;
    END

    FOR EXECUTE STATEMENT XPEDIDOS INTO :VENDEDOR, :PEDIDO, :TIPO DO
    BEGIN
        LOTE = NULL;
        SELECT FIRST 1 NUMERO FROM LOTES_MESTRE
         WHERE CARREGAMENTO = :CARGA AND COD_VENDEDOR IS NOT DISTINCT FROM :VENDEDOR
         ORDER BY NUMERO
          INTO :LOTE;
        IF (LOTE IS NULL) THEN
        BEGIN
            LOTE = GEN_ID(GEN_LOTES_MESTRE, 1);
            INSERT INTO LOTES_MESTRE (NUMERO, CARREGAMENTO, COD_VENDEDOR, STATUS, DATA_ABERTURA, VALE_VIAGEM)
            VALUES (:LOTE, :CARGA, :VENDEDOR, 'ABERTURA', CURRENT_DATE, 0);
        END
        DELETE FROM LOTES_PEDIDOS WHERE PEDIDO = :PEDIDO AND NUM_LOTE <> :LOTE;
        UPDATE OR INSERT INTO LOTES_PEDIDOS (NUM_LOTE, PEDIDO) VALUES (:LOTE, :PEDIDO)
            MATCHING (NUM_LOTE, PEDIDO);
        PEDIDOS = PEDIDOS + 1;
    END

    IF (PEDIDOS = 0) THEN
        EXCEPTION E_CARREGAMENTO 'Nenhum pedido encontrado para o carregamento';

    DELETE FROM LOTES_MESTRE L
     WHERE L.CARREGAMENTO = :CARGA
       AND NOT EXISTS (SELECT 1 FROM LOTES_PEDIDOS P WHERE P.NUM_LOTE = L.NUMERO);

    UPDATE LOTES_MESTRE
       SET MOTORISTA = :XMOTORISTA,
           VEICULO = :XVEICULO,
           DATA_SAIDA = CAST(:XDATA_SAIDA AS DATE),
           PREVISAO_CHEGADA = CAST(:XPREVISAO AS DATE),
           KM_INICIAL = :XKM_INICIAL,
           FECHADO = :XFECHADO,
           VALE_VIAGEM = 0
     WHERE CARREGAMENTO = :CARGA;

    SELECT MIN(NUMERO) FROM LOTES_MESTRE WHERE CARREGAMENTO = :CARGA INTO :PRIMEIRO;
    UPDATE LOTES_MESTRE SET VALE_VIAGEM = COALESCE(:XVALE_VIAGEM, 0) WHERE NUMERO = :PRIMEIRO;

    IF (XROTEAMENTO IS NOT NULL AND TRIM(XROTEAMENTO) <> '') THEN
        FOR EXECUTE STATEMENT XROTEAMENTO INTO :ORDEM, :UF, :CIDADE DO
            UPDATE OR INSERT INTO LOTES_ROTEAMENTO (NUM_CARREGAMENTO, ORDEM, UF, CIDADE)
            VALUES (:CARGA, :ORDEM, :UF, :CIDADE)
            MATCHING (NUM_CARREGAMENTO, ORDEM);
END^

SET TERM ; ^

COMMIT;
