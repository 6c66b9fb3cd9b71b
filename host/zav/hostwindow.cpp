/*
 * Runs the plug-in module inside a Qt main window. openModule() drives the sequence: load the
 * plug-in if that has not happened, write the cached tables, then hand the client area's native
 * window id and the login to the module. Failures of these steps end in fail(), which keeps the
 * text and shows or logs it. In screenshot mode a timer runs during the module call and closes
 * modal boxes. The module's call-back has no window pointer, so libOpened() reaches the status
 * line through file-level variables.
 */
#include "host/zav/hostwindow.h"

#include "host/zav/cachedtablewriter.h"
#include "platform/core/error.h"
#include "platform/firebird/attachment.h"
#include "platform/win/winpath.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTextStream>
#include <QTimer>

namespace varnelo::zavhost {

namespace {
std::uint32_t g_lastToken = 0;
// A QPointer turns null when the label is destroyed, so a call-back that comes after the window
// has gone finds nothing to write to. The window constructed last owns this slot.
QPointer<QLabel> g_status;
bool g_verbose = false;
} // namespace

// Static because the call-back brings only a token. The token is stored first, so lastToken() is
// right even when no window exists.
void HostWindow::libOpened(std::uint32_t token) {
    g_lastToken = token;
    if (g_verbose)
        QTextStream(stdout) << "SetLibOpen: " << token << Qt::endl;
    if (g_status)
        g_status->setText(QStringLiteral("Módulo aberto (token %1)").arg(token));
}

std::uint32_t HostWindow::lastToken() {
    return g_lastToken;
}

HostWindow::HostWindow(HostOptions options)
    : m_options(std::move(options)), m_moduleArea(new QWidget(this)), m_status(new QLabel(this)),
      m_dialogWatch(new QTimer(this)) {
    setObjectName(QStringLiteral("ZavHost"));
    setWindowTitle(QStringLiteral("Zav"));
    g_verbose = m_options.verbose;
    // The screen's available area (without panels), for the maximised window and for a window
    // manager that does not maximise.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    else
        resize(1280, 800);
    // The flag is added to the current state, leaving other state bits as they are. The geometry
    // set above remains as the size for the unmaximised window.
    setWindowState(windowState() | Qt::WindowMaximized);
    m_moduleArea->setObjectName(QStringLiteral("ModuleArea"));
    setCentralWidget(m_moduleArea);
    statusBar()->addWidget(m_status, 1);
    g_status = m_status;
    // Only configured here; openModule() starts it, and only in screenshot mode.
    m_dialogWatch->setInterval(100);
    connect(m_dialogWatch, &QTimer::timeout, this, &HostWindow::dismissModalBoxes);
}

HostWindow::~HostWindow() = default;

void HostWindow::fail(const QString& message) {
    m_error = message;
    QTextStream(stderr) << message << Qt::endl;
    // In screenshot mode a box would block with nobody to close it: openModule() reports its
    // failures before it starts the timer that dismisses boxes.
    if (m_options.screenshotPath.isEmpty())
        QMessageBox::critical(this, windowTitle(), message);
    m_status->setText(message);
}

bool HostWindow::loadPlugin() {
    try {
        m_plugin = std::make_unique<PluginModule>(m_options.resolvePluginPath());
        m_plugin->load();
    } catch (const Error& e) {
        // Dropping the failed module makes the next openModule() try to load again, since it tests
        // m_plugin for null.
        m_plugin.reset();
        fail(e.message());
        return false;
    }
    QMenu* category = menuBar()->addMenu(m_plugin->category());
    category->setObjectName(QStringLiteral("MenuCategoria"));
    QAction* entry = category->addAction(m_plugin->description());
    entry->setObjectName(QStringLiteral("ActionModulo"));
    connect(entry, &QAction::triggered, this, [this] { openModule(); });
    QAction* place = category->addAction(QStringLiteral("Reposicionar"));
    connect(place, &QAction::triggered, this, [this] { m_plugin->newPosition(); });
    m_status->setText(QStringLiteral("%1 › %2 (ícones %3/%4)")
                          .arg(m_plugin->category(), m_plugin->description())
                          .arg(m_plugin->categoryIcon())
                          .arg(m_plugin->selectIcon()));
    return true;
}

// Attaching and writing have separate try blocks so that the message tells a database that cannot
// be opened from tables that cannot be saved. The attachment serves this step only; the module
// gets the database name and login instead.
void HostWindow::writeCachedTables() {
    firebird::Attachment db;
    try {
        db.attach(m_options.database, m_options.user, m_options.password);
    } catch (const Error& e) {
        throw Error(QStringLiteral("Não foi possível abrir o banco de dados \"%1\": %2")
                        .arg(m_options.database, e.message()));
    }
    try {
        CachedTableWriter(win::WinPath::besideHost(QStringLiteral("TempData"))).writeAll(db);
    } catch (const Error& e) {
        throw Error(QStringLiteral("Não foi possível gravar as tabelas do host: %1").arg(e.message()));
    }
    db.detach();
}

bool HostWindow::openModule() {
    if (!m_plugin && !loadPlugin())
        return false;
    if (m_options.database.isEmpty()) {
        fail(QStringLiteral(
            "Nenhum banco de dados foi informado (--database ou Database nas configurações)."));
        return false;
    }
    try {
        writeCachedTables();
    } catch (const Error& e) {
        fail(e.message());
        return false;
    }
    // Must start before callProc(): a modal box runs its own event loop inside that call, and the
    // timer keeps firing there. Started afterwards, it could not release a box the call is waiting
    // on.
    if (!m_options.screenshotPath.isEmpty())
        m_dialogWatch->start();
    m_plugin->callProc(m_options.caption, m_moduleArea->winId(), m_options.token, m_options.database,
                       m_options.user, m_options.password);
    m_dialogWatch->stop();
    return true;
}

// Looks at direct children only, so a widget of the same name deeper inside the module is not
// taken for its window.
QWidget* HostWindow::moduleWindow() const {
    return m_moduleArea->findChild<QWidget*>(QStringLiteral("FormPrincipal"), Qt::FindDirectChildrenOnly);
}

// Handles one box per timer tick; a further box that appears is taken on a later tick.
void HostWindow::dismissModalBoxes() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    QString text = modal->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(modal))
        text = box->text();
    m_moduleMessages << text;
    QTextStream(stderr) << "Mensagem do módulo: " << text << Qt::endl;
    if (!m_options.screenshotPath.isEmpty()) {
        // The box is captured while it is still open. For "/tmp/shot.png" the second box is saved
        // as "/tmp/shot-dialog-2.png".
        const QFileInfo shot(m_options.screenshotPath);
        modal->grab().save(shot.absolutePath() + QLatin1Char('/') + shot.completeBaseName() +
                           QStringLiteral("-dialog-%1.png").arg(++m_dialogShots));
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        // Answer questions with No: automation never agrees to anything.
        if (QAbstractButton* no = box->button(QMessageBox::No))
            return no->click();
    }
    // A message box without a No button comes here too, and is rejected like any other dialog.
    // Modal widgets that are not dialogs have no reject(), so they are closed.
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}

bool HostWindow::saveScreenshot(const QString& path) {
    // The format is fixed to PNG whatever extension the path has.
    return grab().save(path, "PNG");
}

} // namespace varnelo::zavhost
