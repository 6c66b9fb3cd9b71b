#pragma once
// Optional mechanics of an attachment. None is sent unless asked for: by default an attachment
// carries exactly the user name and the password.

#include <QString>
#include <QStringList>

namespace varnelo::firebird {

struct AttachOptions {
    // Adds isc_dpb_config "Providers=Engine12": a plain path then always opens the file in this
    // process and never falls back to a local server. For tests, tools and benchmarks.
    bool embeddedOnly = false;
    // Further per-attachment configuration lines sent as isc_dpb_config (e.g. "WireCrypt=Disabled").
    QStringList config;
};

} // namespace varnelo::firebird
