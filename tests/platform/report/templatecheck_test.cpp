// What --check reports about a template, one finding per thing the engine does not understand.

#include "platform/report/engine/templatecheck.h"
#include "platform/report/template/fr3reader.h"
#include "platform/report/template/report.h"

#include <gtest/gtest.h>

using namespace varnelo::report;

// One template carries all the faults in the expected list, so a single run covers them together.
// Fr3Reader has to accept it despite those faults, because findings works on the report it
// returns.
TEST(TemplateCheck, FindingsNameTheObject) {
    // The script's &#13;&#10; pairs become line breaks, which gives the four lines named in the
    // first finding. GroupHeader1 stands at Top 200, below the only data band at Top 100, and its
    // condition lacks the closing parenthesis.
    QByteArray xml =
        "<?xml version=\"1.0\"?><TfrxReport ScriptText.Text=\"var x: Integer;&#13;&#10;begin&#13;&#10;x := "
        "1;&#13;&#10;end.\">"
        "<TfrxReportPage Name=\"Page1\">"
        "<TfrxGroupHeader Name=\"GroupHeader1\" Top=\"200\" Height=\"20\" "
        "Condition=\"Copy(&#60;A.&#34;x&#34;&#62;, 1\"/>"
        "<TfrxMasterData Name=\"MasterData1\" Top=\"100\" Height=\"20\" DataSetName=\"A\" Child=\"Nada\" "
        "OnBeforePrint=\"MasterData1OnBeforePrint\">"
        "<TfrxMemoView Name=\"Memo1\" Left=\"1x\" Text=\"[1 +]\"/>"
        "<TfrxBarCodeView Name=\"BarCode1\" BarType=\"bcCodeMSI\"/>"
        "<TfrxChartView Name=\"Chart1\"/>"
        "</TfrxMasterData>"
        "<TfrxMemoView Name=\"Memo1\" Text=\"dup\"/>"
        "</TfrxReportPage></TfrxReport>";
    auto report = Fr3Reader::read(xml, QStringLiteral("t.fr3"));
    QStringList f = TemplateCheck::findings(*report);
    const char* expected[] = {
        "Script do relatório: não é executado (4 linhas)",
        "Nome 'Memo1' usado por mais de um objeto",
        "Conjunto de dados 'A': nenhum dado ligado",
        "TfrxGroupHeader GroupHeader1: condição: Expressão inválida",
        "TfrxGroupHeader GroupHeader1: não pertence a nenhuma banda de dados",
        "TfrxMasterData MasterData1: evento OnBeforePrint (MasterData1OnBeforePrint) do script não é "
        "executado",
        "TfrxMasterData MasterData1: banda filha 'Nada' não existe",
        "TfrxMemoView Memo1: Left não é um número ('1x')",
        "TfrxMemoView Memo1: Expressão inválida '1 +'",
        "TfrxBarCodeView BarCode1: tipo de código de barras bcCodeMSI impresso como Code 128",
        "TfrxChartView Chart1: não interpretado; guardado no modelo e não impresso",
    };
    // Only the start of a finding is compared, so a message may go on with details after the
    // listed text. A miss does not end the loop, so one run shows all missing findings.
    for (const char* e : expected) {
        bool found = false;
        for (const QString& line : f) {
            found = found || line.startsWith(QString::fromUtf8(e));
        }
        EXPECT_TRUE(found) << e << "\nin:\n" << f.join(u'\n').toStdString();
    }
    // No expected text is the start of another, so eleven matches among eleven findings pair off
    // one to one, and an additional finding fails here.
    EXPECT_EQ(f.size(), qsizetype(std::size(expected)));
    // A plain template has nothing to report.
    auto plain =
        Fr3Reader::read("<TfrxReport ScriptText.Text=\"begin&#13;&#10;end.\"><TfrxReportPage Name=\"P\">"
                        "<TfrxReportTitle Name=\"T\" Height=\"10\"><TfrxMemoView Name=\"M\" Text=\"[Date]\"/>"
                        "</TfrxReportTitle></TfrxReportPage></TfrxReport>");
    // A script with an empty begin/end body and the expression [Date] must both pass without a
    // finding.
    EXPECT_TRUE(TemplateCheck::findings(*plain).isEmpty())
        << TemplateCheck::findings(*plain).join(u'\n').toStdString();
}
