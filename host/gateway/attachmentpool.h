#pragma once
// Idle server attachments kept for reuse, so that a request does not pay a new login each time.
// An attachment is filed under its connection string, user and a salted hash of the password it
// was opened with; only a request with exactly the same three gets it back. A login is trusted for
// a short lifetime only: an attachment older than that since its login is never handed out again,
// so a changed password is asked of the server within that time. Idle attachments past the idle
// limit or the lifetime are closed by expire(), which the owner calls regularly.
//
// The first logins of one credential set run one at a time: a burst of requests that finds no
// attachment of its credentials waits for one that another request gives back or for the running
// login to end, rather than all logging in at once (the server queues them anyway, and two first
// logins at once kept one of them a second). Once a login succeeded, further ones run at once, so
// that a busy credential set is never kept waiting for its turn; when none of its attachments is
// left idle, expire() makes it start one at a time again.
//
// A login is renewed before its lifetime ends, so that requests do not wait for it: an attachment
// handed out past two thirds of its lifetime is replaced by a new login in the background (one at
// a time per credential set, the password held only while that login runs) and closed when it
// comes back. A renewal the server refuses leaves nothing behind; the old login still ends with
// its lifetime.
//
// Thread-safe. Passwords are never kept, only the salted hash.

#include "platform/firebird/attachment.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace varnelo::gateway {

class AttachmentPool {
public:
    using Clock = std::chrono::steady_clock;

    struct Lease {
        std::unique_ptr<firebird::Attachment> attachment;
        Clock::time_point loggedIn; // when the server last checked these credentials
        bool reused = false;
        bool retire = false; // a renewal replaces it: closed, not kept, when given back
    };

    explicit AttachmentPool(std::size_t maxIdlePerKey = 16,
                            std::chrono::seconds maxIdle = std::chrono::seconds(30),
                            std::chrono::seconds lifetime = std::chrono::seconds(30));
    ~AttachmentPool();
    AttachmentPool(const AttachmentPool&) = delete;
    AttachmentPool& operator=(const AttachmentPool&) = delete;

    // An idle attachment for these credentials within its lifetime, or a new one (the server
    // checks the login then; its errors propagate as firebird::DatabaseError). While
    // kLoginsAtOnce logins of these credentials are running, waits up to kLoginWait for one to
    // end or an attachment to come back, then logs in regardless.
    static constexpr int kLoginsAtOnce = 1;
    static constexpr std::chrono::milliseconds kLoginWait{2000};
    Lease acquire(const QString& connection, const QString& user, const QString& password,
                  const firebird::AttachOptions& options);
    // Always a new attachment (a new login).
    static Lease attachNew(const QString& connection, const QString& user, const QString& password,
                           const firebird::AttachOptions& options);
    // Gives a healthy attachment back (after its transaction ended).
    void release(const QString& connection, const QString& user, const QString& password, Lease lease);
    // True when the server has not confirmed these credentials' user (by a login, or a look at
    // its account) for `within`; then it counts as confirmed now, so that of many requests at once
    // only one asks. markChecked() records a confirmation, forgetCheck() a failed one.
    bool claimCheck(const QString& connection, const QString& user, const QString& password,
                    std::chrono::milliseconds within);
    void markChecked(const QString& connection, const QString& user, const QString& password);
    void forgetCheck(const QString& connection, const QString& user, const QString& password);
    // Closes idle attachments past the idle limit or their lifetime; returns how many.
    std::size_t expire();
    // Closes every idle attachment.
    void clear();
    std::size_t idleCount() const;

private:
    struct Idle {
        Lease lease;
        Clock::time_point since;
    };
    struct Renewal {
        QByteArray key;
        QString connection, user, password;
        firebird::AttachOptions options;
    };
    QByteArray key(const QString& connection, const QString& user, const QString& password) const;
    void renew();
    bool usable(const Idle& i, Clock::time_point now) const;

    std::size_t m_maxIdlePerKey;
    std::chrono::seconds m_maxIdle;
    std::chrono::seconds m_lifetime;
    std::chrono::milliseconds m_renewAfter;
    QByteArray m_salt;
    mutable std::mutex m_mutex;
    std::condition_variable m_returned; // an attachment came back or a login ended
    std::map<QByteArray, std::vector<Idle>> m_idle;
    std::map<QByteArray, int> m_loggingIn;
    std::set<QByteArray> m_warm;     // a login succeeded since the last idle attachment went
    std::set<QByteArray> m_renewing; // keys with a renewal queued or running
    std::vector<Renewal> m_renewals;
    std::condition_variable m_renewalQueued;
    bool m_stopping = false;
    std::thread m_renewer; // started with the first renewal
    std::map<QByteArray, Clock::time_point> m_checked;
};

} // namespace varnelo::gateway
