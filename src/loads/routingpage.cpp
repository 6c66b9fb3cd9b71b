/*
 * Shows the route of one open load and a summary line for each of its sellers. The constructor
 * places the page in the window's tab, wires the grid and registers refresh() and fillOpenLoads()
 * with the order list, which calls them from then on. The route query is a member because the grid
 * keeps reading from it, whereas the combo and the seller lines are copied out of short-lived
 * local queries. User actions go through the window's guard, so database errors surface there.
 */
#include "src/loads/routingpage.h"

#include "platform/dataset/tclientdataset.h"
#include "platform/text/numberformat.h"
#include "platform/ui/datagrid.h"
#include "src/db/tinfoibdatabase.h"
#include "src/db/tinfoibquery.h"
#include "src/db/tinfoibtransaction.h"
#include "src/inbox/gridsorter.h"
#include "src/inbox/orderinbox.h"
#include "src/inbox/orderlist.h"
#include "src/inbox/tformprincipal.h"
#include "src/loads/loadstatements.h"
#include "src/plugin/conversions.h"
#include "ui_routingpage.h"

#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace varnelo::loads {

namespace {

// BCD values are rebuilt from their unscaled integer and scale, so 1234567 with scale 2 gives
// 12345.67 without passing through a double. A null gives a default Decimal.
text::Decimal money(const dataset::TField& f) {
    if (f.isNull())
        return {};
    if (f.dataType() == dataset::ftBCD || f.dataType() == dataset::ftFMTBcd)
        return text::Decimal::fromScaled(f.asBcdUnscaled(), f.scale());
    return text::Decimal::fromDouble(f.asFloat());
}

} // namespace

RoutingPage::RoutingPage(inbox::OrderInbox& inbox)
    : m_ui(std::make_unique<Ui::RoutingPage>()), m_list(inbox.list()) {
    inbox::TFormPrincipal& form = m_list.form();
    QWidget* tab = form.findChild<QWidget*>(QStringLiteral("TabRoteamento"));
    // If the window has no such tab, the page becomes a direct child of the window, and the layout
    // step below is skipped.
    setParent(tab ? tab : &form);
    m_ui->setupUi(this);
    if (tab) {
        auto* layout = new QVBoxLayout(tab);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(this);
    }
    // The query keeps a pointer to this transaction, so the transaction is created first. The
    // member order in the class also destroys the query before it.
    m_transaction = std::make_unique<db::TInfoIBTransaction>(&form.AIBZav());
    Qry_Roteamento = std::make_unique<db::TInfoIBQuery>(&form.AIBZav(), m_transaction.get());

    // The load entries and seller lines are text lined up by character count, which needs a
    // fixed-width font.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_ui->CCarregamento->setFont(fixed);
    QFont bold = fixed;
    bold.setBold(true);
    m_ui->LVendedores->setFont(bold);
    QPalette tip = m_ui->LVendedores->palette();
    tip.setColor(QPalette::Base, QApplication::palette().color(QPalette::ToolTipBase));
    m_ui->LVendedores->setPalette(tip);
    // Digits only, so the typed text can go to parseInteger as it is. An empty box is allowed and
    // means no number typed.
    m_ui->ECarregamento->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_ui->ECarregamento));
    // Enter takes the window's own refresh path rather than calling refresh() directly.
    connect(m_ui->ECarregamento, &QLineEdit::returnPressed, this,
            [this, &form] { form.guard(m_ui->ECarregamento, [this] { m_list.RefreshCurrentTab(); }); });

    m_grid = new ui::DataGrid(m_ui->GradeCarregamento);
    m_grid->setColumns({{QStringLiteral("ORDEM"), QStringLiteral("Ordem"), {}, {}},
                        {QStringLiteral("UF"), QStringLiteral("UF"), {}, Qt::AlignHCenter | Qt::AlignVCenter},
                        {QStringLiteral("CIDADE"), QStringLiteral("Cidade"), {}, {}}});
    m_grid->setDataSet(Qry_Roteamento.get());
    m_grid->setStripes(QApplication::palette().color(QPalette::Base),
                       QApplication::palette().color(QPalette::Midlight));
    m_grid->setGuard([&form](QObject* sender, const std::function<void()>& h) { form.guard(sender, h); });
    // The sort indicator moves only when indexSort reports success, so it keeps matching the order
    // on screen.
    connect(m_grid, &ui::DataGrid::titleClicked, this, [this, &form](int, const QString& field) {
        form.guard(m_ui->GradeCarregamento, [this, field, &form] {
            if (inbox::GridSorter::indexSort(*Qry_Roteamento, field, false, form.prompts()))
                m_grid->setSortIndicator(field, Qt::AscendingOrder);
        });
    });

    m_list.setTabLoader(3, [this] { refresh(); });
    m_list.setCentreSwitchHook([this] { fillOpenLoads(); });
}

