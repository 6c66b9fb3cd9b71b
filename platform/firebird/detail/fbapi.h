#pragma once
// Internal: the process-wide entry points of the client library and a status object that turns
// every failure into a DatabaseError. Status uses the non-throwing wrapper, so no exception of
// the library can escape (an escaped one would abort the process).

#include <QString>
#include <firebird/Interface.h>

namespace varnelo::firebird::detail {

Firebird::IMaster* master();
Firebird::IUtil* util();

class Status {
public:
    Status();
    ~Status();
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    Firebird::CheckStatusWrapper* get() { return &m_wrapper; }
    bool failed() const;
    // Throws DatabaseError with the status' full text when the last call failed; clears it otherwise.
    void check(const QString& operation, const QString& sql = {});
    [[noreturn]] void raise(const QString& operation, const QString& sql = {});
    void clear() { m_wrapper.init(); }

private:
    Firebird::IStatus* m_status;
    Firebird::CheckStatusWrapper m_wrapper;
};

} // namespace varnelo::firebird::detail
