/*
 * Checks the main form from the outside: which controls and captions exist, the values they start
 * with, how the memos and the wait panel are placed, and what closing does to the connections.
 * Controls are found by object name, so renaming one breaks these tests even if the screen looks
 * the same. Most tests need only a widget application and ScriptedPrompts; the last one opens real
 * connections to the demo databases and places the form inside a host widget.
 */
#include "platform/ui/checkgroup.h"
#include "platform/ui/scriptedprompts.h"
#include "platform/ui/waitpanel.h"
#include "src/db/tinfoibdatabase.h"
#include "src/inbox/tformprincipal.h"
#include "tests/support/moduleenvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

using varnelo::inbox::TFormPrincipal;

namespace {

// Finds a child by object name and type. A missing name or a different type records a failure
// showing the name and gives null. EXPECT is used because the fatal ASSERT macros cannot appear in
// a function that returns a value.
template <typename T> T* w(const QWidget& form, const char* name) {
    T* found = form.findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(found) << name;
    return found;
}

QStringList comboItems(QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

} // namespace

TEST(TFormPrincipal, EveryMandatedControlIsThere) {
    varnelo::test::widgetApp();
    varnelo::ui::ScriptedPrompts prompts;
    TFormPrincipal form(nullptr, &prompts);
    EXPECT_EQ(form.objectName(), QStringLiteral("FormPrincipal"));
    // The names other parts of the module and the stored column choice know the controls by.
    const char* const mandated[] = {
        // filter panel
        "CLancado", "Data1", "Data2", "CIE", "CBaixado", "CTipo", "CPgto", "CSelecao", "CCDs", "CStatus",
        "CTipos", "ETipo", "CVendExtra", "EVendedor", "CRepresentante", "CSupervisor", "BtConsultar",
        // the pages "Pedidos" and "Pedidos Cancelados"
        "PageControl1", "Grade1", "LTotalEsperado", "LTotalReal", "LQtd", "LInvalido", "LIncompleto",
        "LSelecaoIndividual", "LSelecaoTodos", "LCancelados", "Grade4",
        // bottom bar and wait panel
        "CCampos", "EValor", "P1", "BtMovimentacao", "BtFaltas", "BtEditarPedidos", "BtImprimir", "BtFiltrar",
        "BtCampos", "PAguarde"};
    // Missing names are gathered first, so one run reports them all instead of stopping at the
    // first.
    QStringList missing;
    for (const char* name : mandated)
        if (!form.findChild<QWidget*>(QString::fromLatin1(name)))
            missing << QString::fromLatin1(name);
    EXPECT_TRUE(missing.isEmpty()) << "missing: " << missing.join(", ").toStdString();

    // The captions the filter panel and the tabs show, wherever they sit.
    QStringList texts;
    // Captions may belong to labels, to buttons of any kind (check boxes included) or to group box
    // titles, so all three are pooled. The comparison below is on the whole text: an added space
    // or a mnemonic ampersand would make a caption count as missing.
    for (auto* l : form.findChildren<QLabel*>())
        texts << l->text();
    for (auto* b : form.findChildren<QAbstractButton*>())
        texts << b->text();
    for (auto* g : form.findChildren<QGroupBox*>())
        texts << g->title();
    QStringList absent;
    for (const char* caption : {"Lançado:",      "De:",          "Até:",
                                "I.E.:",         "BX:",          "Tipo:",
                                "Pgto:",         "Seleção",      "CD:",
                                "Status",        "Tipo Ind:",    "Tele-Vendas:",
                                "Rep.:",         "Super:",       "Consultar",
                                "Esp:",          "Real:",        "Qtd/Folhas:",
                                "Análise",       "Obs",          "Não Autorizado",
                                "Inválido",      "Incompleto",   "Individual - F5",
                                "Todos - F6",    "Movimentação", "Itens/Faltas",
                                "Editar Pedido", "Imprimir",     "Filtrar",
                                "Campos"})
        if (!texts.contains(QString::fromUtf8(caption)))
            absent << QString::fromUtf8(caption);
    EXPECT_TRUE(absent.isEmpty()) << "captions missing: " << absent.join(", ").toStdString();
}

TEST(TFormPrincipal, FrameStartsAsDesigned) {
    varnelo::test::widgetApp();
    varnelo::ui::ScriptedPrompts prompts;
    TFormPrincipal form(nullptr, &prompts);
    form.resize(1100, 700);
    form.show();

    QStringList tabs;
    for (int i = 0; i < w<QTabWidget>(form, "PageControl1")->count(); ++i)
        tabs << w<QTabWidget>(form, "PageControl1")->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Pedidos", "Pedidos no Aguardo", "Pedidos Cancelados", "Roteamento",
                                 "Gerenciar Títulos", "Faltas", "Produtos em Pedidos"}));
    EXPECT_TRUE(w<QTabWidget>(form, "PageControl1")->isHidden()); // shown by the start-up

    // Both the order of the items and the initial choice are checked, as comboItems lists the
    // entries from top to bottom.
    struct ComboCase {
        QComboBox* combo;
        QStringList items;
        QString current;
    };
    const ComboCase combos[] = {
        {w<QComboBox>(form, "CLancado"), {"TODOS", "SIM", "NÃO"}, "NÃO"},
        {w<QComboBox>(form, "CIE"), {"TODOS", "SIM", "NÃO"}, "TODOS"},
        {w<QComboBox>(form, "CBaixado"), {"TD", "NÃO", "SIM"}, "NÃO"},
        {w<QComboBox>(form, "CTipo"), {"TODOS", "VENDA", "TROCA", "TRANSFERENCIA", "MOSTRUARIO"}, "TODOS"},
        {w<QComboBox>(form, "CPgto"), {"TODOS", "DN", "CH", "DP"}, "TODOS"},
        {w<QComboBox>(form, "CTipos"), {"TODOS", "PEDIDO", "CLIENTE", "ORD ENTREGA", "NF-E"}, "TODOS"},
    };
    for (const auto& c : combos) {
        EXPECT_EQ(comboItems(c.combo), c.items) << c.combo->objectName().toStdString();
        EXPECT_EQ(c.combo->currentText(), c.current) << c.combo->objectName().toStdString();
    }
    EXPECT_EQ(w<varnelo::ui::CheckGroup>(form, "CStatus")->items(),
              (QStringList{"TODOS", "APTO", "ANALISANDO", "EXCLUIR", "IMPRESSO", "SEPARADO", "CONFERIDO",
                           "EMBALADO", "CARREGADO", "ENTREGUE", "ENT.BALCAO"}));
    // Eleven columns for eleven items, so the status boxes fit in a single row; adding a status
    // means raising this number too.
    EXPECT_EQ(w<varnelo::ui::CheckGroup>(form, "CStatus")->columns(), 11);
    // The field starts disabled, so no text can be typed into it until something enables it.
    EXPECT_FALSE(w<QLineEdit>(form, "ETipo")->isEnabled());
    EXPECT_EQ(w<QLineEdit>(form, "ETipo")->maxLength(), 30);
    EXPECT_EQ(w<QLineEdit>(form, "EVendedor")->maxLength(), 30);
    EXPECT_FALSE(w<QCheckBox>(form, "CVendExtra")->isChecked());
    EXPECT_EQ(w<QWidget>(form, "PFiltros")->height(), 100);
    // The wait panel exists from construction but stays hidden even after the form is shown;
    // ShowWaitPanel brings it up.
    EXPECT_TRUE(form.PAguarde().isHidden());
    EXPECT_TRUE(form.PAguarde().font().bold());
}

