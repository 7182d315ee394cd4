// The monthly window offscreen with the conta-corrente document alone: its
// log rows and icons and the file it writes.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <vector>
#include <string>

#include "app/dm.h"
#include "monthly/contas_correntes/UContasCorrentesGeracao.h"
#include "monthly/ui/Umensais.h"
#include "support/instalacao.h"
#include "support/qtapp.h"
#include "support/scripted_prompts.h"

namespace cc_janela_teste {
namespace {

namespace fs = std::filesystem;

// The same text keys the section of REZERE.INI and sets CGC_MUNICIPIO; the two must match for the
// section to be found.
constexpr const char* kCnpj = "12.345.678/0001-90";

struct CcJanela : ::testing::Test {
    testsupport::ScriptedPrompts usuario;
    testsupport::Instalacao inst;
    fs::path saida;

    // Creates the Qt application before any widget, and clears the static globals before seeding.
    // inst.dm() runs after the rows are inserted, and the generator is registered last.
    void SetUp() override {
        testsupport::qtApp();
        TGeracaoMensal::LIMPA_GLOBAIS();
        inst.cliente();
        inst.db().execute("UPDATE CADCLI SET TRAVA = ?", {plat::Date{2013, 12, 31}});
        // The previous exercise's final closing, which the step looks for.
        inst.db().execute(
            "INSERT INTO DESCRITOR (ENTIDADE_ZORV, MES, EXERC, TIPO) VALUES (1, '14', '2012', 'CORRENTE')");
        CGC_MUNICIPIO = kCnpj;
        saida = inst.dir() / "saida";
        fs::create_directories(saida);
        // DIR2013 ends in a slash and points at saida, which is where the test then looks for the
        // XML. Lines end in CRLF.
        testsupport::writeFile(inst.dir() / "REZERE.INI",
                               std::string("[") + kCnpj + "]\r\nDIR2013=" + saida.string() +
                                   "/\r\nSIAFI_CODIGO=SAO PAULO DO TESTE - SP       7107\r\n");
        inst.db().execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODREZERE, TIPO, GERA_REZERE) "
                          "VALUES (1, 'PREFEITURA MUNICIPAL DE TESTE', 10, 0, 'N')");
        inst.db().execute("INSERT INTO TABORGAO (PODER, ORGAO, NOME, CODREZERE) VALUES ('01', '01', 'ORGAO', 5)");
        inst.db().execute("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODREZERE) "
                          "VALUES ('01', '01', '01', '010101', 'UNIDADE', 7)");
        inst.db().execute("INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO, ESPECIFIC) VALUES ('522920101', 'X', 'A', "
                          "'(10)(14)')");
        // The only journal row: a debit of 25 on an account tagged (10)(14), IE 4, number 7, in
        // May. It yields the single row checked at the end.
        inst.db().execute("INSERT INTO CONDIA_TCE (UG, BALCO, DATAE, IE, DEBIT, CREDI, SEQUENCIA, NDOC, ANO_DOC, "
                          "DATA_XML, CODLO) VALUES (1, '522920101', ?, 4, 25, 0, 1, '7', '2013', ?, '010101')",
                          {plat::Date{2013, 5, 10}, plat::Date{2013, 5, 10}});
        inst.dm();
        // Wires the conta-corrente entry point into the window's generation. TearDown removes it
        // with nullptr and clears the globals, so later tests start without it.
        TGeracaoMensal::REGISTRA_CONTAS_CORRENTES(contas_correntes::GERA_CONTAS_CORRENTES);
    }
    void TearDown() override {
        TGeracaoMensal::REGISTRA_CONTAS_CORRENTES(nullptr);
        TGeracaoMensal::LIMPA_GLOBAIS();
        CGC_MUNICIPIO.clear();
    }
};

TEST_F(CcJanela, ContaCorrenteSozinhaLinhasIconesEArquivo) {
    Tfrmmensais w;
    w.show();
    w.COMBOTIPO->setCurrentIndex(0);
    // Index 4 of the zero-based month list selects May, matching the _05_Maio in the expected file
    // name.
    w.RzMes->setCurrentIndex(4);  // Maio
    // Item 2 of the checklist is the conta-corrente document; it is the only document checked
    // before generating.
    QListWidgetItem* cc = w.RzCheckList1->item(2);
    cc->setCheckState(Qt::Checked);
    w.btngerar->click();

    // The log must stay empty; on failure its text is printed.
    EXPECT_TRUE(w.Memo1->toPlainText().isEmpty()) << w.Memo1->toPlainText().toStdString();
    const fs::path f = saida / "BALANCETE-ISOLADO_2013_05_Maio_CONTAS-CORRENTES_A.XML";
    EXPECT_TRUE(fs::exists(f));
    std::vector<std::string> linhas;
    // Each row becomes its column-2 label, a colon and its icon index, so "(10)ReforçoEmpenho:1"
    // checks both at once.
    for (int r = 0; r < w.lstArqs->topLevelItemCount(); ++r)
        linhas.push_back(w.lstArqs->topLevelItem(r)->text(2).toStdString() + ":" +
                         std::to_string(w.imagemDaLinha(r)));
    // Partes 1 to 4 in the document's order; the later Partes follow.
    const std::vector<std::string> partes1a4{
        "Descritor:1", "(1)DisponibilidadeFinanceira:1", "(2)DomicilioBancario:1", "(3)Credor/Fornecedor:1",
        "(4)IdentificadorReceitas:1", "(5)ReceitaArrecadar:1", "(6)PrevisãoReceitaOrçamentária:1",
        "(7)DotaçãoOrçamentária:1", "(8)AlteraçãoDotaçãoOrçamentária:1", "(9)EmissãoEmpenho:1", "(10)ReforçoEmpenho:1",
        "(11)AnulaçãoEmpenho:1", "(12)CronogramaDesembolsoMensal:1", "(14)VencimentoEmpenho:1",
        "(15)InscricaoRPNaoProcessado:1", "(16)PagamentoEmpenho:1", "(17)CancelamentoRP:1"};
    // Guards the slice below, so begin() plus 17 stays within the vector.
    ASSERT_GE(linhas.size(), partes1a4.size());
    EXPECT_EQ(std::vector<std::string>(linhas.begin(), linhas.begin() + long(partes1a4.size())), partes1a4);
    // The first row's column 0 carries the generated file's name.
    EXPECT_EQ(w.lstArqs->topLevelItem(0)->text(0).toStdString(), "BALANCETE-ISOLADO_2013_05_Maio_CONTAS-CORRENTES_A.XML");
    // The single May journal row produced exactly one stored reinforcement row for that month.
    EXPECT_EQ(inst.db().scalar("SELECT COUNT(*) FROM ADP_CCR_REFORCOEMPENHO WHERE MES = '05'").asInt(), 1);
}

}  // namespace
}  // namespace cc_janela_teste
