#include "platform/boleto/title.h"

namespace varnelo::boleto {

bool dateIsSet(const QDate& date) {
    // The host's empty date comes back from the database as day zero of its calendar.
    return date.isValid() && date != QDate(1899, 12, 30);
}

} // namespace varnelo::boleto
