// "Visualizar dados": the report each kind of file prints, the grouping
// question, the planning type label, the trial balance's filter, and what a
// file with a bad value or a hostile file gets. Reports are read from their
// page plan; the entity's row comes from a small installation.

#include "app/relatorio_xml.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/dm.h"
#include "app/ui/Aguarde.h"
#include "app/ui/XmlEditForm.h"
#include "app/ui/visualiza_dados.h"
#include "support/instalacao.h"
#include "support/qtapp.h"
#include "support/scripted_progress.h"
#include "support/scripted_prompts.h"

namespace fs = std::filesystem;
using plat::PagePlan;
using Textos = std::vector<std::string>;

namespace {

// ---- files written by hand: only what the report reads ----------------------

std::string cabecalhoXml(const std::string& raiz, const std::string& schema) {
    // The default and gen namespaces are always declared. schemaLocation is added only for a
    // non-empty schema, and the report is chosen from that reference.
    std::string s = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<" + raiz +
                    " xmlns=\"http://www.rezere.example/x\" xmlns:gen=\"http://www.rezere.example/gen\"";
    if (!schema.empty())
        s += " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"http://www.rezere.example/x "
             "../pasta/" + schema + ".XSD\"";
    // Every file declares year 2013 and entity 7 in Descritor, so the three header lines come
    // first.
    return s + ">\n<Descritor><gen:AnoExercicio>2013</gen:AnoExercicio><gen:Entidade>7</gen:Entidade></Descritor>\n";
}

std::string movimento(const char* si, const char* ni, const char* cr, const char* db, const char* sf, const char* nf) {
    // The values go in as text, so a test can pass malformed amounts.
    return std::string("<MovimentoContabil><SaldoInicial>") + si + "</SaldoInicial><NatInicial>" + ni +
           "</NatInicial><MovimentoCredito>" + cr + "</MovimentoCredito><MovimentoDebito>" + db +
           "</MovimentoDebito><SaldoFinal>" + sf + "</SaldoFinal><NatFinal>" + nf + "</NatFinal></MovimentoContabil>";
}

// Two accounts; the second line of the first is a credit balance.
std::string contaCorrente(const std::string& schema = "REZERE_CONTASCORRENTES_2013_A", const char* entidade = "7",
                          const char* saldo = "1234.56") {
    return cabecalhoXml("DetalheMovimentoMensal", schema) + "<ContasCorrentes>\n" +
           "<DisponibilidadeFinanceira><FonteRecursos>01</FonteRecursos><Entidade>7</Entidade>"
           "<ContaContabil>111110100</ContaContabil>" +
           movimento("100.00", "D", "40.00", "10.00", "70.00", "D") + "</DisponibilidadeFinanceira>\n" +
           "<DisponibilidadeFinanceira><FonteRecursos>02</FonteRecursos><Entidade>" + entidade +
           "</Entidade><ContaContabil>111110100</ContaContabil>" +
           movimento(saldo, "C", "0.00", "1000.00", "234.56", "C") + "</DisponibilidadeFinanceira>\n" +
           "<CredorFornecedor><Credor><gen:CNPJ Tipo=\"01\"><gen:Numero>12345678000199</gen:Numero></gen:CNPJ></Credor>"
           "<Entidade>7</Entidade><ContaContabil>213110100</ContaContabil>" +
           movimento("5.00", "D", "5.00", "0.00", "0.00", "D") + "</CredorFornecedor>\n" +
           "</ContasCorrentes>\n</DetalheMovimentoMensal>\n";
}

// Three accounts: one with a final balance of 0.
std::string balancete() {
    std::string s = cabecalhoXml("BalanceteContabilGeral", "REZERE_CONTASCONTABEIS_2013_A");
    auto conta = [&](const char* codigo, const char* si, const char* ni, const char* sf, const char* nf) {
        s += std::string("<MovimentoMensal><CodigoContabil><ContaContabil>") + codigo +
             "</ContaContabil><EntidadeCtb>7</EntidadeCtb></CodigoContabil>" +
             movimento(si, ni, "10.00", "10.00", sf, nf) + "</MovimentoMensal>\n";
    };
    // 113110100 ends at 0.00, so the trial-balance filter leaves it out of the printed rows.
    conta("111110100", "1000.00", "D", "700.00", "D");
    conta("113110100", "50.00", "D", "0.00", "D");
    conta("213110100", "300.00", "C", "350.00", "C");
    return s + "</BalanceteContabilGeral>\n";
}

std::string cadastros() {
    return cabecalhoXml("CadastrosContabeis", "REZERE_CADASTROSCONTABEIS_2013_A") +
           "<ListaCadastros>\n<CodigoAplicacao><CodigoAplicacaoFixo>110</CodigoAplicacaoFixo>"
           "<NomeCodigoAplicacao>Geral</NomeCodigoAplicacao></CodigoAplicacao>\n"
           "<CredorFornecedorDevedor><Nome>Fornecedor Ltda</Nome></CredorFornecedorDevedor>\n"
           "</ListaCadastros>\n</CadastrosContabeis>\n";
}

std::string planejamento(const std::string& raiz, const std::string& schema) {
    return cabecalhoXml(raiz, schema) + "<Programa><Codigo>0001</Codigo><Nome>Gestão</Nome></Programa>\n" +
           "<Programa><Codigo>0002</Codigo><Nome>Saúde</Nome></Programa>\n</" + raiz + ">\n";
}

// Collects the text of every item with that name, page by page in page order.
std::vector<std::string> textos(const PagePlan& p, std::string_view nome) {
    std::vector<std::string> out;
    for (int i = 0; i < int(p.pages.size()); ++i)
        for (const plat::PlanItem* item : p.named(i, nome)) out.push_back(item->text);
    return out;
}

class VisualizaDados : public ::testing::Test {
protected:
    // One installation serves the whole suite, so Qrb keeps its state between tests.
    static void SetUpTestSuite() {
        testsupport::qtApp();
        inst_ = new testsupport::Instalacao();
        inst_->cliente();
    }
    static void TearDownTestSuite() {
        delete inst_;
        inst_ = nullptr;
    }
    void SetUp() override {
        // Starts each test with Qrb closed, unfiltered and unordered, whatever the previous test
        // left.
        dm().Qrb.close();
        dm().Qrb.clearFilter();
        dm().Qrb.setIndexFieldNames("");
        // The report is laid out where the preview would show it.
        TImpressoraXmlTela::DEFINE_MOSTRA([this](const plat::BandedReport& r, QWidget*) {
            // Records how often printing happened, whether Qrb was filtered and whether FrmAguarde
            // existed at that moment. The throw comes before the layout, so plano stays empty on a
            // failed print.
            ++impressos;
            filtradoAoImprimir = dm().Qrb.filtered();
            painelAoImprimir = FrmAguarde != nullptr;
            if (falhaAoImprimir) throw std::runtime_error("impressora desligada");
            plano = r.layout();
        });
    }
    void TearDown() override { TImpressoraXmlTela::DEFINE_MOSTRA({}); }

