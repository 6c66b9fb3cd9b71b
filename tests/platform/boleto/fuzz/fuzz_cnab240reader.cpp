// Arbitrary bytes through the CNAB 240 return reader: it either refuses the file with BoletoError
// or returns events that hold together — each from a line of the file, with a two-digit movement,
// one text per reason code and amounts of two decimals.
//
// Most random inputs die at the first record, so the input also goes in as the body of a valid
// frame: a header, a batch header, the input cut into 240-character records, the trailers.

#include "platform/boleto/boletoerror.h"
#include "platform/boleto/cnab240reader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using varnelo::boleto::BoletoError;
using varnelo::boleto::Cnab240Reader;
using varnelo::boleto::ReturnEvent;

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

void readAndCheck(const QByteArray& content) {
    QList<ReturnEvent> events;
    try {
        events = Cnab240Reader::read(content);
    } catch (const BoletoError& e) {
        check(!e.message().isEmpty(), "refusal without a message");
        return;
    }
    const qsizetype lines = content.count('\n') + 1;
    int previous = 0;
    for (const ReturnEvent& e : events) {
        check(e.line > previous && e.line <= lines, "event line out of order or outside the file");
        previous = e.line;
        check(e.movimento.size() == 2 && e.movimento.at(0).isDigit() && e.movimento.at(1).isDigit(),
              "movement is not two digits");
        check(!e.movimentoText.isEmpty(), "movement without text");
        check(e.motivos.size() == e.motivosText.size(), "reason without its text");
        check(e.bankNumber.size() == 3, "bank number is not three characters");
        for (const varnelo::text::Decimal* d : {&e.valorTitulo, &e.valorPago, &e.juros, &e.tarifa})
            check(d->scale() == 2 && !d->isNegative(), "amount is not two decimals or is negative");
    }
}

QByteArray record(const char* start, const QByteArray& rest = {}) {
    QByteArray r(240, ' ');
    const QByteArray s(start);
    r.replace(0, s.size(), s);
    r.replace(s.size(), qMin<qsizetype>(rest.size(), 240 - s.size()), rest.left(240 - s.size()));
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    readAndCheck(input);

    QByteArray framed;
    QByteArray header = record("00100000");
    header[142] = '2';
    framed += header + "\r\n";
    framed += record("00100011T01") + "\r\n";
    int details = 0;
    for (qsizetype at = 0; at < input.size(); at += 232) {
        framed += record("0010001", input.mid(at, 232)).left(240) + "\r\n";
        ++details;
    }
    QByteArray trailer = record("00100015");
    trailer.replace(17, 6, QByteArray::number(details + 2).rightJustified(6, '0'));
    framed += trailer + "\r\n";
    QByteArray end = record("00199999");
    end.replace(17, 6, "000001");
    end.replace(23, 6, QByteArray::number(details + 4).rightJustified(6, '0'));
    framed += end + "\r\n";
    readAndCheck(framed);
    return 0;
}