TEST(TFormPrincipal, MemosShareTheWidthOnResize) {
    varnelo::test::widgetApp();
    varnelo::ui::ScriptedPrompts prompts;
    TFormPrincipal form(nullptr, &prompts);
    // An odd width shows the rounding: 1601 / 2 is 800, so each memo is 797 wide. The first covers
    // 0 to 796, the second starts at 799 after a gap of 2 pixels and ends at 1595, leaving 5
    // pixels free on the right.
    form.resize(1601, 700);
    form.show();
    // The window system may refuse the requested size; the sums below hold only for exactly this
    // width.
    ASSERT_EQ(form.width(), 1601);
    EXPECT_EQ(w<QWidget>(form, "MAutorizacao")->x(), 0);
    EXPECT_EQ(w<QWidget>(form, "MAutorizacao")->width(), 1601 / 2 - 3);
    EXPECT_EQ(w<QWidget>(form, "MObs")->x(), 1601 / 2 - 3 + 2);
    EXPECT_EQ(w<QWidget>(form, "MObs")->width(), 1601 / 2 - 3);
}

TEST(TFormPrincipal, WaitPanelIsCentred) {
    varnelo::test::widgetApp();
    varnelo::ui::ScriptedPrompts prompts;
    TFormPrincipal form(nullptr, &prompts);
    form.resize(1500, 900);
    form.show();
    ASSERT_EQ(form.size(), QSize(1500, 900));
    form.ShowWaitPanel(QStringLiteral("Aguarde..."));
    // A reference to the form's own panel, so the checks after HideWaitPanel see its new state.
    const auto& p = form.PAguarde();
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(p.text(), QStringLiteral("Aguarde..."));
    // The two halves are rounded down separately. For a panel 301 wide this gives 750 - 150 = 600,
    // whereas (1500 - 301) / 2 would give 599.
    EXPECT_EQ(p.x(), 1500 / 2 - p.width() / 2);
    EXPECT_EQ(p.y(), 900 / 2 - p.height() / 2);
    form.HideWaitPanel();
    EXPECT_FALSE(p.isVisible());
}

