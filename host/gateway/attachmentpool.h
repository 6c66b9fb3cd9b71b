#pragma once
// Idle server attachments kept for reuse, so that a request does not pay a new login each time.
// An attachment is filed under its connection string, user and a salted hash of the password it
// was opened with; only a request with exactly the same three gets it back, so the server's check
// of that password still stands behind every reuse. Idle attachments are dropped after a while,
// and one that saw an error is never returned.
//
// Thread-safe. Passwords are never kept, only the salted hash.

#include "platform/firebird/attachment.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace varnelo::gateway {

class AttachmentPool {
public:
    using Clock = std::chrono::steady_clock;

    explicit AttachmentPool(std::size_t maxIdlePerKey = 16, std::chrono::seconds maxIdle = std::chrono::seconds(60));

    // An attachment for these credentials: an idle one, or a new one (the server checks the login
    // then; its errors propagate as firebird::DatabaseError).
    std::unique_ptr<firebird::Attachment> acquire(const QString& connection, const QString& user,
                                                  const QString& password, const firebird::AttachOptions& options);
    // Gives a healthy attachment back (after its transaction ended).
    void release(const QString& connection, const QString& user, const QString& password,
                 std::unique_ptr<firebird::Attachment> attachment);
    // Drops every idle attachment.
    void clear();
    std::size_t idleCount() const;

private:
    struct Idle {
        std::unique_ptr<firebird::Attachment> attachment;
        Clock::time_point since;
    };
    QByteArray key(const QString& connection, const QString& user, const QString& password) const;
    void expire(Clock::time_point now); // with the mutex held

    std::size_t m_maxIdlePerKey;
    std::chrono::seconds m_maxIdle;
    QByteArray m_salt;
    mutable std::mutex m_mutex;
    std::map<QByteArray, std::vector<Idle>> m_idle;
};

} // namespace varnelo::gateway
