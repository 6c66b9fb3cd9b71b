#pragma once
// Hides passwords and connection parameters inside a text (an error message about to be logged or
// shown), where they travel: values of "name=value" / "name: value" pairs whose name is a password
// or connection parameter (password, pwd, user_name, senha, usuario, ProxySenha, isc_dpb_*), the
// gateway form's "u" and "p" fields and the password of a URL's user information become "****".
// The rest of the text stays as it is, also where it happens to contain the password's characters
// (a short password, a database path). A known secret (`knownSecrets`) right after a password's
// name is hidden whole, also with only a blank between them ("senha x") or when it holds blanks
// or quotes. Pure functions; nothing throws.

#include <QString>
#include <QStringList>

namespace varnelo::plugin {

inline constexpr char16_t kMask[] = u"****";

QString maskSecrets(const QString& text, const QStringList& knownSecrets = {});

} // namespace varnelo::plugin
