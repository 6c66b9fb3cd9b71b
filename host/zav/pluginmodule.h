#pragma once
// The plug-in as the host sees it: a loaded library and its six exports, called with host strings
// and BSTR results exactly as the binary interface prescribes.
//
// Ownership: owns the loaded library; the library stays loaded for the life of the object (the
// module's windows live in it). Errors: load() throws PluginError naming the file and the missing
// export; the calls themselves do not throw.

#include "platform/core/error.h"
#include "platform/win/hoststring.h"

#include <QLibrary>
#include <QString>

namespace varnelo::zavhost {

class PluginError : public Error {
public:
    using Error::Error;
};

class PluginModule {
public:
    explicit PluginModule(const QString& path);
    ~PluginModule();
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    void load();
    bool isLoaded() const { return m_callProc != nullptr; }
    QString fileName() const { return m_library.fileName(); }

    QString description() const;
    QString category() const;
    int selectIcon() const;
    int categoryIcon() const;
    void callProc(const QString& caption, win::HostWindow parent, std::uint32_t token,
                  const QString& database, const QString& user, const QString& password) const;
    void newPosition() const;

private:
    QString wide(win::WideResultFn fn) const;

    QLibrary m_library;
    win::CallProcFn m_callProc = nullptr;
    win::WideResultFn m_description = nullptr;
    win::WideResultFn m_category = nullptr;
    win::IntResultFn m_selectIcon = nullptr;
    win::IntResultFn m_categoryIcon = nullptr;
    win::NewPositionFn m_newPosition = nullptr;
};

} // namespace varnelo::zavhost
