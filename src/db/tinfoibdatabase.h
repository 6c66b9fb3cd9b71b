#pragma once
// TInfoIBDatabase: one database connection of the module. In direct mode it is a Firebird
// attachment; in multi-tier mode no database connection exists and every statement goes to the
// host's HTTP SQL gateway (the mode is decided again at each connect by LoadRegProps).
//
// The connection sends exactly the parameters "user_name" and "password" of Params(); SQL
// dialect 3. No login dialog is ever shown.
//
// Ownership: owns its attachment and its TInfoMultiTierProps. Transactions bound to it register
// themselves; destroying the connection disconnects it (rolling back what they left open) and
// unbinds them. Host settings and UI hooks are shared/borrowed, see the setters. Not copyable; UI
// thread only.
//
// Errors: direct-mode server errors propagate unchanged as firebird::DatabaseError; an unreachable
// gateway during the login request as net::NetError; misuse (changing DatabaseName while
// connected) as varnelo::Error. A refused gateway login is not an exception: it shows the error
// box and leaves the connection unconnected.

#include "platform/firebird/attachoptions.h"
#include "src/db/hostsettingssource.h"
#include "src/db/tinfomultitierprops.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace varnelo::firebird {
class Attachment;
}

namespace varnelo::db {

class TInfoIBTransaction;
class UiHooks;

class TInfoIBDatabase {
public:
    TInfoIBDatabase();
    ~TInfoIBDatabase();
    TInfoIBDatabase(const TInfoIBDatabase&) = delete;
    TInfoIBDatabase& operator=(const TInfoIBDatabase&) = delete;

    // Server and path of the database ("host/port:path", "host:alias", a local path for embedded
    // access), or the name the gateway knows it by. Changing it while connected throws.
    const QString& DatabaseName() const { return m_databaseName; }
    void setDatabaseName(const QString& name);

    // Lines "name=value"; the ones used are "user_name" and "password".
    const QStringList& Params() const { return m_params; }
    void setParams(const QStringList& params) { m_params = params; }
    // The value of the line "name=..." (name without regard to case), empty when absent.
    QString paramValue(const QString& name) const;
    // Replaces or adds the line "name=value".
    void setParamValue(const QString& name, const QString& value);
    // Convenience for setParamValue("user_name"/"password", ...).
    void setLogin(const QString& user, const QString& password);

    bool LoginPrompt() const { return m_loginPrompt; }
    void setLoginPrompt(bool on) { m_loginPrompt = on; } // kept for completeness; never prompts

    bool UseRegProps() const { return m_useRegProps; }
    void setUseRegProps(bool on) { m_useRegProps = on; }
    bool AlwaysConnected() const { return m_alwaysConnected; }
    void setAlwaysConnected(bool on) { m_alwaysConnected = on; }

    TInfoMultiTierProps& InfoMultiTierProps() { return m_props; }
    const TInfoMultiTierProps& InfoMultiTierProps() const { return m_props; }
    // True when InfoMultiTierProps().Active: statements go to the gateway.
    bool multiTier() const { return m_props.Active; }

    // Reading: GatewayConnected in multi-tier mode, the attachment's state in direct mode.
    // Writing true connects (LoadRegProps first), false disconnects.
    bool Connected() const;
    void setConnected(bool on);
    void open() { setConnected(true); }
    void close() { setConnected(false); }

    // Reloads Active, ShowWait, URL and the proxy fields from the host settings when UseRegProps.
    void LoadRegProps();

    // Where LoadRegProps reads from; by default the host's settings file.
    void setHostSettings(std::shared_ptr<const HostSettingsSource> settings);
    const std::shared_ptr<const HostSettingsSource>& hostSettings() const { return m_settings; }

    // Hooks for the login's error box; nullptr (the default) uses UiHooks::current().
    void setUiHooks(UiHooks* hooks) { m_hooks = hooks; }
    UiHooks& uiHooks() const;
    UiHooks* ownUiHooks() const { return m_hooks; }

    // Mechanics of the direct-mode attachment (embedded-only for tests and tools); none by default.
    void setAttachOptions(const firebird::AttachOptions& options) { m_attachOptions = options; }
    const firebird::AttachOptions& attachOptions() const { return m_attachOptions; }

    // The direct-mode attachment; throws varnelo::Error when not connected in direct mode.
    firebird::Attachment& attachment();

    // A new unconnected connection with the same DatabaseName, Params, settings source, hooks,
    // attach options, UseRegProps, AlwaysConnected and multi-tier settings (LoginPrompt false).
    std::unique_ptr<TInfoIBDatabase> cloneConnection() const;

private:
    friend class TInfoIBTransaction;
    void registerTransaction(TInfoIBTransaction* t);
    void unregisterTransaction(TInfoIBTransaction* t);
    void connectGateway();

    QString m_databaseName;
    QStringList m_params;
    bool m_loginPrompt = false;
    bool m_useRegProps = true;
    bool m_alwaysConnected = false;
    bool m_gatewayConnected = false;
    TInfoMultiTierProps m_props;
    std::shared_ptr<const HostSettingsSource> m_settings;
    UiHooks* m_hooks = nullptr;
    firebird::AttachOptions m_attachOptions;
    std::unique_ptr<firebird::Attachment> m_attachment;
    std::vector<TInfoIBTransaction*> m_transactions;
};

} // namespace varnelo::db
