/*
 * Lends server attachments, preferring an idle one filed under the result of key() and otherwise
 * logging in through attachNew(). acquire() and release() are the two ends of a lease, and the
 * caller passes the same connection, user and password to both because the key is computed afresh.
 * renew() runs on one background thread and feeds its new logins back through release(). One mutex
 * guards the maps, sets and renewal queue, while server logins run with it unlocked.
 */
#include "host/gateway/attachmentpool.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <algorithm>

namespace varnelo::gateway {

// The multiplication runs in milliseconds, so two thirds is not rounded to whole seconds: a
// lifetime of 30 s gives 20000 ms, one of 10 s gives 6666 ms.
AttachmentPool::AttachmentPool(std::size_t maxIdlePerKey, std::chrono::seconds maxIdle,
                               std::chrono::seconds lifetime)
    : m_maxIdlePerKey(maxIdlePerKey), m_maxIdle(maxIdle), m_lifetime(lifetime),
      m_renewAfter(std::chrono::duration_cast<std::chrono::milliseconds>(lifetime) * 2 / 3) {
    m_salt.resize(32);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(m_salt.data()), m_salt.size() / 4);
}

AttachmentPool::~AttachmentPool() {
    {
        // The flag is set under the mutex so that renew() cannot test it and then miss the
        // wake-up. Queued renewals are dropped, but a login already running is finished first, so
        // join() can take that long.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_renewals.clear();
    }
    m_renewalQueued.notify_all();
    if (m_renewer.joinable())
        m_renewer.join();
}

void AttachmentPool::renew() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_renewalQueued.wait(lock, [this] { return m_stopping || !m_renewals.empty(); });
        if (m_stopping)
            return;
        Renewal r = std::move(m_renewals.front());
        m_renewals.erase(m_renewals.begin());
        // The login runs unlocked so that other requests go on meanwhile. The entry was moved out
        // of the queue first, since they may push to m_renewals and shift its elements.
        lock.unlock();
        Lease fresh;
        try {
            fresh = attachNew(r.connection, r.user, r.password, r.options);
        } catch (const std::exception&) {
            // Refused or unreachable: the old login runs out with its lifetime and the next
            // request asks the server itself.
        }
        if (fresh.attachment)
            release(r.connection, r.user, r.password, std::move(fresh));
        lock.lock();
        // Reached after success and failure alike; a key left in the set would not be renewed
        // again.
        m_renewing.erase(r.key);
    }
}

QByteArray AttachmentPool::key(const QString& connection, const QString& user,
                               const QString& password) const {
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(m_salt);
    h.addData(password.toUtf8());
    // Names are compared as the server compares them: the user without regard to case.
    return connection.toUtf8() + '\0' + user.toUpper().toUtf8() + '\0' + h.result();
}

bool AttachmentPool::usable(const Idle& i, Clock::time_point now) const {
    // The limits differ at the edge: with both at 30 s, an attachment idle for exactly 30 s passes
    // the first test, but one logged in exactly 30 s ago fails the second.
    return now - i.since <= m_maxIdle && now - i.lease.loggedIn < m_lifetime && i.lease.attachment &&
           i.lease.attachment->isConnected();
}

AttachmentPool::Lease AttachmentPool::attachNew(const QString& connection, const QString& user,
                                                const QString& password,
                                                const firebird::AttachOptions& options) {
    Lease l;
    l.attachment = std::make_unique<firebird::Attachment>();
    // Taken before attach(), so the time the login itself takes counts against the lifetime.
    l.loggedIn = Clock::now();
    l.attachment->attach(connection, user, password, options);
    return l;
}

