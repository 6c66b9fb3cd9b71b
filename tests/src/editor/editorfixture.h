#pragma once
// The order editor's work on a fresh demo centre (VELDRA), with scripted boxes and a scripted
// deletion confirmation, and small readers and writers of the centre database.
#include "src/editor/orderediting.h"
#include "tests/src/inbox/orders/inboxfixture.h"

#include <gtest/gtest.h>

namespace varnelo::test {

struct EditorFixture : InboxFixture {
    // Order numbers of the demo's fixed cases in VELDRA: index + 1000001.
    static int order(int index) { return 1000001 + index; }

    // The balance rule and the invoice question have tests of their own: here the centre lets a
    // line go below the table price and no order carries an NF-e.
    EditorFixture() : editing(form->AIBZav(), prompts) {
        setAnswer(editor::DeletionAnswer::Yes);
        setRight("altera_pedido_original", true);
        exec(QStringLiteral("update pedidos_mestre set numero_nfe = 0"));
    }

    void setAnswer(int answer, const QString& reason = QStringLiteral("cliente desistiu da compra")) {
        editing.setDeletionAsker(
            [this, answer, reason](const QString& caption, const QString& question, bool shortage) {
                asked << caption + QStringLiteral("|") + question;
                shortageOffered = shortage;
                return editor::DeletionAnswer{answer, reason};
            });
    }
    // The editor on an order as the main window hands it over.
    void openOrder(int pedido) {
        editor::EditorInputs in;
        in.centre = QStringLiteral("VELDRA");
        in.pedido = pedido;
        in.coddh = value(QStringLiteral("select coddh from pedidos_mestre where pedido = %1").arg(pedido));
        const QString reserva =
            value(QStringLiteral("select reserva_estoque from pedidos_mestre where pedido = %1").arg(pedido));
        in.reserva = reserva.isEmpty() ? QStringLiteral("NÃO") : reserva;
        editing.setInputs(in);
        editing.loadLines();
        editing.loadExchanges();
    }
    QString value(const QString& sql) const { return column(sql).value(0); }
    int number(const QString& sql) const { return value(sql).toInt(); }
    void exec(const QString& sql) const {
        db::TInfoIBQuery q(&form->AIBZav(), &form->Tr_Geral());
        form->Tr_Geral().setActive(false);
        form->Tr_Geral().StartWork();
        q.setSQL(sql);
        q.ExecSQL();
        form->Tr_Geral().CommitWork();
    }
    // A right of VELDRA as the host caches it.
    void setRight(const char* permission, bool granted) const {
        exec(QStringLiteral("update cds set %1 = '%2' where descricao = 'VELDRA'")
                 .arg(QString::fromLatin1(permission),
                      granted ? QStringLiteral("SIM") : QStringLiteral("NÃO")));
        env.writeCachedTables();
    }
    int stock(int product) const {
        return number(QStringLiteral("select estoque_atual from produtos where codigo = %1").arg(product));
    }
    int neutral(int product) const {
        return number(QStringLiteral("select e_neutro from produtos where codigo = %1").arg(product));
    }
    int entries(int pedido) const {
        return number(
            QStringLiteral("select count(*) from entradas where nf = %1 and obs = 'COM RETORNO AO ESTOQUE'")
                .arg(pedido));
    }
    int lineCount(int pedido) const {
        return number(
            QStringLiteral("select count(*) from pedidos_produtos where cod_pedido = %1").arg(pedido));
    }
    QString notes(int pedido) const {
        return value(QStringLiteral("select cast(substring(obs from 1 for 3000) as varchar(3000)) from "
                                    "pedidos_palm where pedido = %1")
                         .arg(pedido));
    }
    int currentInt(const char* field) {
        return editing.lines().fieldByName(QString::fromLatin1(field))->asInteger();
    }

    editor::OrderEditing editing;
    QStringList asked;
    bool shortageOffered = false;
};

} // namespace varnelo::test
