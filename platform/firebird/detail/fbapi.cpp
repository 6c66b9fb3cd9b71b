#include "platform/firebird/detail/fbapi.h"

#include "platform/firebird/databaseerror.h"

#include <vector>

namespace varnelo::firebird::detail {

Firebird::IMaster* master() {
    static Firebird::IMaster* const instance = Firebird::fb_get_master_interface();
    return instance;
}

Firebird::IUtil* util() {
    static Firebird::IUtil* const instance = master()->getUtilInterface();
    return instance;
}

Status::Status() : m_status(master()->getStatus()), m_wrapper(m_status) {}

Status::~Status() {
    m_status->dispose();
}

bool Status::failed() const {
    return (m_status->getState() & Firebird::IStatus::STATE_ERRORS) != 0;
}

void Status::check(const QString& operation, const QString& sql) {
    if (failed())
        raise(operation, sql);
    m_wrapper.init();
}

void Status::raise(const QString& operation, const QString& sql) {
    // The whole status, one line per entry, as the server formats it; messages can be long
    // (nested procedure calls), so grow the buffer until the text fits.
    std::vector<char> buffer(2048);
    for (;;) {
        const unsigned written = util()->formatStatus(buffer.data(), unsigned(buffer.size()), m_status);
        if (written + 1 < buffer.size() || buffer.size() >= 1u << 20)
            break;
        buffer.resize(buffer.size() * 4);
    }
    buffer.back() = '\0';
    // Server texts are UTF-8 or plain ASCII; an object name in another code page would arrive
    // as raw bytes, so fall back to 1252 when the text is not valid UTF-8.
    QByteArray raw(buffer.data());
    QString text = QString::fromUtf8(raw);
    if (text.contains(QChar::ReplacementCharacter))
        text = QString::fromLatin1(raw);
    text = text.trimmed();

    const intptr_t* errors = m_status->getErrors();
    std::vector<std::intptr_t> codes;
    for (const intptr_t* p = errors; p && *p != isc_arg_end;) {
        const intptr_t kind = p[0];
        if (kind == isc_arg_cstring) {
            p += 3;
            continue;
        }
        if (kind == isc_arg_gds)
            codes.push_back(p[1]);
        p += 2;
    }
    const int sqlCode = int(isc_sqlcode(errors));
    char state[6] = {};
    fb_sqlstate(state, errors);
    QString sqlState = QString::fromLatin1(state, qstrnlen(state, 5));
    if (sqlState == QLatin1String("HY000") && codes.empty())
        sqlState.clear();
    m_wrapper.init();
    throw DatabaseError(text, sqlCode, std::move(codes), sqlState, operation, sql);
}

} // namespace varnelo::firebird::detail
