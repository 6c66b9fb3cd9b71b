#pragma once
// Everything a bank layout computes for one title: what is printed on the slip, stored as the
// title's key, and read by the payer's bank. Plain data, made by BoletoSet::codes().

#include <QString>

namespace varnelo::boleto {

struct TitleCodes {
    QString bankCodeWithDigit;    // "001-9"
    QString nossoNumero;          // as the bank prints it, without the check digit ("05009401448")
    QString nossoNumeroDigit;     // its check digit ("1"; Banrisul two digits)
    QString nossoNumeroPrinted;   // "05009401448-1": number, hyphen, digit — the title's stored key
    QString nossoNumeroSlip;      // as the slip shows it: the key, or the number alone where the
                                  // bank prints no digit (Banco do Brasil's 17-digit numbers)
    QString freeField;            // 25 digits
    int factor = 0;               // due-date factor, 1000..9999
    QString barcode;              // 44 digits
    QString digitableLine;        // 47 digits
    QString digitableLinePrinted; // "00190.50095 40144.816069 06809.350314 3 37370000000100"
    QString beneficiaryBox;       // the "Agência / Código do Beneficiário" box
};

} // namespace varnelo::boleto
