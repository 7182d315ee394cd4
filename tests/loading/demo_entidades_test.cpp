// The demo's institute sends its files: each month's registers, trial
// balance and conta-corrente detail written by the program's writers lie in
// ENTIDADES/ and are loaded, so the rows of the institute are those of its
// files, and a file loaded again leaves one set. The prefecture's final
// closing of the year before lies beside them for the previous-exercise mode.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "app/configuracao.h"
#include "app/dm.h"
#include "loading/CarregaXML.h"
#include "loading/ui/UCarregaXML.h"
#include "monthly/UGeracaoMensal.h"
#include "platform/win1252.h"
#include "platform/xmlschema.h"
#include "support/demo_suite.h"
#include "support/qtapp.h"
#include "support/scripted_prompts.h"
#include "support/testdb.h"
#include "support/texto_salvo.h"

namespace demo_entidades_teste {
namespace {

namespace fs = std::filesystem;

using testsupport::ocorrencias;

// Fixture for tests that share one demo installation. The suite prepares it once, and every test
// reads or loads rows of entity 1 (the prefecture) or entity 3 (the institute) in the same
// database.
class DemoEntidades : public testsupport::DemoSuite<DemoEntidades> {
protected:
    // The generator runs once for the whole suite with a fixed row count and seed, so the files
    // and rows are the same on every run. Because the database is shared, a test that loads a file
    // again must leave the counts as they were.
    static void SetUpTestSuite() { preparaDemo(GERA_DEMO, "--journal-rows 3000 --seed 11"); }

    // Runs a query that yields one number, which here is always a COUNT(*), and returns it as an
    // integer.
    int64_t conta(const std::string& sql) { return db().scalar(sql).asInt(); }

    // Builds the path of one month's file under ENTIDADES. For example, mes "03", nome "Março" and
    // tipo "CONTA-CONTABIL" give BALANCETE-ISOLADO_2013_03_Março_CONTA-CONTABIL_A.XML, so the
    // accented month name must match the written file exactly.
    static fs::path arquivo(const std::string& mes, const std::string& nome, const std::string& tipo) {
        return pasta() / "ENTIDADES" / ("BALANCETE-ISOLADO_2013_" + mes + "_" + nome + "_" + tipo + "_A.XML");
    }
    // The rows of the institute's month in the 34 conta-corrente tables.
    int64_t linhasCorrentes(const std::string& mes) {
        int64_t n = 0;
        // Each table is counted on its own and the counts are added. Callers compare the sum with
        // the file's <ContaContabil> items, which assumes each item lands in exactly one of these
        // tables.
        for (const char* t : TABELAS_DETALHE)
            n += db().scalar(std::string("SELECT COUNT(*) FROM ") + t + " WHERE ENTIDADE_ZORV = 3 AND MES = ?", {mes})
                     .asInt();
        return n;
    }
};

TEST_F(DemoEntidades, CadaMesDoInstitutoTemSeusTresArquivosCarregados) {
    const std::vector<std::string> nomes{"Janeiro", "Fevereiro", "Março",    "Abril",    "Maio",     "Junho",
                                         "Julho",   "Agosto",    "Setembro", "Outubro",  "Novembro", "Dezembro"};
    for (size_t i = 0; i < nomes.size(); ++i) {
        // Zero-pads the month: i = 0 gives "01" and i = 9 gives "10". This is the text form that
        // both the file names and the DESCRITOR.MES column use.
        const std::string mm = (i < 9 ? "0" : "") + std::to_string(i + 1);
        // Tags every failure inside this month's iteration with its "mm", so a missing file or
        // descriptor names its month.
        SCOPED_TRACE(mm);
        for (const char* tipo : {"Cadastros-Contabeis", "CONTA-CONTABIL", "CONTAS-CORRENTES"})
            EXPECT_TRUE(fs::exists(arquivo(mm, nomes[i], tipo))) << tipo;
        // Each type must have exactly one DESCRITOR row per month. Two rows would mean a month's
        // file was recorded twice. The order matches the file types above: Cadastros-Contabeis is
        // CADASTRO, CONTA-CONTABIL is CONTABIL and CONTAS-CORRENTES is CORRENTE.
        for (const char* tipo : {"CADASTRO", "CONTABIL", "CORRENTE"})
            EXPECT_EQ(conta("SELECT COUNT(*) FROM DESCRITOR WHERE ENTIDADE_ZORV = 3 AND EXERC = '2013' AND MES = '" +
                            mm + "' AND TIPO = '" + tipo + "'"),
                      1)
                << tipo;
    }
    // The institute's rows are its files' records, one per item.
    const std::string balancete =
        plat::win1252::toUtf8(testsupport::readFile(arquivo("03", "Março", "CONTA-CONTABIL")));
    // The balance table keys the entity by UG and compares MES as the number 3, while DESCRITOR
    // stores the month as the text '03'. Each <MovimentoMensal> of March's file must give one row.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CONPLA_TCE_MES WHERE UG = 3 AND MES = 3"),
              int64_t(ocorrencias(balancete, "<MovimentoMensal>")));
    const std::string correntes =
        plat::win1252::toUtf8(testsupport::readFile(arquivo("03", "Março", "CONTAS-CORRENTES")));
    // Rules out a vacuous 0 == 0 in the next check, which would pass even if neither the file nor
    // the tables held any items.
    EXPECT_GT(ocorrencias(correntes, "<ContaContabil>"), 0u);
    EXPECT_EQ(linhasCorrentes("03"), int64_t(ocorrencias(correntes, "<ContaContabil>")));
    // The registers file also fills the supplier table for the institute's exercise.
    EXPECT_GT(conta("SELECT COUNT(*) FROM ADP_CAD_FORNECEDOR WHERE ENTIDADE_ZORV = 3 AND EXERC = '2013'"), 0);
}

TEST_F(DemoEntidades, ArquivoCarregadoDeNovoDeixaUmConjunto) {
    // Captures the boxes the loader would show. The text of the last one is printed when the load
    // does not end in Gravado.
    testsupport::ScriptedPrompts usuario;
    const int64_t linhas = linhasCorrentes("05");
    ASSERT_GT(linhas, 0);
    // The parameters must match the file being loaded: conta-corrente type, month 5 and entity "3"
    // as text, the same way the window passes it.
    TParametrosCargaXml p;
    p.tipo = TTipoArquivoXml::ContasCorrentes;
    p.mes = 5;
    p.entidade = "3";
    TCarregaXML carga(*dm_, p);
    // May's file was already loaded by the demo. Loading it again must succeed, and the checks
    // below show that the earlier set of rows is replaced rather than added to.
    EXPECT_EQ(carga.INSERE(arquivo("05", "Maio", "CONTAS-CORRENTES").string()), TResultadoCargaXml::Gravado)
        << (usuario.shown.empty() ? "" : usuario.shown.back().text);
    EXPECT_EQ(linhasCorrentes("05"), linhas);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM DESCRITOR WHERE ENTIDADE_ZORV = 3 AND EXERC = '2013' AND MES = '05' AND "
                    "TIPO = 'CORRENTE'"),
              1);
}

