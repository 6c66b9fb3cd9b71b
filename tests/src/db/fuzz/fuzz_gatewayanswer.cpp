// Arbitrary gateway answers (plain or compressed, any status) and arbitrary statement texts with
// parameters: every outcome must be rows or a varnelo::Error, never a crash or a read out of bounds.

#include "platform/core/error.h"
#include "src/db/tinfoibquery.h"
#include "src/db/uihooks.h"

#include <cstdint>
#include <cstring>

namespace {

// Discards the boxes and wait windows that bad answers would otherwise raise on every run.
class QuietHooks : public varnelo::db::UiHooks {
public:
    void showWait(const QString&) override {}
    void hideWait() override {}
    void information(const QString&) override {}
    void error(const QString&) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One byte is needed for the flags and at least one for the payload.
    if (size < 2)
        return 0;
    static QuietHooks hooks;
    // Bit 0x80 chooses between statement text and gateway answer. For an answer, 0x40 selects
    // status 500 over 200 and 0x01 says that the body is compressed.
    const std::uint8_t flags = data[0];
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    varnelo::db::TInfoIBQuery q;
    q.setUiHooks(&hooks);
    // Caps the answer at 16 MiB, so a small compressed input cannot inflate until memory runs out.
    q.setMaxAnswerBytes(16 * 1024 * 1024);
    try {
        if (flags & 0x80) {
            // The bytes as a statement with parameters of every kind.
            q.setSQL(QString::fromUtf8(rest));
            for (int i = 0; i < q.ParamCount(); ++i) {
                auto& p = q.Params(i);
                // The flags shift the kind given to the first parameter, and later ones rotate
                // from there. With flags 0x80 (128, remainder 3) the first gets a date, the second
                // a plain value and the third a string.
                switch ((flags + i) % 5) {
                case 0:
                    p.setAsString(QString::fromLatin1(rest.left(8)));
                    break;
                case 1:
                    p.setAsInteger(int(size));
                    break;
                case 2:
                    p.setAsFloat(double(size) / 3.0);
                    break;
                case 3:
                    p.setAsDate(QDate(2024, 1, 31));
                    break;
                default:
                    p.setValue(QString::fromLatin1(rest.right(4)));
                    break;
                }
            }
            (void)q.SubstituteParams(q.SQL());
            (void)varnelo::db::TZavAppDataSet::ExtractErrorText(QString::fromLatin1(rest));
        } else {
            varnelo::net::HttpResponse r;
            r.status = (flags & 0x40) ? 500 : 200;
            r.body = rest;
            q.acceptGatewayAnswer(r, flags & 0x01, QStringLiteral("select * from x"));
            // Reading every cell as text forces the conversion of whatever field types and lengths
            // the packet declared.
            if (q.active())
                for (q.first(); !q.eof(); q.next())
                    for (int c = 0; c < q.fieldCount(); ++c)
                        (void)q.fields(c)->asString();
        }
    } catch (const varnelo::Error&) {
    }
    // Reached after a varnelo::Error as well; an exception of another type escapes and is reported
    // as a finding.
    return 0;
}
