#pragma once
// The answer to one HTTP request: status, content type and the whole body.

#include <QByteArray>

namespace varnelo::net {

struct HttpResponse {
    int status = 0;
    QByteArray contentType;
    QByteArray body;
};

} // namespace varnelo::net
