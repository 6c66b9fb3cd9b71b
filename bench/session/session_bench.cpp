// Every guarded command reads "seg07.data" anew and every settings read opens Zav.ini: what one
// such read costs, on files of the size the host writes.
#include "platform/dataset/tclientdataset.h"
#include "platform/win/inifile.h"
#include "src/plugin/cachedtables.h"
#include "src/plugin/centrepermissions.h"
#include "src/plugin/errorlog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Sets up a temporary host folder with a permission table and an ini file, then measures single
// calls that read or write such files. The benchmarks reach the folder through host(), which
// builds it on first use and shares it among them. Its constructor also points ZAV_HOST_DIR there,
// so host() has to run before any plugin function that depends on the variable.
struct HostFolder {
    QTemporaryDir dir;

    HostFolder() {
        qputenv("ZAV_HOST_DIR", dir.path().toUtf8());
        QDir().mkpath(dir.path() + "/TempData");
        varnelo::dataset::TClientDataSet data;
        data.addField("NOME", varnelo::dataset::ftString, 40);
        data.addField("DB", varnelo::dataset::ftString, 120);
        const char* permissions[] = {"excluir_pedido", "altera_pedido_original", "marca_falta",
                                     "troca_cliente",  "trocar_prazos",          "impressao_pedido_livre",
                                     "excluir_boleto", "baixar_boleto"};
        // The same array names the columns here and fills them below, so a permission added to it
        // gets both. Three characters are just enough for SIM.
        for (const char* p : permissions)
            data.addField(p, varnelo::dataset::ftString, 3);
        data.addField("limite_fat_entrada", varnelo::dataset::ftInteger);
        data.createDataSet();
        const char* centres[] = {"VELDRA", "ARAPIRACA", "CORVALE", "DUNAS", "ESTRELA"};
        for (const char* c : centres) {
            data.append();
            data.fieldByName("NOME")->setAsString(c);
            // toLower applies to the finished text, so VELDRA becomes localhost:/dados/veldra.fdb.
            data.fieldByName("DB")->setAsString(QString("localhost:/dados/%1.fdb").arg(c).toLower());
            for (const char* p : permissions)
                data.fieldByName(p)->setAsString("SIM");
            data.fieldByName("limite_fat_entrada")->setAsInteger(30);
            data.post();
        }
        data.saveToFile(dir.path() + "/TempData/seg07.data");

        QFile ini(dir.path() + "/Zav.ini");
        ini.open(QIODevice::WriteOnly);
        for (int s = 0; s < 5; ++s) {
            ini.write(QString("[Secao%1]\r\n").arg(s).toLatin1());
            for (int k = 0; k < 10; ++k)
                ini.write(QString("Chave%1=valor %1 da secao %2\r\n").arg(k).arg(s).toLatin1());
        }
        // Written after 50 filler keys in five sections, so the key that BM_IniReadString asks for
        // stands at the end of the file.
        ini.write("[General]\r\nStoreDefault=VELDRA\r\nDBSuporte=localhost:/dados/suporte.fdb\r\n");
    }
};

HostFolder& host() {
    // Built on the first call and removed at exit. What one benchmark writes there is still
    // present for the next.
    static HostFolder h;
    return h;
}

void BM_CentreAllows(benchmark::State& state) {
    // Called before the loop so that creating the files is not part of the measured time. The
    // centre asked for is the fourth of the five rows.
    host();
    for (auto _ : state)
        benchmark::DoNotOptimize(varnelo::plugin::CentreAllows("DUNAS", "excluir_pedido"));
}
BENCHMARK(BM_CentreAllows);

void BM_IniReadString(benchmark::State& state) {
    varnelo::win::IniFile ini(host().dir.path() + "/Zav.ini");
    for (auto _ : state)
        benchmark::DoNotOptimize(ini.readString("General", "DBSuporte", ""));
}
BENCHMARK(BM_IniReadString);

void BM_IniWriteString(benchmark::State& state) {
    varnelo::win::IniFile ini(host().dir.path() + "/Zav.ini");
    // Makes the value run through 1 to 9 and 0, so each write differs from the one before it.
    int n = 0;
    for (auto _ : state)
        ini.writeString("Imp_Matricial", "Porta", QString::number(++n % 10));
}
BENCHMARK(BM_IniWriteString);

void BM_WriteErrorLog(benchmark::State& state) {
    host();
    for (auto _ : state)
        varnelo::plugin::WriteErrorLog("Dynamic SQL Error\n-SQL error code = -204\n-Table unknown",
                                       "DatabaseError", "Grade1", "Caixa de Entrada");
}
BENCHMARK(BM_WriteErrorLog);

} // namespace

BENCHMARK_MAIN();
