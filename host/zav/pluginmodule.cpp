/*
 * Wraps a plug-in library so that the rest of the host deals only in Qt types. load() opens the
 * library and fills one function pointer per export, and the remaining calls go straight through
 * those pointers without testing them, so it has to succeed first. Texts travel inward through
 * wide(), which converts and frees each result, while callProc() sends its strings outward as
 * temporaries that last for one call.
 */
#include "host/zav/pluginmodule.h"

namespace varnelo::zavhost {

PluginModule::PluginModule(const QString& path) : m_library(path) {}

// The module's windows and state live in the library until the process ends; unloading it under
// them would leave dangling code, so it is never unloaded explicitly.
PluginModule::~PluginModule() = default;

void PluginModule::load() {
    // Either failure leaves by exception, so a caller that gets past load() has every pointer set.
    if (!m_library.load())
        throw PluginError(QStringLiteral("Não foi possível carregar o módulo %1: %2")
                              .arg(m_library.fileName(), m_library.errorString()));
    auto resolve = [this](const char* name) {
        QFunctionPointer f = m_library.resolve(name);
        if (!f)
            throw PluginError(QStringLiteral("O módulo %1 não exporta %2")
                                  .arg(m_library.fileName(), QString::fromLatin1(name)));
        return f;
    };
    m_description = reinterpret_cast<win::WideResultFn>(resolve(win::DescriptionName));
    m_category = reinterpret_cast<win::WideResultFn>(resolve(win::CategoryName));
    m_selectIcon = reinterpret_cast<win::IntResultFn>(resolve(win::SelectIconName));
    m_categoryIcon = reinterpret_cast<win::IntResultFn>(resolve(win::CategoryIconName));
    m_newPosition = reinterpret_cast<win::NewPositionFn>(resolve(win::NewPositionName));
    // Has to stay the last assignment: isLoaded() looks at this pointer alone, so a missing export
    // found earlier leaves the object reporting that it is not loaded.
    m_callProc = reinterpret_cast<win::CallProcFn>(resolve(win::CallProcName));
}

QString PluginModule::wide(win::WideResultFn fn) const {
    // The export hands over a string that the host must release, so the text is taken out before
    // bstrFree() ends its life.
    win::Bstr result = nullptr;
    fn(&result);
    QString text = win::bstrText(result);
    win::bstrFree(result);
    return text;
}

QString PluginModule::description() const {
    return wide(m_description);
}

QString PluginModule::category() const {
    return wide(m_category);
}

int PluginModule::selectIcon() const {
    return m_selectIcon();
}

int PluginModule::categoryIcon() const {
    return m_categoryIcon();
}

void PluginModule::callProc(const QString& caption, win::HostWindow parent, std::uint32_t token,
                            const QString& database, const QString& user, const QString& password) const {
    // Named locals keep the four buffers alive until m_callProc returns; the pointers from get()
    // are good for the length of that call and no longer.
    win::OwnedHostString c(caption), db(database), u(user), p(password);
    m_callProc(c.get(), parent, token, 0, db.get(), u.get(), p.get(), nullptr);
}

void PluginModule::newPosition() const {
    m_newPosition();
}

} // namespace varnelo::zavhost
