// The rules every bank shares: the due-date factor around FEBRABAN's restart of 22/02/2025, the
// amount field, the general check digit and the digitable line, after the FEBRABAN bar-code
// standard and the example of the Banco do Brasil manual (Jan/2016).

#include "platform/boleto/barcode.h"
#include "platform/boleto/boletoerror.h"
#include "tests/platform/text/qstringprinter.h"

#include <gtest/gtest.h>

using namespace varnelo::boleto;
using varnelo::text::Decimal;

namespace {

// The name becomes the suffix of the generated test, so it must be unique and hold only letters,
// digits and underscores.
struct FactorCase {
    const char* name;
    QDate due;
    int factor;
};

// GoogleTest finds this by the argument's type and prints the case's name in a failure instead of
// the raw bytes of the struct.
void PrintTo(const FactorCase& c, std::ostream* os) {
    *os << c.name;
}

class DueDateFactor : public ::testing::TestWithParam<FactorCase> {};

TEST_P(DueDateFactor, CountsFromTheBaseAndRestartsAt1000) {
    EXPECT_EQ(dueDateFactor(GetParam().due), GetParam().factor);
}

// One cycle is 9000 days, factors 1000 to 9999. 21/02/2025 is 8999 days after 03/07/2000, so 1000
// + 8999 = 9999, and the next day starts again at 1000. The last two rows check that the second
// cycle ends in the same way.
INSTANTIATE_TEST_SUITE_P(Febraban, DueDateFactor,
                         ::testing::Values(FactorCase{"first_factor", QDate(2000, 7, 3), 1000},
                                           FactorCase{"day_after_first", QDate(2000, 7, 4), 1001},
                                           FactorCase{"itau_example", QDate(2002, 5, 1), 1667},
                                           FactorCase{"year_2010", QDate(2010, 11, 17), 4789},
                                           FactorCase{"last_before_restart", QDate(2025, 2, 21), 9999},
                                           FactorCase{"restart_day", QDate(2025, 2, 22), 1000},
                                           FactorCase{"day_after_restart", QDate(2025, 2, 23), 1001},
                                           FactorCase{"two_after_restart", QDate(2025, 2, 24), 1002},
                                           FactorCase{"four_after_restart", QDate(2025, 2, 26), 1004},
                                           FactorCase{"year_2029", QDate(2029, 4, 3), 2501},
                                           FactorCase{"may_2029", QDate(2029, 5, 20), 2548},
                                           FactorCase{"last_of_second_cycle", QDate(2049, 10, 13), 9999},
                                           FactorCase{"second_restart", QDate(2049, 10, 14), 1000}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(DueDateFactor, RefusesWhatFourDigitsCannotHold) {
    // One day before the first factor the count would be 999, which is only three digits. The null
    // date below has no day to count from and is refused as well.
    EXPECT_THROW(dueDateFactor(QDate(2000, 7, 2)), BoletoError);
    EXPECT_THROW(dueDateFactor(QDate()), BoletoError);
    try {
        dueDateFactor(QDate(1999, 1, 1));
        FAIL() << "a due date before 03/07/2000 was taken";
    } catch (const BoletoError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("fator de vencimento"))) << e.message().toStdString();
    }
}

TEST(AmountField, IsTenDigitsOfCentavos) {
    EXPECT_EQ(amountField(Decimal::parse(u"1.00")), QStringLiteral("0000000100"));
    EXPECT_EQ(amountField(Decimal()), QStringLiteral("0000000000"));
    // The window hands four decimals; the bar code takes them rounded half up.
    EXPECT_EQ(amountField(Decimal::parse(u"123.4550")), QStringLiteral("0000012346"));
    // Rounded in one step from four decimals: going through three first would give 123.455 and
    // then 123.46.
    EXPECT_EQ(amountField(Decimal::parse(u"123.4549")), QStringLiteral("0000012345"));
    // The largest amount that fits: eight digits of reais and two of centavos fill all ten places.
    EXPECT_EQ(amountField(Decimal::parse(u"99999999.99")), QStringLiteral("9999999999"));
}

TEST(AmountField, RefusesAnAmountThatDoesNotFit) {
    // The second amount has only eight digits before the point but rounds up to 100000000.00,
    // eleven digits in centavos, so the size has to be judged after rounding. The third has a
    // sign, for which the field has no place.
    for (const char16_t* amount : {u"100000000.00", u"99999999.995", u"-0.01"}) {
        try {
            amountField(Decimal::parse(amount));
            FAIL() << "taken: " << QString::fromUtf16(amount).toStdString();
        } catch (const BoletoError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("não cabe no código de barras")))
                << e.message().toStdString();
        }
    }
}

