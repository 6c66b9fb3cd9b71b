// Grid cells are formatted one by one as they are painted; these figures say what one cell costs.
#include "platform/text/codepage.h"
#include "platform/text/dateformat.h"
#include "platform/text/decimal.h"
#include "platform/text/numberformat.h"

#include <benchmark/benchmark.h>

using namespace varnelo::text;

namespace {

void Amount(benchmark::State& state) {
    double v = 1234.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(formatAmount(v));
        v += 0.01;
    }
}
BENCHMARK(Amount);

void SqlAmount(benchmark::State& state) {
    double v = 150;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sqlAmount(v));
        v += 0.01;
    }
}
BENCHMARK(SqlAmount);

void RoundCents(benchmark::State& state) {
    double v = 100.0 / 3;
    for (auto _ : state) {
        benchmark::DoNotOptimize(roundHalfEven(v));
        v += 0.001;
    }
}
BENCHMARK(RoundCents);

// What a Firebird parameter or a dataset exact field pays for a double: its shortest decimal form
// rounded to the scale, as a 64-bit scaled integer.
void DecimalFromDouble(benchmark::State& state) {
    double v = 1234.565;
    qint64 units = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Decimal::fromDouble(v, 2, Rounding::HalfUp).toScaled(2, units));
        v += 0.001;
    }
}
BENCHMARK(DecimalFromDouble);

// A report line: price × rate / 100 to the cent, then written with the amount mask.
void DecimalCatPrice(benchmark::State& state) {
    const Decimal rate = Decimal::parse(u"7.5");
    Decimal price = Decimal::parse(u"8.20");
    const Decimal cent = Decimal::parse(u"0.01");
    for (auto _ : state) {
        benchmark::DoNotOptimize(formatAmount((price * rate).divided(100, 2)));
        price += cent;
    }
}
BENCHMARK(DecimalCatPrice);

void ShortDate(benchmark::State& state) {
    QDate d(2013, 5, 15);
    for (auto _ : state)
        benchmark::DoNotOptimize(shortDate(d));
}
BENCHMARK(ShortDate);

void ParseDate(benchmark::State& state) {
    const QString text = QStringLiteral("15/05/2013");
    for (auto _ : state)
        benchmark::DoNotOptimize(parseDate(text));
}
BENCHMARK(ParseDate);

void Decode1252Column(benchmark::State& state) {
    const QByteArray cell("PNEU 175/70 R13 \xC3\x87\xC3O REFOR\xC7"
                          "ADO");
    for (auto _ : state)
        benchmark::DoNotOptimize(CodePage::fromWindows1252(cell));
    state.SetBytesProcessed(state.iterations() * cell.size());
}
BENCHMARK(Decode1252Column);

void Encode437Line(benchmark::State& state) {
    const QString line = QStringLiteral("│ PEDIDO POR CLIENTE/VENDEDOR - AÇÃO NÃO ┌──────┐");
    for (auto _ : state)
        benchmark::DoNotOptimize(CodePage::toDos437(line));
    state.SetBytesProcessed(state.iterations() * line.size());
}
BENCHMARK(Encode437Line);

} // namespace

BENCHMARK_MAIN();
