// Arbitrary request bodies through the server's form parser: every outcome is a list of fields or
// a varnelo::Error, never a crash; a parsed form holds no NUL and no name twice, and the fields,
// encoded again as a client would, parse back to the same fields. The gateway's text of each field
// (code page 1252) turns back into the same bytes.

#include "platform/core/error.h"
#include "platform/net/formencoding.h"
#include "platform/net/httpform.h"
#include "platform/text/codepage.h"

#include <QSet>
#include <cstdint>
#include <cstdlib>

using namespace varnelo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView body(reinterpret_cast<const char*>(data), qsizetype(size));
    net::HttpForm form;
    try {
        form = net::HttpForm::parse(body);
    } catch (const Error&) {
        return 0;
    }
    QSet<QByteArray> names;
    net::FormFields again;
    for (const auto& [name, value] : form.fields()) {
        if (name.contains('\0') || value.contains('\0') || names.contains(name))
            std::abort();
        names.insert(name);
        if (form.value(name) != value)
            std::abort();
        if (text::CodePage::toWindows1252(text::CodePage::fromWindows1252(value)) != value)
            std::abort();
        again.append({name, value});
    }
    const net::HttpForm reparsed = net::HttpForm::parse(net::formBody(again));
    if (reparsed.fields() != form.fields())
        std::abort();
    return 0;
}