AttachmentPool::Lease AttachmentPool::acquire(const QString& connection, const QString& user,
                                              const QString& password,
                                              const firebird::AttachOptions& options) {
    const QByteArray k = key(connection, user, password);
    std::vector<Idle> stale; // detached outside the lock
    {
        std::unique_lock lock(m_mutex);
        const auto deadline = Clock::now() + kLoginWait;
        for (;;) {
            const auto now = Clock::now();
            auto it = m_idle.find(k);
            while (it != m_idle.end() && !it->second.empty()) {
                // The most recently returned one goes out first, so surplus attachments age at the
                // front until expire() removes them.
                Idle i = std::move(it->second.back());
                it->second.pop_back();
                if (usable(i, now)) {
                    if (it->second.empty())
                        m_idle.erase(it);
                    i.lease.reused = true;
                    // With a 30 s lifetime, a login 20 s old is still lent out but marked to
                    // retire, and one renewal is queued; m_renewing keeps later requests from
                    // queuing a second.
                    if (now - i.lease.loggedIn >= m_renewAfter && !m_stopping && !m_renewing.count(k)) {
                        m_renewing.insert(k);
                        i.lease.retire = true;
                        m_renewals.push_back({k, connection, user, password, options});
                        if (!m_renewer.joinable())
                            m_renewer = std::thread([this] { renew(); });
                        m_renewalQueued.notify_all();
                    }
                    return std::move(i.lease);
                }
                stale.push_back(std::move(i));
            }
            if (it != m_idle.end() && it->second.empty())
                m_idle.erase(it);
            int& running = m_loggingIn[k];
            // A key without logins starts at 0 and proceeds at once. A second caller then sees 1
            // and waits, unless the key is warm or the deadline, fixed before the loop, has
            // passed.
            if (m_warm.count(k) || running < kLoginsAtOnce || now >= deadline) {
                ++running;
                break;
            }
            m_returned.wait_until(lock, deadline);
        }
    }
    stale.clear();
    // The destructor lowers the count even when attachNew() throws, so waiters need not sit out
    // their deadline. The object is declared before the lock_guard below, which is therefore
    // released first; the mutex is not recursive.
    struct LoginEnd {
        AttachmentPool& pool;
        const QByteArray& k;
        ~LoginEnd() {
            {
                std::lock_guard lock(pool.m_mutex);
                auto it = pool.m_loggingIn.find(k);
                if (it != pool.m_loggingIn.end() && --it->second <= 0)
                    pool.m_loggingIn.erase(it);
            }
            pool.m_returned.notify_all();
        }
    } end{*this, k};
    Lease l = attachNew(connection, user, password, options);
    std::lock_guard lock(m_mutex);
    m_warm.insert(k);
    return l;
}

void AttachmentPool::release(const QString& connection, const QString& user, const QString& password,
                             Lease lease) {
    if (!lease.attachment || !lease.attachment->isConnected())
        return;
    const auto now = Clock::now();
    if (now - lease.loggedIn >= m_lifetime || lease.retire)
        return; // closed here, outside the lock
    const QByteArray k = key(connection, user, password);
    std::lock_guard lock(m_mutex);
    auto& list = m_idle[k];
    // The lease is a parameter and outlives the guard, so a surplus attachment is destroyed after
    // the mutex is released.
    if (list.size() >= m_maxIdlePerKey)
        return;
    lease.reused = false;
    list.push_back({std::move(lease), now});
    m_returned.notify_all();
}

bool AttachmentPool::claimCheck(const QString& connection, const QString& user, const QString& password,
                                std::chrono::milliseconds within) {
    const QByteArray k = key(connection, user, password);
    std::lock_guard lock(m_mutex);
    const auto now = Clock::now();
    auto it = m_checked.find(k);
    // With a limit of 1000 ms, a record 999 ms old refuses the claim and one 1000 ms old grants
    // it.
    if (it != m_checked.end() && now - it->second < within)
        return false;
    m_checked[k] = now;
    return true;
}

void AttachmentPool::markChecked(const QString& connection, const QString& user, const QString& password) {
    const QByteArray k = key(connection, user, password);
    std::lock_guard lock(m_mutex);
    m_checked[k] = Clock::now();
}

void AttachmentPool::forgetCheck(const QString& connection, const QString& user, const QString& password) {
    const QByteArray k = key(connection, user, password);
    std::lock_guard lock(m_mutex);
    m_checked.erase(k);
}

std::size_t AttachmentPool::expire() {
    std::vector<Idle> stale;
    {
        std::lock_guard lock(m_mutex);
        const auto now = Clock::now();
        for (auto it = m_checked.begin(); it != m_checked.end();)
            it =
                now - it->second > m_lifetime + std::chrono::minutes(1) ? m_checked.erase(it) : std::next(it);
        for (auto it = m_idle.begin(); it != m_idle.end();) {
            auto& list = it->second;
            // Moving an entry to stale leaves a null attachment behind, which is what remove_if
            // below looks for. The stale list outlives the lock, so the closing happens unlocked.
            for (auto& i : list)
                if (!usable(i, now))
                    stale.push_back(std::move(i));
            list.erase(
                std::remove_if(list.begin(), list.end(), [](const Idle& i) { return !i.lease.attachment; }),
                list.end());
            it = list.empty() ? m_idle.erase(it) : std::next(it);
        }
        for (auto it = m_warm.begin(); it != m_warm.end();)
            it = m_idle.count(*it) ? std::next(it) : m_warm.erase(it);
    }
    return stale.size();
}

void AttachmentPool::clear() {
    std::map<QByteArray, std::vector<Idle>> all;
    {
        std::lock_guard lock(m_mutex);
        all.swap(m_idle);
    }
}

std::size_t AttachmentPool::idleCount() const {
    std::lock_guard lock(m_mutex);
    std::size_t n = 0;
    for (const auto& [k, list] : m_idle)
        n += list.size();
    return n;
}

} // namespace varnelo::gateway