RoutingPage::~RoutingPage() = default;

// Uses its own query and transaction, leaving the route shown in the grid untouched. Refilling
// drops any earlier choice.
void RoutingPage::fillOpenLoads() {
    inbox::TFormPrincipal& form = m_list.form();
    db::TInfoIBTransaction tr(&form.AIBZav());
    db::TInfoIBQuery q(&form.AIBZav(), &tr);
    q.setSQL(LoadStatements::openLoads());
    q.OpenSQL();
    m_ui->CCarregamento->clear();
    for (q.first(); !q.eof(); q.next()) {
        const QString entry = q.fields(0)->asString();
        if (!entry.trimmed().isEmpty())
            m_ui->CCarregamento->addItem(entry);
    }
    // A combo box selects its first item when filled, and refresh() would take that for the user's
    // choice.
    m_ui->CCarregamento->setCurrentIndex(-1);
}

// The parts add up to 47 characters when each fits its width: 4 + 1 + 25 + 2 + 4 + 1 + 10. Code 12
// with the name "NORTE - FILIAL" starts "0012 NORTE", since the name ends at its first dash and is
// trimmed.
QString RoutingPage::sellerLine(qint64 code, const QString& name, qint64 orders, const text::Decimal& total) {
    const QString shortName = name.section(QLatin1Char('-'), 0, 0).trimmed();
    return PadText(u'0', u'A', QString::number(code), 4) + QLatin1Char(' ') +
           PadText(u' ', u'D', shortName, 25) + QStringLiteral(" -") +
           PadText(u' ', u'A', QString::number(orders), 4) + QLatin1Char('-') +
           PadText(u' ', u'A', total.format(u"#,###,###,##0.00"), 10);
}

// A load chosen in the combo wins over a typed number. With neither, the method returns early and
// what is on screen stays.
void RoutingPage::refresh() {
    const QString chosen =
        m_ui->CCarregamento->currentIndex() >= 0 ? m_ui->CCarregamento->currentText() : QString();
    const QString typed = m_ui->ECarregamento->text().trimmed();
    if (chosen.isEmpty() && typed.isEmpty())
        return;
    // The load number is the part before the first " | " that openLoads() puts in, so "152 | ..."
    // gives 152.
    const QString number = chosen.isEmpty() ? typed : chosen.section(QStringLiteral(" | "), 0, 0).trimmed();
    const int load = int(text::parseInteger(number));

    inbox::TFormPrincipal& form = m_list.form();
    // The previous result is released before the SQL changes. The query then stays open, because
    // the grid reads its rows from it.
    m_transaction->setActive(false);
    Qry_Roteamento->close();
    Qry_Roteamento->setSQL(LoadStatements::routeRows());
    Qry_Roteamento->ParamByName(QStringLiteral("xcarregamento")).setAsInteger(load);
    Qry_Roteamento->OpenSQL();

    m_ui->LVendedores->clear();
    // A second query is needed here: reusing Qry_Roteamento would take the route away from the
    // grid.
    db::TInfoIBTransaction tr(&form.AIBZav());
    db::TInfoIBQuery q(&form.AIBZav(), &tr);
    q.setSQL(LoadStatements::sellerLots());
    q.ParamByName(QStringLiteral("xcarregamento")).setAsInteger(load);
    q.OpenSQL();
    for (q.first(); !q.eof(); q.next())
        m_ui->LVendedores->addItem(sellerLine(q.fieldByName(QStringLiteral("CODIGO"))->asLargeInt(),
                                              q.fieldByName(QStringLiteral("NOME"))->asString(),
                                              q.fieldByName(QStringLiteral("QTD_PEDIDOS"))->asLargeInt(),
                                              money(*q.fieldByName(QStringLiteral("TOTAL_PEDIDOS")))));
}

} // namespace varnelo::loads