TEST_F(DemoEntidades, EncerramentoDoExercicioAnteriorCarregaNoSegundoModo) {
    testsupport::ScriptedPrompts usuario;
    std::vector<fs::path> arquivos;
    // ENTIDADES/2012 must hold exactly one file, the prefecture's final closing of 2012.
    for (const auto& e : fs::directory_iterator(pasta() / "ENTIDADES" / "2012")) arquivos.push_back(e.path());
    ASSERT_EQ(arquivos.size(), 1u);
    const std::string texto = plat::win1252::toUtf8(testsupport::readFile(arquivos[0]));
    // The file's detail elements are those of month 14 and its exercise is 2012, so it can only
    // load in the previous-exercise mode.
    EXPECT_NE(texto.find("<DetalheMovimentoMensal_14 "), std::string::npos);
    EXPECT_NE(texto.find("<gen:AnoExercicio>2012</gen:AnoExercicio>"), std::string::npos);
    const size_t itens = ocorrencias(texto, "<ContaContabil>");
    ASSERT_GT(itens, 0u);

    TParametrosCargaXml p;
    // Mode 2 together with month 14 selects the previous exercise's final closing. The entity is
    // 1, the prefecture, rather than the institute.
    p.modo = 2;
    p.tipo = TTipoArquivoXml::ContasCorrentes;
    p.mes = 14;
    p.entidade = "1";
    TCarregaXML carga(*dm_, p);
    ASSERT_EQ(carga.INSERE(arquivos[0].string()), TResultadoCargaXml::Gravado)
        << (usuario.shown.empty() ? "" : usuario.shown.back().text);
    int64_t linhas = 0;
    // The rows are counted by exercise '2012' and month '14', so the demo's 2013 rows of entity 1
    // never enter the sum.
    for (const char* t : TABELAS_DETALHE)
        linhas += conta(std::string("SELECT COUNT(*) FROM ") + t +
                        " WHERE ENTIDADE_ZORV = 1 AND MES = '14' AND EXERC = '2012'");
    EXPECT_EQ(linhas, int64_t(itens));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM DESCRITOR WHERE ENTIDADE_ZORV = 1 AND MES = '14' AND EXERC = '2012' AND "
                    "TIPO = 'CORRENTE'"),
              1);
}

