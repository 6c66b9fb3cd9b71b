#include "host/gateway/attachmentpool.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <algorithm>

namespace varnelo::gateway {

AttachmentPool::AttachmentPool(std::size_t maxIdlePerKey, std::chrono::seconds maxIdle)
    : m_maxIdlePerKey(maxIdlePerKey), m_maxIdle(maxIdle) {
    m_salt.resize(32);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(m_salt.data()), m_salt.size() / 4);
}

QByteArray AttachmentPool::key(const QString& connection, const QString& user, const QString& password) const {
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(m_salt);
    h.addData(password.toUtf8());
    // Names are compared as the server compares them: the user without regard to case.
    return connection.toUtf8() + '\0' + user.toUpper().toUtf8() + '\0' + h.result();
}

void AttachmentPool::expire(Clock::time_point now) {
    for (auto it = m_idle.begin(); it != m_idle.end();) {
        auto& list = it->second;
        list.erase(std::remove_if(list.begin(), list.end(), [&](const Idle& i) { return now - i.since > m_maxIdle; }),
                   list.end());
        it = list.empty() ? m_idle.erase(it) : std::next(it);
    }
}

std::unique_ptr<firebird::Attachment> AttachmentPool::acquire(const QString& connection, const QString& user,
                                                              const QString& password,
                                                              const firebird::AttachOptions& options) {
    const QByteArray k = key(connection, user, password);
    std::vector<Idle> stale;
    {
        std::lock_guard lock(m_mutex);
        const auto now = Clock::now();
        auto it = m_idle.find(k);
        if (it != m_idle.end() && !it->second.empty()) {
            auto a = std::move(it->second.back().attachment);
            it->second.pop_back();
            if (a && a->isConnected())
                return a;
        }
        // Detaching happens outside the lock; collect the expired ones first.
        for (auto& [key2, list] : m_idle)
            for (auto& i : list)
                if (now - i.since > m_maxIdle)
                    stale.push_back(std::move(i));
        expire(now);
    }
    stale.clear();
    auto a = std::make_unique<firebird::Attachment>();
    a->attach(connection, user, password, options);
    return a;
}

void AttachmentPool::release(const QString& connection, const QString& user, const QString& password,
                             std::unique_ptr<firebird::Attachment> attachment) {
    if (!attachment || !attachment->isConnected())
        return;
    const QByteArray k = key(connection, user, password);
    std::unique_ptr<firebird::Attachment> surplus; // detached after the lock is released
    std::lock_guard lock(m_mutex);
    auto& list = m_idle[k];
    if (list.size() >= m_maxIdlePerKey) {
        surplus = std::move(attachment);
        return;
    }
    list.push_back({std::move(attachment), Clock::now()});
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
