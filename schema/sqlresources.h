#pragma once
// The SQL files of schema/sql, compiled into the library so that tools and tests never need the
// source tree at run time. Each text is a script for firebird::SqlScript (SET TERM for PSQL).

#include <QString>

namespace varnelo::schema::sql {

QString centreTables();        // tables and sequences of a centre database
QString centreIndexes();       // its secondary indexes (run after a bulk load)
QString centreProcedures();    // pedidos_sem_itens, saldo_pedido, p_carregamento1
QString centreBoletoTitulos(); // BOLETO_TITULOS (left out of some centres)
QString support();             // the support database, with the generator numtitulo

} // namespace varnelo::schema::sql