    static TDM& dm() { return inst_->dm(); }
    std::string escreve(const std::string& nome, const std::string& texto) {
        const fs::path p = pasta / nome;
        testsupport::writeFile(p, texto);
        return p.string();
    }
    TSituacaoVisualizacao visualiza(const std::string& arquivo) {
        // Builds a fresh printer and viewer on each call and keeps which report was printed.
        TImpressoraXmlTela impressora(dm(), nullptr);
        TVisualizaDadosXml v(dm(), impressora, progresso);
        const TSituacaoVisualizacao s = v.VISUALIZA(arquivo);
        impresso = v.impresso();
        return s;
    }

    static testsupport::Instalacao* inst_;
    testsupport::TempDir pasta;
    testsupport::ScriptedPrompts prompts;
    testsupport::ScriptedProgress progresso;
    int impressos = 0;
    bool filtradoAoImprimir = false, painelAoImprimir = false, falhaAoImprimir = false;
    std::optional<PagePlan> plano;
    TRelatorioXml impresso = TRelatorioXml::Nenhum;
};
testsupport::Instalacao* VisualizaDados::inst_ = nullptr;

// ---- the report of each kind of file ------------------------------------------------

struct Tipo {
    const char* nome;
    std::string conteudo;
    // ordem is the expected indexFieldNames, and titulo is the text expected on every page.
    TRelatorioXml relatorio;  // Nenhum: "não é do tipo esperado"
    const char* ordem = "";
    int linhas = 0;           // rows of Qrb printed
    const char* titulo = "";
};

void PrintTo(const Tipo& t, std::ostream* os) { *os << t.nome; }

class TipoDeRelatorio : public VisualizaDados, public ::testing::WithParamInterface<Tipo> {};

TEST_P(TipoDeRelatorio, EscolhidoPelaReferenciaDoSchema) {
    const Tipo& t = GetParam();
    const std::string arquivo = escreve("arquivo.xml", t.conteudo);
    // This answer is used only when the grouping question is asked.
    prompts.choices = {0};  // CONTA, when asked
    const TSituacaoVisualizacao s = visualiza(arquivo);
    EXPECT_EQ(progresso.depth, 0) << "the wait panel freed";
    if (t.relatorio == TRelatorioXml::Nenhum) {
        EXPECT_EQ(s, TSituacaoVisualizacao::NadaImpresso);
        EXPECT_EQ(prompts.texts(), Textos{"O arquivo " + arquivo + " não é do tipo esperado!"});
        EXPECT_EQ(prompts.last().caption, "Atenção");
        EXPECT_EQ(prompts.last().icon, plat::Icon::Warning);
        EXPECT_EQ(impressos, 0);
        EXPECT_EQ(progresso.stepTexts, Textos{"Carregando Arquivo..."});
        return;
    }
    EXPECT_EQ(s, TSituacaoVisualizacao::Impresso);
    EXPECT_EQ(impresso, t.relatorio);
    EXPECT_TRUE(prompts.shown.empty()) << prompts.texts().front();
    EXPECT_EQ(progresso.stepTexts, (Textos{"Carregando Arquivo...", "Montando relatório..."}));
    EXPECT_FALSE(painelAoImprimir);
    EXPECT_EQ(dm().Qrb.indexFieldNames(), t.ordem);
    ASSERT_TRUE(plano);
    EXPECT_EQ(textos(*plano, "TITULO"), Textos(plano->pages.size(), t.titulo));
    EXPECT_EQ(textos(*plano, "CLNT1").front(), "PREFEITURA MUNICIPAL DE TESTE");
    // An inactive Qrb counts as zero rows.
    EXPECT_EQ(dm().Qrb.active() ? dm().Qrb.recordCount() : 0, t.linhas);
    if (t.linhas == 0) {
        // A blank report: one page with its header and footer and nothing else.
        EXPECT_EQ(plano->pages.size(), 1u);
        EXPECT_FALSE(dm().Qrb.active());
        EXPECT_TRUE(textos(*plano, "CORRENTE").empty());
    }
}

// The report follows the schema reference, not the root element. A lower-case reference still
// matches, and a PPA_MES reference over a PPAAtualizado root prints the planning report with zero
// rows.
INSTANTIATE_TEST_SUITE_P(
    Arquivos, TipoDeRelatorio,
    ::testing::Values(
        Tipo{"ContaCorrente", contaCorrente(), TRelatorioXml::RELATORIO_CONTA, "CONTA", 3, "CONTAS CORRENTES"},
        Tipo{"ContaCorrenteDoEncerramento", contaCorrente("REZERE_CONTASCORRENTES_14_2013_A"),
             TRelatorioXml::RELATORIO_CONTA, "CONTA", 3, "CONTAS CORRENTES"},
        Tipo{"Balancete", balancete(), TRelatorioXml::CONTA_CONTABIL, "CONTA", 6, "CONTAS CONTÁBEIS"},
        Tipo{"Cadastros", cadastros(), TRelatorioXml::CADASTROS, "TAG;CAMPOS;CORRENTE", 2, "CADASTROS CONTÁBEIS"},
        Tipo{"PpaInicial", planejamento("PPAInicial", "REZERE_PPA_INICIAL_2013_A"), TRelatorioXml::PLANEJAMENTO,
             "TAG;CORRENTE", 3, "PLANEJAMENTO"},
        Tipo{"LdoInicial", planejamento("LDOInicial", "REZERE_LDO_INICIAL_2013_A"), TRelatorioXml::PLANEJAMENTO,
             "TAG;CORRENTE", 3, "PLANEJAMENTO"},
        Tipo{"LoaInicialEmMinusculas", planejamento("LOAInicial", "rezere_loa_inicial_2013_a"),
             TRelatorioXml::PLANEJAMENTO, "TAG;CORRENTE", 3, "PLANEJAMENTO"},
        // The reference asks for a planning report, the root gives no records.
        Tipo{"PpaMesSobreOutraRaiz", planejamento("PPAAtualizado", "REZERE_PPA_MES_2013_A"),
             TRelatorioXml::PLANEJAMENTO, "TAG;CORRENTE", 0, "PLANEJAMENTO"},
        Tipo{"CadastrosSemRegistros",
             cabecalhoXml("CadastrosContabeis", "REZERE_CADASTROSCONTABEIS_2013_A") +
                 "<ListaCadastros/>\n</CadastrosContabeis>\n",
             TRelatorioXml::CADASTROS, "TAG;CAMPOS;CORRENTE", 0, "CADASTROS CONTÁBEIS"},
        Tipo{"PlanejamentoAtualizado", planejamento("PPAAtualizado", "REZERE_PPA_ATUALIZADO_2013_A"),
             TRelatorioXml::Nenhum},
        Tipo{"CadastroDoPlanejamento", planejamento("CadastroPlanejamento", "REZERE_CADASTRO_PLANEJAMENTO_2013_A"),
             TRelatorioXml::Nenhum},
        Tipo{"Conciliacao", planejamento("ConciliacoesBancarias", "REZERE_CONCILIACOESBANCARIASMENSAIS_2013_A"),
             TRelatorioXml::Nenhum},
        Tipo{"Balancos", planejamento("Balancos", "REZERE_BALANCOS_2014_A"), TRelatorioXml::Nenhum},
        Tipo{"SemReferencia", planejamento("PPAInicial", ""), TRelatorioXml::Nenhum}),
    [](const ::testing::TestParamInfo<Tipo>& i) { return std::string(i.param.nome); });

TEST(EscolhaDoRelatorio, PrimeiraReferenciaQueCasaVence) {
    // When a reference holds several keywords, the first one checked wins. CADASTROSCONTABEIS
    // beats CONTASCORRENTES, which beats CONTASCONTABEIS, which beats the planning texts, and
    // matching ignores case.
    EXPECT_EQ(RELATORIO_DA_REFERENCIA("../x/REZERE_CADASTROSCONTABEIS_CONTASCORRENTES.XSD"), TRelatorioXml::CADASTROS);
    EXPECT_EQ(RELATORIO_DA_REFERENCIA("contascorrentes_contascontabeis"), TRelatorioXml::RELATORIO_CONTA);
    EXPECT_EQ(RELATORIO_DA_REFERENCIA("CONTASCONTABEIS_LOA_MES"), TRelatorioXml::CONTA_CONTABIL);
    EXPECT_EQ(RELATORIO_DA_REFERENCIA("LDO_MES"), TRelatorioXml::PLANEJAMENTO);
    EXPECT_EQ(RELATORIO_DA_REFERENCIA(""), TRelatorioXml::Nenhum);
}

// ---- the grouping question ---------------------------------------------------------------

TEST_F(VisualizaDados, PerguntaDoAgrupamentoRespondidaContaTagECancelar) {
    const std::string arquivo = escreve("CONTASCORRENTES.xml", contaCorrente());

    prompts.choices = {0};
    EXPECT_EQ(visualiza(arquivo), TSituacaoVisualizacao::Impresso);
    ASSERT_EQ(prompts.asked.size(), 1u);
    const auto& q = prompts.asked[0];
    EXPECT_EQ(q.caption, "REZERE");
    EXPECT_EQ(q.icon, plat::Icon::Information);
    EXPECT_EQ(q.text,
              "Agrupar relatório por...\rCONTA - Agrupa as informações das contas correntes por CONTA do Plano!\r"
              "TAG - Agrupa as informações das contas correntes por TIPO de Conta Corrente!");
    EXPECT_EQ(q.buttons.texts, (Textos{"&CONTA", "&TAG", "&Cancelar"}));
    EXPECT_EQ(q.buttons.cancel(), 2);
    EXPECT_EQ(q.buttons.width, 80);
    // All three buttons are 80 wide, set at these left offsets.
    EXPECT_EQ(q.buttons.left, (std::vector<int>{14, 102, 187}));
    EXPECT_TRUE(q.buttons.handCursor);
    // By account: the sums of each account and layout, credit balances in parentheses.
    EXPECT_EQ(impresso, TRelatorioXml::RELATORIO_CONTA);
    ASSERT_TRUE(plano);
    EXPECT_EQ(textos(*plano, "CONTA_CONTA"), (Textos{"111110100", "213110100"}));
    // Account 111110100 sums 100.00 D and 1234.56 C to a credit of 1134.56, which is printed in
    // parentheses. The other account shows 5.00.
    EXPECT_EQ(textos(*plano, "CAMPOS_SALDOINICIAL"), (Textos{"(1,134.56)", "5.00"}));
    EXPECT_EQ(textos(*plano, "PPXML2"), Textos(plano->pages.size(), arquivo));

    plano.reset();
    prompts.choices = {1};
    EXPECT_EQ(visualiza(arquivo), TSituacaoVisualizacao::Impresso);
    EXPECT_EQ(impresso, TRelatorioXml::RELATORIO_TAG);
    // TAG grouping sorts by TAG first, so CredorFornecedor prints before
    // DisponibilidadeFinanceira.
    EXPECT_EQ(dm().Qrb.indexFieldNames(), "TAG;CONTA;CAMPOS;CORRENTE");
    ASSERT_TRUE(plano);
    EXPECT_EQ(textos(*plano, "TAG"), (Textos{"CredorFornecedor", "DisponibilidadeFinanceira"}));
    EXPECT_EQ(textos(*plano, "PPXML1"), Textos(plano->pages.size(), arquivo));

    // Cancelar, or the box closed: nothing walked, nothing printed.
    dm().Qrb.close();
    // Choice 2 is Cancelar. The empty optional leaves no answer queued, which stands for the box
    // being closed.
    for (std::optional<int> resposta : {std::optional<int>(2), std::optional<int>()}) {
        if (resposta) prompts.choices = {*resposta};
        const int antes = impressos;
        progresso.stepTexts.clear();
        EXPECT_EQ(visualiza(arquivo), TSituacaoVisualizacao::NadaImpresso);
        EXPECT_EQ(impressos, antes);
        EXPECT_EQ(impresso, TRelatorioXml::Nenhum);
        EXPECT_EQ(progresso.stepTexts, Textos{"Carregando Arquivo..."});
        EXPECT_FALSE(dm().Qrb.active());
    }
    // Four questions in all: two printed runs and two declined ones.
    EXPECT_EQ(prompts.asked.size(), 4u);
    EXPECT_TRUE(prompts.shown.empty());
}

// ---- PPTIPO ------------------------------------------------------------------------------

TEST(TipoDoPlanejamento, PeloCaminhoOUltimoQueCasaSenaoPelaReferencia) {
    // The path wins over the reference. Among the names in the path the last match wins, and
    // "_MES" reads as "ATUAL".
    EXPECT_EQ(PPTIPO_XML("/x/ppa_inicial_2013.xml", "REZERE_LOA_INICIAL_2013_A"), "PPA INICIAL");
    EXPECT_EQ(PPTIPO_XML("/x/LOA_MES_03.XML", "REZERE_PPA_INICIAL_2013_A"), "LOA ATUAL");
    EXPECT_EQ(PPTIPO_XML("/PPA_INICIAL/LDO_INICIAL.xml", ""), "LDO INICIAL");
    EXPECT_EQ(PPTIPO_XML("/x/plano.xml", "../p/REZERE_LDO_MES_2013_A.XSD"), "LDO ATUAL");
    // Only a reference holding a planning text reaches the planning report,
    // so an empty label shows nowhere but here.
    EXPECT_EQ(PPTIPO_XML("/x/plano.xml", "REZERE_PLANO_2013_A"), "");
}

TEST_F(VisualizaDados, PptipoNuncaEhODoRelatorioAnterior) {
    struct {
        const char* arquivo;
        const char* schema;
        const char* tipo;
    } const casos[] = {
        {"PPA_INICIAL_2013.xml", "REZERE_PPA_INICIAL_2013_A", "PPA INICIAL"},
        {"loa_mes_2013.xml", "REZERE_PPA_INICIAL_2013_A", "LOA ATUAL"},
        {"plano.xml", "REZERE_LDO_INICIAL_2013_A", "LDO INICIAL"},
        // After "LDO INICIAL", a path naming no type: the reference gives it.
        {"outro.xml", "REZERE_PPA_MES_2013_A", "PPA ATUAL"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.arquivo);
        const std::string arquivo = escreve(c.arquivo, planejamento("PPAInicial", c.schema));
        plano.reset();
        EXPECT_EQ(visualiza(arquivo), TSituacaoVisualizacao::Impresso);
        ASSERT_TRUE(plano);
        EXPECT_EQ(textos(*plano, "PPTIPO"), Textos(plano->pages.size(), c.tipo));
        EXPECT_EQ(textos(*plano, "PPXML5"), Textos(plano->pages.size(), arquivo));
    }
}

// ---- the trial balance's filter ---------------------------------------------------------

TEST_F(VisualizaDados, BalanceteListaSoSaldosFinaisDiferentesDeZeroEOFiltroSaiTambemNaFalha) {
    const std::string arquivo = escreve("CONTASCONTABEIS.xml", balancete());
    EXPECT_EQ(visualiza(arquivo), TSituacaoVisualizacao::Impresso);
    // The filter is on while printing and off afterwards. The zero-balance account is left out,
    // and the 350.00 credit prints as "(350.00)".
    EXPECT_TRUE(filtradoAoImprimir);
    EXPECT_FALSE(dm().Qrb.filtered());
    ASSERT_TRUE(plano);
    EXPECT_EQ(plano->orientation, QPageLayout::Portrait);
    EXPECT_EQ(textos(*plano, "CONTA"), (Textos{"111110100", "213110100"}));
    EXPECT_EQ(textos(*plano, "ENTIDADE"), (Textos{"7", "7"}));
    EXPECT_EQ(textos(*plano, "SALDOATUAL"), (Textos{"700.00", "(350.00)"}));
    EXPECT_EQ(dm().Qrb.recordCount(), 6) << "every row back once the filter is off";

    falhaAoImprimir = true;
    // A print that throws still removes the filter and closes the wait panel, since depth is back
    // to 0.
    EXPECT_THROW(visualiza(arquivo), std::runtime_error);
    EXPECT_TRUE(filtradoAoImprimir);
    EXPECT_FALSE(dm().Qrb.filtered());
    EXPECT_EQ(dm().Qrb.recordCount(), 6);
    EXPECT_EQ(progresso.depth, 0);
}

TEST(FiltroDoBalancete, NuloEZeroFicamDeFora) {
    plat::ClientDataSet q("q");
    q.defineField({"SALDOATUAL", plat::FieldType::Numeric, 0, false, 4});
    q.createDataSet();
    // Of these five, the filter keeps only -0.01 and 12.50. Zero, negative zero and the unset
    // value (null) are all left out.
    for (const char* v : {"0.00", "", "-0.01", "12.50", "-0.00"}) {
        q.append();
        if (*v) q.fieldByName("SALDOATUAL").set(plat::Value(plat::Money::parse(v)));
        q.post();
    }
    q.setFilter(FILTRO_CONTA_CONTABIL);
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_EQ(std::string(EXPRESSAO_FILTRO_CONTA_CONTABIL), "SALDOATUAL <>0 AND SALDOATUAL<>NULL");
}

// ---- bad values and bad files ---------------------------------------------------------------

struct ValorRuim {
    const char* nome;
    const char* entidade;
    const char* saldo;
    const char* mensagem;
};
void PrintTo(const ValorRuim& v, std::ostream* os) { *os << v.nome; }

class ValorQueOCampoNaoAceita : public VisualizaDados, public ::testing::WithParamInterface<ValorRuim> {};

TEST_P(ValorQueOCampoNaoAceita, MensagemComALinhaNadaImpressoPainelLiberado) {
    const ValorRuim& v = GetParam();
    const std::string arquivo = escreve("ruim.xml", contaCorrente("REZERE_CONTASCORRENTES_2013_A", v.entidade, v.saldo));
    prompts.choices = {0};
    // The real wait panel of the window.
    TPainelAguarde painel;
    TImpressoraXmlTela impressora(dm(), nullptr);
    TVisualizaDadosXml visualiza(dm(), impressora, painel);
    EXPECT_EQ(visualiza.VISUALIZA(arquivo), TSituacaoVisualizacao::NadaImpresso);
    EXPECT_EQ(FrmAguarde, nullptr);
    EXPECT_EQ(painel.painel(), nullptr);
    EXPECT_EQ(impressos, 0);
    EXPECT_EQ(prompts.texts(), Textos{v.mensagem});
    EXPECT_EQ(prompts.last().caption, "Atenção");
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ValorQueOCampoNaoAceita,
    ::testing::Values(ValorRuim{"QuantiaComVirgula", "7", "1,00",
                                "'1,00' não é um valor válido (algarismos com ponto decimal, sem separador de milhar, como 1234.56)\rLinha: 6\rElemento: SaldoInicial\r"
                                "Valor: 1,00"},
                      ValorRuim{"EntidadeComLetra", "7a", "1.00",
                                "'7a' não é um número inteiro válido (só algarismos, até 2147483647)\rLinha: 6\rElemento: Entidade\rValor: 7a"}),
    [](const ::testing::TestParamInfo<ValorRuim>& i) { return std::string(i.param.nome); });

struct Hostil {
    const char* nome;
    std::string bytes;
    int linha;
};
void PrintTo(const Hostil& h, std::ostream* os) { *os << h.nome; }

std::string risos() {
    std::string s = "<?xml version=\"1.0\"?>\n<!DOCTYPE R [\n <!ENTITY lol \"lol\">\n";
    for (int i = 1; i <= 9; ++i) {
        s += " <!ENTITY lol" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) s += "&lol" + (i == 1 ? std::string() : std::to_string(i - 1)) + ";";
        s += "\">\n";
    }
    return s + "]>\n<R>&lol9;</R>\n";
}

