#pragma once
// The root of the project's exception family: a user-facing message, and where useful the
// operation that failed and the SQL text it ran. Each layer derives its own kinds from it.

#include <QString>
#include <stdexcept>

namespace varnelo {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, QString operation = {}, QString sql = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_operation(std::move(operation)),
          m_sql(std::move(sql)) {}

    const QString& message() const noexcept { return m_message; }
    const QString& operation() const noexcept { return m_operation; }
    const QString& sql() const noexcept { return m_sql; }

private:
    QString m_message;
    QString m_operation;
    QString m_sql;
};

} // namespace varnelo
