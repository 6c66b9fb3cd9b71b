#include "src/plugin/entry/modulestartup.h"

#include "platform/core/error.h"
#include "platform/ui/prompts.h"
#include "src/db/tinfoibdatabase.h"
#include "src/editor/editorlauncher.h"
#include "src/inbox/orderinbox.h"
#include "src/inbox/orderlist.h"
#include "src/inbox/tformprincipal.h"
#include "src/integrations/scheduledreports.h"
#include "src/loads/loadcommands.h"
#include "src/loads/routingpage.h"
#include "src/plugin/cachedtables.h"
#include "src/plugin/entry/hostcallback.h"
#include "src/plugin/entry/modulestate.h"
#include "src/plugin/entry/promptsuihooks.h"
#include "src/plugin/hostsettings.h"
#include "src/plugin/secretmasking.h"

#include <QApplication>
#include <QFileInfo>
#include <QWidget>
#include <vector>

namespace varnelo::plugin::entry {

namespace {

ModuleStartup::StepObserver& observer() {
    static ModuleStartup::StepObserver o;
    return o;
}

struct Step {
    const char* name;
    std::function<void()> run; // empty: the layer that owns the step is not built yet
};

QString messageOf(const std::exception& e) {
    if (auto* err = dynamic_cast<const Error*>(&e))
        return err->message();
    return QString::fromUtf8(e.what());
}

// A support database that fails while the settings file does not name one: the clerk is told
// which file and key would set it, since the server's text alone points at a default nobody chose.
void connectSupport(inbox::TFormPrincipal& form) {
    const win::IniFile settings = plugin::hostSettings();
    const bool named = settings.valueExists(QStringLiteral("General"), QStringLiteral("DBSuporte"));
    const QString database = plugin::SupportDatabaseName();
    try {
        form.connectSupport(database);
    } catch (const std::exception& e) {
        if (named)
            throw;
        const QString file = QString::fromUtf16(plugin::kHostSettingsWindowsPath);
        const QString why = QFileInfo::exists(settings.fileName())
                                ? QStringLiteral("não tem a chave DBSuporte na seção [General]")
                                : QStringLiteral("não foi encontrado");
        throw Error(QStringLiteral("Não foi possível abrir o banco de suporte \"%1\": %2\r\r"
                                   "O arquivo de configuração %3 (%4) %5. O banco de suporte é definido "
                                   "pela chave DBSuporte da seção [General] desse arquivo.")
                        .arg(database, messageOf(e), file, settings.fileName(), why));
    }
}

// The steps after the window exists; `form` is the new main window, `orders` its order list.
std::vector<Step> steps(inbox::TFormPrincipal* form, inbox::OrderList* orders, loads::RoutingPage* routing,
                        const StartupArgs& args) {
    ModuleState& state = ModuleState::instance();
    return {
        {"StoreWindowHandle", [form, &state] { state.MainWindowHandle = form; }},
        {"SetLibOpen",
         [&args, &state] {
             state.HostToken = args.hostToken;
             callHostSetLibOpen(state.HostToken);
         }},
        {"Caption", [form, &args] { form->setCaption(args.caption); }},
        {"ConnectMain",
         [form, &args] { form->connectMain(args.databaseName, args.userName, args.password); }},
        {"ConnectSupport", [form] { connectSupport(*form); }},
        {"UploadUrl",
         [&state] {
             QVariant url;
             plugin::LookupCached(QStringLiteral("seg05.data"), QStringLiteral("url_xml_upload"), QString(),
                                  url);
             state.UploadUrl = url.isNull() ? QString() : url.toString();
         }},
        {"CachePaymentTypes", [form] { plugin::CachePaymentTypes(form->DBSuporte()); }},
        {"FirstPage", [form] { form->showFirstPage(); }},
        {"DateFilters", [form] { form->setDateFilters(plugin::ServerDate()); }},
        {"Centres",
         [form] {
             form->loadCentres(plugin::OpenCachedTable(QStringLiteral("seg07.data")),
                               plugin::DefaultStoreName());
         }},
        {"CheckStatuses", [form] { form->checkAllStatuses(); }},
        {"SearchKinds", [form] { form->resetSearchKinds(); }},
        {"PedidosSemItens", [form] { form->runPedidosSemItens(); }},
        // Seller and supervisor filters, and the open loads of the routing page.
        {"SellerFilters",
         [orders, routing] {
             orders->FillSellerFilters();
             routing->fillOpenLoads();
         }},
        {"SelectionList", [orders] { orders->loadSelection(); }},
        {"LoadOrders",
         [form, orders] {
             if (!form->AIBZav().multiTier())
                 orders->LoadOrders();
         }},
        {"GridTitles", [form] { form->styleGridTitles(); }},
        {"FieldChooser", [form] { form->fillFieldChooser(); }},
        {"ColumnVisibility", [form] { form->applyOrderGridVisibility(); }},
        // The export filters of frxReport2: with the report engine.
        {"ReportExports", {}},
        // Scheduled e-mail reports of group 1: read and mailed once the window is up, the mail
        // conversations on a worker thread, so a slow or unreachable mail server never holds it.
        {"EmailReports",
         [form, &args] {
             integrations::EmailReportOptions options;
             options.errorLogCaption = args.caption;
             integrations::ScheduledReports::start(form->AIBZav(), 1, form, options);
         }},
        {"Show", [form] { form->showInHost(); }},
    };
}

QWidget* hostWidget(win::HostWindow handle) {
    return handle ? QWidget::find(WId(handle)) : nullptr;
}

} // namespace

void ModuleStartup::setStepObserver(StepObserver o) {
    observer() = std::move(o);
}

QStringList ModuleStartup::stepNames() {
    QStringList names{QStringLiteral("CreateMainWindow")};
    StartupArgs none;
    for (const Step& s : steps(nullptr, nullptr, nullptr, none))
        names << QString::fromLatin1(s.name);
    return names;
}

inbox::TFormPrincipal* ModuleStartup::run(const StartupArgs& args, ui::Prompts* prompts) {
    ui::Prompts& out = prompts ? *prompts : ui::currentPrompts();
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;

    // The query layer's wait window and boxes, unless a caller installed hooks of its own.
    static PromptsUiHooks hooks;
    if (!db::UiHooks::installedHooks())
        db::UiHooks::setCurrent(&hooks);

    int number = 1;
    inbox::TFormPrincipal* form = nullptr;
    try {
        if (observer())
            observer()(number, QStringLiteral("CreateMainWindow"));
        form = new inbox::TFormPrincipal(hostWidget(args.parentWindow), &out);
        // The order pages' behaviour, attached to the window (its children).
        auto* pages = new inbox::OrderInbox(*form);
        auto* orders = &pages->list();
        // "Editar Pedido" opens the order editor on the list's current order.
        new editor::EditorLauncher(*orders);
        new loads::LoadCommands(*pages);
        auto* routing = new loads::RoutingPage(*pages);
        for (const Step& s : steps(form, orders, routing, args)) {
            ++number;
            if (observer())
                observer()(number, QString::fromLatin1(s.name));
            if (s.run)
                s.run();
        }
    } catch (const std::exception& e) {
        // The session's password never reaches the screen, whatever the failing layer put in its text.
        QStringList secrets;
        if (!args.password.isEmpty())
            secrets << args.password;
        out.information(plugin::maskSecrets(messageOf(e), secrets));
    } catch (...) {
        out.information(QStringLiteral("Erro desconhecido ao abrir o módulo"));
    }
    return form;
}

void ModuleStartup::newPosition() {
    if (QWidget* w = ModuleState::instance().MainWindowHandle) {
        w->hide();
        if (auto* form = qobject_cast<inbox::TFormPrincipal*>(w))
            form->showInHost();
        else
            w->showMaximized();
    }
}

} // namespace varnelo::plugin::entry