class TFormPrincipalOnDemo : public varnelo::test::DemoFixture {};

TEST_F(TFormPrincipalOnDemo, ClosingDisconnectsTheThreeConnectionsAndHides) {
    varnelo::test::widgetApp();
    varnelo::ui::ScriptedPrompts prompts;
    // Declared before the form so that it is destroyed after it; a parent destroyed first would
    // try to delete a child that lives on the stack.
    QWidget host;
    host.resize(1200, 800);
    host.show();
    TFormPrincipal form(&host, &prompts);
    form.connectMain(env->mainDatabase(), env->demo().user, env->demo().password);
    // The login is kept as "name=value" lines, user first; the comparison depends on that order.
    EXPECT_EQ(form.AIBZav().Params(),
              (QStringList{"user_name=" + env->demo().user, "password=" + env->demo().password}));
    // Only the database is passed. The login comes from the main connection, which is why
    // connectMain is called first and both end with equal Params.
    form.connectSupport(env->demo().supportDatabase);
    EXPECT_EQ(form.DBSuporte().Params(), form.AIBZav().Params());
    // DB1 is set up by hand on the second centre, so that closing has three open connections to
    // deal with.
    form.DB1().setDatabaseName(env->demo().centres[1].database);
    form.DB1().setParams(form.AIBZav().Params());
    form.DB1().setConnected(true);
    form.showInHost();
    ASSERT_TRUE(form.isVisible());
    // The form is a child of the host, so its geometry is in the host's coordinates and can be
    // compared with rect().
    EXPECT_EQ(form.geometry(), host.rect()); // fills the host's window

    // Closing hides the form but does not destroy it: the connections are still read through it
    // below.
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.AIBZav().Connected());
    EXPECT_FALSE(form.DB1().Connected());
    EXPECT_FALSE(form.DBSuporte().Connected());
    // Closing asks the user nothing, even with connections open.
    EXPECT_TRUE(prompts.shown().empty());
}