TEST_F(DemoEntidades, CancelarNoPainelDaJanelaDesfazACargaInteira) {
    testsupport::ScriptedPrompts usuario;
    std::vector<fs::path> arquivos;
    for (const auto& e : fs::directory_iterator(pasta() / "ENTIDADES" / "2012")) arquivos.push_back(e.path());
    ASSERT_EQ(arquivos.size(), 1u);
    auto linhas = [&] {
        int64_t n = 0;
        for (const char* t : TABELAS_DETALHE)
            n += conta(std::string("SELECT COUNT(*) FROM ") + t +
                       " WHERE ENTIDADE_ZORV = 1 AND MES = '14' AND EXERC = '2012'");
        return n;
    };
    const int64_t antes = linhas();
    const int64_t descritor = conta("SELECT COUNT(*) FROM DESCRITOR");

    // Sets the window up as the previous-exercise mode opens it. Index 13 of MesRef is the
    // fourteenth entry, the final closing. LblEntidade is set by hand because leaving the entity
    // field is not simulated.
    TFrmCarregaXML w(nullptr, dm_.get());
    FrmCarregaXML = &w;
    w.Tag = 2;
    w.XMLANTERIOR = true;
    w.show();
    w.BtnInserir->click();
    w.MesRef->setCurrentIndex(13);
    w.EdtEntidade->setText("1");
    w.LblEntidade->setText("PREFEITURA");
    w.EdtLocal->setText(QString::fromStdString(arquivos[0].string()));
    // The user presses the panel's "Cancelar" once the load itself runs.
    bool contou = false;
    // A 1 ms timer polls the wait panel while BtnOk->click() is still inside the load. The check
    // expects the timer to fire during the load, which requires the load to process events.
    QTimer vigia;
    vigia.setInterval(1);
    // The cancel is pressed only once the panel's label has moved past the "Carregando Arquivo..."
    // and "Validando..." steps. This way it lands while records are being written, and the buttons
    // must be locked at that point.
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        TFrmAguarde* painel = w.progresso.painel();
        if (painel && w.progresso.BtnCancelar() && painel->Label1->text() != "Carregando Arquivo..." &&
            painel->Label1->text() != "Validando...") {
            contou = true;
            EXPECT_FALSE(w.BtnOk->isEnabled());
            EXPECT_FALSE(w.BtnCancel->isEnabled());
            w.progresso.BtnCancelar()->click();
        }
    });
    vigia.start();
    // Returns only after the load has ended, cancelled or not, so the checks below see the final
    // state.
    w.BtnOk->click();
    vigia.stop();
    EXPECT_TRUE(contou);
    ASSERT_FALSE(usuario.shown.empty());
    EXPECT_EQ(usuario.shown.back().text, "Operação Cancelada pelo Usuário!");
    // A cancelled load must leave nothing behind: no detail rows, no new DESCRITOR row, no open
    // load transaction and no wait panel.
    EXPECT_EQ(linhas(), antes);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM DESCRITOR"), descritor);
    EXPECT_FALSE(TRANSACAO_CARGA.active());
    EXPECT_EQ(w.progresso.painel(), nullptr);
    // The mode stays for another try.
    EXPECT_TRUE(w.BtnOk->isEnabled());
    EXPECT_EQ(w.BtnCancel->text().toStdString(), "Cancela&r");
    w.close();
}

TEST_F(DemoEntidades, ColetorTemOsSchemasQueACargaEscolhe) {
    // Each schema the loader chooses must exist under the collector's xsd folder and parse as
    // usable. On failure, the schema's own report is printed.
    const fs::path xsd = pasta() / "Rezere" / "Coletor" / "cfg" / "Parametros" / "xsd";
    for (const fs::path& f :
         {xsd / "dadoscontabeis" / "REZERE_CONTASCORRENTES_2012_A.XSD",
          xsd / "dadoscontabeis" / "REZERE_CONTASCORRENTES_13_2012_A.XSD",
          xsd / "dadoscontabeis" / "REZERE_CONTASCORRENTES_14_2012_A.XSD",
          xsd / "dadoscontabeis" / "REZERE_CONTASCONTABEIS_13_2012_A.XSD",
          xsd / "dadoscontabeis" / "REZERE_CONTASCONTABEIS_14_2012_A.XSD",
          xsd / "pecasplanejamento" / "REZERE_CADASTRO_PLANEJAMENTO_2013_A.XSD",
          xsd / "pecasplanejamento" / "REZERE_PPA_INICIAL_2013_A.XSD",
          xsd / "pecasplanejamento" / "REZERE_LOA_ATUALIZADA_2013_A.XSD"}) {
        ASSERT_TRUE(fs::exists(f)) << f;
        const plat::XmlSchema s(f);
        EXPECT_TRUE(s.usable()) << f << "\n" << s.status().report();
    }
}

}  // namespace
}  // namespace demo_entidades_teste