// Position 5 is never 0: remainders 0, 1 and 10 give 1.
TEST(BarcodeCheckDigit, IsNeverZero) {
    // BB manual: sum 712, remainder 8, digit 3.
    EXPECT_EQ(barcodeCheckDigit(QStringLiteral("0019373700000001000500940144816060680935031")), 3);
    // Mercantil example: remainder 0.
    EXPECT_EQ(barcodeCheckDigit(QStringLiteral("3899551800000001000165000008247540000251792")), 1);
    // CAIXA SICOB example: remainder 10.
    EXPECT_EQ(barcodeCheckDigit(QStringLiteral("1049109900000160009001200200001287000000012")), 1);
}

TEST(Barcode, PutsTheCheckDigitInPositionFive) {
    // Bank 001, a 9 that barcode adds itself, factor 3737, ten amount digits and 25 free-field
    // digits make 43. The check digit 3 goes in after the fourth, giving 44.
    EXPECT_EQ(barcode(QStringLiteral("001"), 3737, QStringLiteral("0000000100"),
                      QStringLiteral("0500940144816060680935031")),
              QStringLiteral("00193373700000001000500940144816060680935031"));
    // A five-digit factor would push every later position one place to the right.
    EXPECT_THROW(barcode(QStringLiteral("001"), 10000, QStringLiteral("0000000100"),
                         QStringLiteral("0500940144816060680935031")),
                 BoletoError);
    // The free field must fill its 25 places; a short one is refused, not padded.
    EXPECT_THROW(barcode(QStringLiteral("001"), 3737, QStringLiteral("0000000100"), QStringLiteral("123")),
                 BoletoError);
}

TEST(DigitableLine, RearrangesTheBarcodeWithFieldDigits) {
    // The first field is 001905009, the bank, the 9 and the first five free-field digits. Weights
    // 2 and 1 from the right, with the digits of each product added, give 9 + 5 + 9 + 2 = 25, and
    // 30 - 25 is its digit 5. The bar code's own check digit, factor and amount move to the end
    // and get no field digit.
    const QString line = digitableLine(QStringLiteral("00193373700000001000500940144816060680935031"));
    // Field digits 5, 9 and 4 of the BB manual.
    EXPECT_EQ(line, QStringLiteral("00190500954014481606906809350314337370000000100"));
    // Printing only adds a dot after the fifth digit of the first three fields and blanks between
    // the fields.
    EXPECT_EQ(printedLine(line), QStringLiteral("00190.50095 40144.816069 06809.350314 3 37370000000100"));
}

TEST(BarcodeFromLine, ReadsAPrintedLineAndRefusesAWrongFieldDigit) {
    // Two blanks between fields, as some banks print, are read as well.
    EXPECT_EQ(barcodeFromLine(QStringLiteral("00190.50095  40144.816069  06809.350314  3  37370000000100")),
              QStringLiteral("00193373700000001000500940144816060680935031"));
    // Only the first field's digit differs from the good line, 6 for 5.
    EXPECT_THROW(barcodeFromLine(QStringLiteral("00190.50096 40144.816069 06809.350314 3 37370000000100")),
                 BoletoError);
    // Without the last field just 33 of the 47 digits are left.
    EXPECT_THROW(barcodeFromLine(QStringLiteral("00190.50095 40144.816069 06809.350314 3")), BoletoError);
}

} // namespace
