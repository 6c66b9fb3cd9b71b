#include "src/plugin/secretmasking.h"

#include <gtest/gtest.h>

using varnelo::plugin::maskSecrets;

TEST(SecretMasking, PasswordsAndConnectionParameters) {
    struct Case {
        const char* name;
        QString text;
        QStringList known;
        QString expected;
    };
    const Case cases[] = {
        {"params lines",
         "Params: user_name=SYSDBA\npassword=masterkey",
         {},
         "Params: user_name=****\npassword=****"},
        {"blanks and colon", "Senha : abc123; Usuario: joao", {}, "Senha : ****; Usuario: ****"},
        {"quoted", "password='a b c' ok", {}, "password=**** ok"},
        {"gateway form", "POST db=centro&u=ana&p=x%26y failed", {}, "POST db=centro&u=****&p=**** failed"},
        {"url query",
         "http://127.0.0.1/x.dll/login?db=a&p=pw",
         {},
         "http://127.0.0.1/x.dll/login?db=a&p=****"},
        {"dpb",
         "isc_dpb_password pw1 isc_dpb_user_name=SYSDBA",
         {},
         "isc_dpb_password **** isc_dpb_user_name=****"},
        {"url user information",
         "falha em http://ana:S3gr3d0-x@127.0.0.1:8080/gw/sql",
         {},
         "falha em http://ana:****@127.0.0.1:8080/gw/sql"},
        {"known secret with a blank after its name",
         "password=minha senha; ok",
         {"minha senha"},
         "password=****; ok"},
        {"pwd pair", "DSN=centro;PWD=x9;", {}, "DSN=centro;PWD=****;"},
        {"proxy", "ProxySenha=prx ProxyUsuario=u1", {}, "ProxySenha=**** ProxyUsuario=****"},
        {"plain message untouched",
         "Tabela desconhecida: PEDIDOS, up=1, group=2",
         {},
         "Tabela desconhecida: PEDIDOS, up=1, group=2"},
        {"empty known secret ignored", "nada aqui", {""}, "nada aqui"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(maskSecrets(c.text, c.known).toStdString(), c.expected.toStdString()) << c.name;
}

// Only where a password travels is it hidden: a message that merely contains the password's
// characters (a short password, a word, a path component) keeps every one of them.
TEST(SecretMasking, TheRestOfTheMessageStaysIntact) {
    struct Case {
        const char* name;
        QString password;
        QString text;
        QString expected;
    };
    const Case cases[] = {
        {"two letters", "er", "I/O error during \"open\" operation for file \"/dados/centro.fdb\"",
         "I/O error during \"open\" operation for file \"/dados/centro.fdb\""},
        {"one digit", "1", "Pedido 1001 não encontrado", "Pedido 1001 não encontrado"},
        {"realistic", "Tr0ub4dor&3",
         "Your user name and password are not defined. user_name=ANA password=Tr0ub4dor&3",
         "Your user name and password are not defined. user_name=**** password=****"},
        {"part of the database path", "centro", "cannot attach to /srv/zav/centro/centro.fdb",
         "cannot attach to /srv/zav/centro/centro.fdb"},
        {"known password after its name and a blank", "1", "senha 1 recusada para o pedido 1001",
         "senha **** recusada para o pedido 1001"},
        {"in the connection parameters", "centro", "Params: password=centro\nDatabase: /srv/zav/centro.fdb",
         "Params: password=****\nDatabase: /srv/zav/centro.fdb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(maskSecrets(c.text, {c.password}).toStdString(), c.expected.toStdString()) << c.name;
}
