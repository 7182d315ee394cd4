// One record of each kind, every element set through the program's bindings
// and written by its file writer, loads into its table with a value in every
// column its rules name.

#include <gtest/gtest.h>

#include <set>

#include "app/salva_xml.h"
#include "carga_fixture.h"
#include "carga_preenche.h"
#include "loading/regras.h"
#include "model/monthly/REZERE_CADASTROSCONTABEIS_2010_A.h"
#include "model/monthly/UContasContabeis.h"
#include "model/monthly/UContasCorrentes.h"
#include "support/coletor.h"

namespace carga {
namespace {

struct CargaTodosTipos : CargaFixture {
    Preenchimento preenche;
    void SetUp() override {
        CargaFixture::SetUp();
        preenche.valores["gen:Entidade"] = "30";
        preenche.valores["Entidade"] = "30";
        // The files are checked against the project's schemas in a collector.
        ANO_EXERCICIO = "2013";
        const fs::path coletor = pasta / "Coletor";
        testsupport::montaColetor(coletor);
        preenche.leSchemas(coletor);
        testsupport::writeFile(fs::path(inst.programa()) / "REZERE.INI",
                               "[PATH]\r\nFILEPRODUCAO2013=" + testsupport::pastaDoColetor(coletor) + "\r\n");
    }

    std::string salva(xmlbinding::TXMLDocument& doc, const std::string& nome) {
        const fs::path p = pasta / "MARCO" / nome;
        fs::create_directories(p.parent_path());
        SALVA_XML(doc.XML(), p.string(), "");
        return p.string();
    }

    // The columns of a kind's rules that stayed null in its one row.
    std::string nulas(const TBlocoCarga& b, const std::set<std::string>& alternativas = {}) {
        const plat::ResultSet rs = db().select(std::string("SELECT * FROM ") + b.tabela);
        if (rs.rows.size() != 1) return std::to_string(rs.rows.size()) + " linhas";
        std::set<std::string> colunas;
        for (const TRegraCarga& r : b.regras)
            if (r.coluna[0] != '@') colunas.insert(r.coluna);
        for (const TRegraAtributo& a : b.atributos) colunas.insert(a.coluna);
        std::string n;
        for (const std::string& c : colunas)
            if (!alternativas.count(c) && rs.rows[0][size_t(rs.indexOf(c))].isNull()) n += c + " ";
        for (const char* c : {"ENTIDADE_ZORV", "MES"})
            if (rs.indexOf(c) >= 0 && rs.rows[0][size_t(rs.indexOf(c))].isNull()) n += std::string(c) + " ";
        return n;
    }
};

TEST_F(CargaTodosTipos, CadastrosNoveTipos) {
    xmlbinding::TXMLDocument doc;
    preenche.preenche(REZERE_CADASTROSCONTABEIS_2010_A::NewCadastrosContabeis(doc, XSD_CADASTROSCONTABEIS),
                      "#CadastrosContabeis");
    ASSERT_EQ(carrega(TTipoArquivoXml::CadastrosContabeis, salva(doc, "cadastros.xml")), TResultadoCargaXml::Gravado)
        << ::testing::PrintToString(prompts.texts());
    for (const TBlocoCarga& b : REGRAS_CADASTROS()) {
        // A ConvenioInicial's identification is a choice: its InscricaoGenerica
        // alternative alone fills TIPO.
        const std::set<std::string> alternativas = std::string(b.tabela) == "ADP_CAD_CONVENIOINICIAL"
                                                       ? std::set<std::string>{"TIPO"}
                                                       : std::set<std::string>{};
        EXPECT_EQ(nulas(b, alternativas), "") << b.tabela;
    }
}

TEST_F(CargaTodosTipos, LinhaDoBalancete) {
    xmlbinding::TXMLDocument doc;
    preenche.preenche(UContasContabeis::NewBalanceteContabilGeral(doc, XSD_CONTASCONTABEIS), "#BalanceteContabilGeral");
    ASSERT_EQ(carrega(TTipoArquivoXml::ContasContabeis, salva(doc, "balancete.xml")), TResultadoCargaXml::Gravado)
        << ::testing::PrintToString(prompts.texts());
    EXPECT_EQ(nulas(REGRA_BALANCETE()), "");
    // The final balance's nature is "C": stored negative.
    EXPECT_EQ(valor("SELECT CAST(SALDO_FINAL AS VARCHAR(20)) FROM CONPLA_TCE_MES"), "-1.25");
}

TEST_F(CargaTodosTipos, ContasCorrentesTrintaEQuatroTipos) {
    xmlbinding::TXMLDocument doc;
    preenche.preenche(UContasCorrentes::NewDetalheMovimentoMensal(doc, UContasCorrentes::SchemaBaseName("2013", 3)),
                      "#DetalheMovimentoMensal");
    ASSERT_EQ(carrega(TTipoArquivoXml::ContasCorrentes, salva(doc, "correntes.xml")), TResultadoCargaXml::Gravado)
        << ::testing::PrintToString(prompts.texts());
    // A commitment is issued with or without bidding: the bidding's two
    // columns are the other alternative.
    for (const TBlocoCarga& b : REGRAS_CONTAS_CORRENTES()) {
        const std::set<std::string> alternativas = std::string(b.tabela) == "ADP_CCR_EMISSAOEMPENHO"
                                                       ? std::set<std::string>{"DESPESACOMLICITACAO", "NUMEROLICITACAO"}
                                                       : std::set<std::string>{};
        EXPECT_EQ(nulas(b, alternativas), "") << b.tabela;
    }
}

}  // namespace
}  // namespace carga
