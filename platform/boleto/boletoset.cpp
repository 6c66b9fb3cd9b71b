/*
 * Joins the bank's rules with the shared bar-code rules to give a title its codes. The bank kind
 * selects a layout, the layout checks the account and the title and supplies the bank's parts, and
 * the functions of barcode.h assemble them.
 */
#include "platform/boleto/boletoset.h"

#include "platform/boleto/barcode.h"
#include "platform/boleto/boletoerror.h"

namespace varnelo::boleto {

const BankLayout& BoletoSet::layout() const {
    return BankLayout::of(m_kind);
}

Title& BoletoSet::addTitle() {
    m_titles.append(Title{});
    return m_titles.last();
}

// The title need not be in the list. The order follows the data: free field, factor and amount
// make the bar code, and the digitable line is derived from it.
TitleCodes BoletoSet::codes(const Title& title) const {
    const BankLayout& bank = layout();
    bank.checkBeneficiary(m_beneficiary);
    bank.checkTitle(m_beneficiary, title);
    TitleCodes out;
    out.bankCodeWithDigit = bank.bankNumberWithDigit();
    out.nossoNumero = bank.nossoNumero(m_beneficiary, title);
    out.nossoNumeroDigit = bank.nossoNumeroDigit(m_beneficiary, title);
    out.nossoNumeroPrinted = out.nossoNumero + u'-' + out.nossoNumeroDigit;
    out.nossoNumeroSlip =
        bank.printsNossoNumeroDigit(m_beneficiary, title) ? out.nossoNumeroPrinted : out.nossoNumero;
    out.freeField = bank.freeField(m_beneficiary, title);
    out.factor = dueDateFactor(title.vencimento);
    out.barcode = barcode(bank.bankNumber(), out.factor, amountField(title.valorDocumento), out.freeField);
    out.digitableLine = digitableLine(out.barcode);
    out.digitableLinePrinted = printedLine(out.digitableLine);
    out.beneficiaryBox = bank.beneficiaryBox(m_beneficiary);
    return out;
}

// Looks at the account and the list size only; a faulty title is refused later, by codes().
void BoletoSet::checkReady() const {
    const BankLayout& bank = layout();
    bank.checkBeneficiary(m_beneficiary);
    if (m_titles.isEmpty())
        throw BoletoError(QStringLiteral("Nenhum título na lista de boletos."));
}

} // namespace varnelo::boleto
