#pragma once
// Hides passwords and connection parameters inside a text (an error message about to be logged or
// shown). Values of "name=value" / "name: value" pairs whose name is a password or connection
// parameter (password, user_name, senha, usuario, ProxySenha, the gateway form's "u" and "p",
// isc_dpb_*) become "****", and so does every occurrence of a secret the caller knows (the
// connection's password, the proxy password). Pure functions; nothing throws.

#include <QString>
#include <QStringList>

namespace varnelo::session {

inline constexpr char16_t kMask[] = u"****";

QString maskSecrets(const QString& text, const QStringList& knownSecrets = {});

} // namespace varnelo::session
