#include "fbtestdatabase.h"

#include <QDir>
#include <gtest/gtest.h>

// Allocations the Firebird client library makes once per process and never frees (its big-number
// library and the character converters of its engine). Read by the leak checker of sanitizer
// builds only; handles this layer forgets would still be reported.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:mp_init\nleak:iconv_open\nleak:__gconv_lookup_cache\n";
}

namespace varnelo::firebird::test {

EmbeddedDatabase::EmbeddedDatabase(const QString& name, const QString& charset) {
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder");
    m_path = QDir(m_dir.path()).filePath(name + QStringLiteral(".fdb"));
    AttachOptions options;
    options.embeddedOnly = true;
    m_attachment.create(m_path, QStringLiteral("SYSDBA"), QString(), 8192, charset, options);
}

bool serverSettings(ServerSettings& out) {
    const char* names[] = {"VARNELO_FB_HOST", "VARNELO_FB_USER", "VARNELO_FB_PASSWORD", "VARNELO_FB_DATA",
                           "VARNELO_FB_ROOT"};
    QString* targets[] = {&out.host, &out.user, &out.password, &out.dataDir, &out.rootDir};
    bool ok = true;
    for (int i = 0; i < 5; ++i) {
        *targets[i] = qEnvironmentVariable(names[i]);
        if (targets[i]->isEmpty()) {
            ADD_FAILURE() << names[i] << " is not set: start the test server (scripts/test.sh does)";
            ok = false;
        }
    }
    return ok;
}

} // namespace varnelo::firebird::test