class ArquivoHostil : public VisualizaDados, public ::testing::WithParamInterface<Hostil> {};

TEST_P(ArquivoHostil, DizALinhaEOMotivoENadaImprime) {
    const Hostil& h = GetParam();
    const std::string arquivo = escreve("hostil.xml", h.bytes);
    dm().Qrb.close();
    // Ilegivel: no grouping question is asked, Qrb stays closed and exactly one message is shown.
    EXPECT_EQ(visualiza(arquivo), TSituacaoVisualizacao::Ilegivel);
    EXPECT_EQ(impressos, 0);
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_FALSE(dm().Qrb.active());
    EXPECT_EQ(progresso.depth, 0);
    ASSERT_EQ(prompts.shown.size(), 1u);
    const std::string& m = prompts.last().text;
    // The message must begin with the file, the line and "CAUSA DO ERRO:", followed by a non-empty
    // reason.
    const std::string inicio = "O arquivo " + arquivo + " não pôde ser lido.\rLINHA:" + std::to_string(h.linha) +
                               "\rCAUSA DO ERRO:";
    EXPECT_EQ(m.substr(0, inicio.size()), inicio) << m;
    EXPECT_GT(m.size(), inicio.size()) << "a reason";
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ArquivoHostil,
    ::testing::Values(
        Hostil{"BillionLaughs", risos(), 2},
        Hostil{"EntidadeExterna",
               "<?xml version=\"1.0\"?>\n<!DOCTYPE R [\n  <!ENTITY s SYSTEM \"file:///etc/passwd\">\n]>\n<R>&s;</R>\n",
               2},
        Hostil{"DtdDaRede", "<?xml version=\"1.0\"?>\n\n<!DOCTYPE R SYSTEM \"http://127.0.0.1:9/x.dtd\">\n<R/>\n", 3},
        Hostil{"ArquivoCortado", cabecalhoXml("CadastrosContabeis", "REZERE_CADASTROSCONTABEIS_2013_A") +
                                     "<ListaCadastros>\n<Credor><Nome>x</Nome>", 5},
        Hostil{"Utf8SobreWindows1252",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R>\n  <A>ok</A>\n  <A>A\xe7\xe3o</A>\n</R>\n", 4},
        Hostil{"ArquivoVazio", "", 1},
        Hostil{"ArquivoBinario", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01", 20), 1}),
    [](const ::testing::TestParamInfo<Hostil>& i) { return std::string(i.param.nome); });

TEST_F(VisualizaDados, SemArquivoPedeUmEArquivoQueSumiuNaoImprime) {
    // An empty path and a missing file get the same request and the same result.
    EXPECT_EQ(visualiza(""), TSituacaoVisualizacao::SemArquivo);
    EXPECT_EQ(visualiza((pasta / "nada.xml").string()), TSituacaoVisualizacao::SemArquivo);
    EXPECT_EQ(prompts.texts(), (Textos{"Informe qual xml você deseja visualizar!",
                                       "Informe qual xml você deseja visualizar!"}));
    // Gone between the reading and the report step.
    TImpressoraXmlTela impressora(dm(), nullptr);
    TVisualizaDadosXml v(dm(), impressora, progresso);
    const std::string sumiu = (pasta / "sumiu.xml").string();
    // Called directly with a file that does not exist. It returns NadaImpresso with a message
    // naming the file, yet the report's labels were already set to that path.
    EXPECT_EQ(v.RELATORIO(sumiu, "REZERE_CADASTROSCONTABEIS_2013_A"), TSituacaoVisualizacao::NadaImpresso);
    EXPECT_EQ(prompts.last().text, "Arquivo não encontrado " + sumiu + "!");
    EXPECT_EQ(RELATORIOS_XML().CADASTROS.text("PPXML3"), sumiu) << "the labels are set first";
    EXPECT_EQ(impressos, 0);
}

// ---- the window's button -------------------------------------------------------------------

TEST_F(VisualizaDados, BotaoDaJanelaImprimeComOPainelJaLiberadoOuAbreODialogo) {
    const std::string arquivo = escreve("CADASTROS.xml", cadastros());
    TFormXmlEdit janela;
    janela.EditXmlFile->setEditText(QString::fromStdString(arquivo));
    // BitBtn3 prints the chosen file, and the wait panel is freed before the preview opens.
    janela.BitBtn3->click();
    EXPECT_EQ(impressos, 1);
    EXPECT_FALSE(painelAoImprimir) << "the panel goes before the preview";
    EXPECT_EQ(FrmAguarde, nullptr);
    ASSERT_TRUE(plano);
    EXPECT_EQ(textos(*plano, "PPXML3"), Textos(plano->pages.size(), arquivo));

    // Without a file: told to choose one, and the file dialog opens it.
    janela.EditXmlFile->setEditText("");
    prompts.paths = {arquivo};
    // With no file, the message comes first. The file dialog then fills the combo with the queued
    // path, but nothing more is printed.
    janela.BitBtn3->click();
    EXPECT_EQ(prompts.texts(), Textos{"Informe qual xml você deseja visualizar!"});
    EXPECT_EQ(janela.EditXmlFile->currentText().toStdString(), arquivo);
    EXPECT_EQ(impressos, 1);
}

}  // namespace
