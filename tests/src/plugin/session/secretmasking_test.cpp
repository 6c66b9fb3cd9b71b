#include "src/plugin/secretmasking.h"

#include <gtest/gtest.h>

using varnelo::session::maskSecrets;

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
        {"known secret anywhere",
         "login as SYSDBA with hunter2 refused",
         {"hunter2"},
         "login as SYSDBA with **** refused"},
        {"longest known first", "abc abcdef", {"abc", "abcdef"}, "**** ****"},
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
