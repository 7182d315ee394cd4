/*
 * Tests the five banded reports of TRelatoriosXml by building the in-memory dataset Qrb, sorting
 * it, calling layout() on one report and checking the resulting PagePlan's items by name, band,
 * text and position. A suite-wide installation supplies the client record behind every page
 * header. SetUp binds a fresh report object to each test's Qrb, sets the file path and fixes the
 * print time. Each test must fill and index Qrb before calling layout(), since the reports read
 * its rows in index order. confereCabecalhoERodape holds the checks shared by every page of every
 * report.
 */
#include "app/ui/relatorios_xml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <memory>

#include "support/instalacao.h"
#include "support/qtapp.h"

namespace {

using plat::FieldType;
using plat::Money;
using plat::PagePlan;

// Path that defineCaminho hands to the reports; each report prints it in its own label item
// (PPXML1 to PPXML5) on every page.
const std::string kCaminho = "/home/contador/REZERE/2013/CONTAS CORRENTES_03.xml";
// Expected texts of OBS1 to OBS3, compared exactly, so the trailing space here and the lack of a
// space where kObs2 meets kObs3 both count.
const std::string kObs1 =
    "Obs: Estão nesse XML somente contas que exigem detalhamento por conta corrente e somente contas correntes "
    "com lançamento no periodo. ";
const std::string kObs2 =
    "(*)  Para confronto de valores com o balancete conta contabil deverão ser confrontados somente os movimentos "
    "de débito e crédito do periodo. Caso a conta corrente tenha saldo inicial ou final mas";
const std::string kObs3 =
    "não teve movimento no periodo, não será incluida nesse relatório inviabilizando assim o confronto dos saldos "
    "com o balancete conta contabil.";

// One row of the report dataset; amounts as the walk leaves them (credit
// balances already negative), nullptr for a null.
struct Linha {
    const char* tag;
    const char* campos;
    const char* conta;
    const char* corrente;
    // Fields from here on default to null, so a brace initializer may stop after CORRENTE, as the
    // register and planning rows do.
    const char* natInicial = nullptr;
    const char* saldoInicial = nullptr;
    const char* credito = nullptr;
    const char* debito = nullptr;
    const char* saldoAtual = nullptr;
    const char* natFinal = nullptr;
    int entidade = 0;  // 0: null
};

// Rebuilds the schema from scratch whatever state q is in, then appends one record per Linha in
// vector order; MES is defined but never set, so it is null in every row.
void criaQrb(plat::ClientDataSet& q, const std::vector<Linha>& linhas) {
    q.close();
    q.clearFieldDefs();
    q.defineField({"TAG", FieldType::VarChar, 80});
    q.defineField({"CAMPOS", FieldType::VarChar, 200});
    q.defineField({"MES", FieldType::Integer});
    q.defineField({"CONTA", FieldType::VarChar, 20});
    q.defineField({"ENTIDADE", FieldType::Integer});
    q.defineField({"CORRENTE", FieldType::VarChar, 200});
    q.defineField({"NATINICIAL", FieldType::VarChar, 1});
    // The four amount columns share one Numeric definition.
    for (const char* f : {"SALDOINICIAL", "CREDI", "DEBIT", "SALDOATUAL"})
        q.defineField({f, FieldType::Numeric, 0, false, 4});
    q.defineField({"NATFINAL", FieldType::VarChar, 1});
    q.createDataSet();
    // A null pointer leaves the field null; amounts go through Money::parse and everything else is
    // stored as text, so "-1234.56" becomes a Money that the reports later print as "(1,234.56)".
    const auto poe = [&](const char* campo, const char* v, bool valor) {
        if (v) q.fieldByName(campo).set(valor ? plat::Value(Money::parse(v)) : plat::Value(v));
    };
    for (const Linha& l : linhas) {
        q.append();
        poe("TAG", l.tag, false);
        poe("CAMPOS", l.campos, false);
        poe("CONTA", l.conta, false);
        poe("CORRENTE", l.corrente, false);
        poe("NATINICIAL", l.natInicial, false);
        poe("SALDOINICIAL", l.saldoInicial, true);
        poe("CREDI", l.credito, true);
        poe("DEBIT", l.debito, true);
        poe("SALDOATUAL", l.saldoAtual, true);
        poe("NATFINAL", l.natFinal, false);
        // An entidade of 0 leaves ENTIDADE null rather than storing zero.
        if (l.entidade) q.fieldByName("ENTIDADE").set(l.entidade);
        q.post();
    }
}

// Texts of every item called nome on one page, in the order the plan holds them.
std::vector<std::string> textos(const PagePlan& p, int page, std::string_view nome) {
    std::vector<std::string> out;
    for (const plat::PlanItem* i : p.named(page, nome)) out.push_back(i->text);
    return out;
}
// Same as textos, joined across all pages in page order.
std::vector<std::string> todos(const PagePlan& p, std::string_view nome) {
    std::vector<std::string> out;
    for (int i = 0; i < int(p.pages.size()); ++i)
        for (const std::string& s : textos(p, i, nome)) out.push_back(s);
    return out;
}
using Textos = std::vector<std::string>;

// A conta-corrente file's rows: two accounts, the first with two field layouts.
std::vector<Linha> contasCorrentes() {
    // These are the CAMPOS values, which the reports group on and print as the layout's caption.
    const char* fonte = " Entidade FonteRecursos";
    const char* credor = " Entidade CNPJ";
    // Account 111110100 gets two fonte rows around one credor row, and 218810100 gets one fonte
    // row; the credor row's debit is null, which prints as an empty cell.
    return {
        {"ContaCorrenteFonte", fonte, "111110100", "  1  [] 01 ", "D", "100.00", "40.00", "10.00", "70.00", "D"},
        {"ContaCorrenteFonte", fonte, "111110100", "  1  [] 02 ", "C", "-1234.56", "0.00", "1000.00", "-234.56", "C"},
        {"ContaCorrenteCredor", credor, "111110100", "  1  [Tipo = \"01\"] 12345678000190 ", "D", "5.00", "5.00", nullptr, "0.00", "D"},
        {"ContaCorrenteFonte", fonte, "218810100", "  1  [] 01 ", "C", "-50.00", "25.25", "0.25", "-75.00", "C"},
    };
}

class RelatoriosXmlTest : public ::testing::Test {
protected:
    // Runs once for the suite, so every test shares this installation and its client record.
    static void SetUpTestSuite() {
        testsupport::qtApp();
        inst_ = new testsupport::Instalacao();
        inst_->cliente();
        // The address carries an en dash and is checked verbatim in every header; QrCliente is
        // opened only after the update, so it reads the new value.
        inst_->db().execute("UPDATE CADCLI SET ENDERE = ?", {std::string("Rua da Matriz, 100 – Centro")});
        TDM::abre(inst_->dm().QrCliente);
    }
    // Frees the shared installation after the last test.
    static void TearDownTestSuite() {
        delete inst_;
        inst_ = nullptr;
    }
    // Each test gets a new report object; fixing the print time on all five reports makes
    // DATA_HORA the same on every run.
    void SetUp() override {
        rel_ = std::make_unique<TRelatoriosXml>();
        rel_->liga(&Qrb, &inst_->dm().QrCliente);
        rel_->defineCaminho(kCaminho);
        for (plat::BandedReport* r : todosOsRelatorios()) r->setPrintTime({{2014, 4, 30}, {9, 8, 7}});
    }
    std::vector<plat::BandedReport*> todosOsRelatorios() {
        return {&rel_->RELATORIO_TAG, &rel_->RELATORIO_CONTA, &rel_->CADASTROS, &rel_->CONTA_CONTABIL,
                &rel_->PLANEJAMENTO};
    }
    // What every page of every report carries.
    void confereCabecalhoERodape(const PagePlan& p, const std::string& rotulo, const std::string& titulo) {
        const std::string m = std::to_string(p.pages.size());
        for (int i = 0; i < int(p.pages.size()); ++i) {
            SCOPED_TRACE("página " + std::to_string(i + 1));
            EXPECT_EQ(textos(p, i, "TITULO"), Textos{titulo});
            EXPECT_EQ(textos(p, i, "CLNT1"), Textos{"PREFEITURA MUNICIPAL DE TESTE"});
            EXPECT_EQ(textos(p, i, "CGC"), Textos{"12.345.678/0001-90"});
            EXPECT_EQ(textos(p, i, "ENDERE"), Textos{"Rua da Matriz, 100 – Centro"});
            EXPECT_EQ(textos(p, i, "PAGINA"), Textos{"Página " + std::to_string(i + 1) + " de " + m});
            EXPECT_EQ(textos(p, i, "DATA_HORA"), Textos{"30/04/2014 09:08:07"});
            EXPECT_EQ(textos(p, i, rotulo), Textos{kCaminho});
        }
    }

    static testsupport::Instalacao* inst_;
    // A fresh dataset per test, left closed until criaQrb creates it.
    plat::ClientDataSet Qrb{"Qrb"};
    std::unique_ptr<TRelatoriosXml> rel_;
};
testsupport::Instalacao* RelatoriosXmlTest::inst_ = nullptr;

// Indexing by CONTA keeps the insertion order within an account, so the layout groups read fonte,
// credor, fonte for 111110100 and then fonte for 218810100.
TEST_F(RelatoriosXmlTest, ContaFootersSumEachAccountAndLayoutWithCreditBalancesInParentheses) {
    criaQrb(Qrb, contasCorrentes());
    Qrb.setIndexFieldNames("CONTA");
    const PagePlan p = rel_->RELATORIO_CONTA.layout();
    ASSERT_EQ(p.pages.size(), 1u);
    EXPECT_EQ(p.orientation, QPageLayout::Landscape);
    // A4 landscape is 297 mm wide.
    EXPECT_EQ(p.widthMm, 297);
    confereCabecalhoERodape(p, "PPXML2", "CONTAS CORRENTES");
    EXPECT_EQ(textos(p, 0, "OBS1"), Textos{kObs1});
    EXPECT_EQ(textos(p, 0, "OBS2"), Textos{kObs2});
    EXPECT_EQ(textos(p, 0, "OBS3"), Textos{kObs3});
    EXPECT_EQ(textos(p, 0, "CONTA_CONTA"), (Textos{"111110100", "218810100"}));
    EXPECT_EQ(textos(p, 0, "CAMPOS"), (Textos{" Entidade FonteRecursos", " Entidade CNPJ", " Entidade FonteRecursos"}));
    EXPECT_EQ(p.texts(0, "CAMPOS header"),
              (Textos{" Entidade FonteRecursos", "Conta", "SALDO INICIAL", "DÉBITO", "CRÉDITO", "SALDO FINAL",
                      " Entidade CNPJ", "Conta", "SALDO INICIAL", "DÉBITO", "CRÉDITO", "SALDO FINAL",
                      " Entidade FonteRecursos", "Conta", "SALDO INICIAL", "DÉBITO", "CRÉDITO", "SALDO FINAL"}));
    // Columns run CORRENTE, CONTA, initial nature, initial balance, debit, credit, final balance,
    // final nature, so debit prints before credit although Linha lists credit first; negatives
    // appear in parentheses with thousands separators.
    EXPECT_EQ(p.texts(0, "detail"),
              (Textos{"  1  [] 01 ", "111110100", "D", "100.00", "10.00", "40.00", "70.00", "D",
                      "  1  [] 02 ", "111110100", "C", "(1,234.56)", "1,000.00", "0.00", "(234.56)", "C",
                      "  1  [Tipo = \"01\"] 12345678000190 ", "111110100", "D", "5.00", "", "5.00", "0.00", "D",
                      "  1  [] 01 ", "218810100", "C", "(50.00)", "0.25", "25.25", "(75.00)", "C"}));
    // Initial balance (*), debit, credit, final balance (*): credit balances count negative.
    EXPECT_EQ(p.texts(0, "CAMPOS footer"),
              (Textos{"TOTAL DO MOVIMENTO DO PERIODO", "(1,134.56)", "(*)", "1,010.00", "40.00", "(164.56)", "(*)",
                      "TOTAL DO MOVIMENTO DO PERIODO", "5.00", "(*)", "0.00", "5.00", "0.00", "(*)",
                      "TOTAL DO MOVIMENTO DO PERIODO", "(50.00)", "(*)", "0.25", "25.25", "(75.00)", "(*)"}));
    // The sums stand under their columns.
    for (const char* c : {"SALDOINICIAL", "DEBIT", "CREDI", "SALDOATUAL"}) {
        // Each CAMPOS_<column> sum must share x and width with the first detail item of that
        // column.
        const auto col = p.named(0, c)[0];
        for (const plat::PlanItem* s : p.named(0, std::string("CAMPOS_") + c)) {
            EXPECT_FLOAT_EQ(s->x, col->x);
            EXPECT_FLOAT_EQ(s->w, col->w);
        }
    }
    // Each footer follows the rows it adds up.
    const auto detalhe = p.named(0, "CORRENTE");
    const auto rodapes = p.named(0, "TOTAL_PERIODO");
    // The first footer lies between the second and third detail rows, because the credor row
    // starts a new layout group.
    EXPECT_GT(rodapes[0]->y, detalhe[1]->y);
    EXPECT_LT(rodapes[0]->y, detalhe[2]->y);
}

TEST_F(RelatoriosXmlTest, TagPrintsTheAccountSumsBeforeItsRowsAndFootersWithoutCaption) {
    criaQrb(Qrb, contasCorrentes());
    // Sorting on TAG first puts the ContaCorrenteCredor row ahead of all fonte rows, and CORRENTE
    // orders "01" before "02".
    Qrb.setIndexFieldNames("TAG;CONTA;CAMPOS;CORRENTE");
    const PagePlan p = rel_->RELATORIO_TAG.layout();
    ASSERT_EQ(p.pages.size(), 1u);
    EXPECT_EQ(p.orientation, QPageLayout::Landscape);
    confereCabecalhoERodape(p, "PPXML1", "CONTAS CORRENTES");
    EXPECT_EQ(textos(p, 0, "OBS2"), Textos{kObs2});
    EXPECT_EQ(textos(p, 0, "TAG"), (Textos{"ContaCorrenteCredor", "ContaCorrenteFonte"}));
    // Three account groups: 111110100 under credor, then 111110100 and 218810100 under fonte.
    EXPECT_EQ(textos(p, 0, "CONTA_CONTA"), (Textos{"111110100", "111110100", "218810100"}));
    // Sums of the account within its kind, read ahead: initial, debit, credit, final.
    EXPECT_EQ(p.texts(0, "CONTA header"),
              (Textos{"111110100", "5.00", "0.00", "5.00", "0.00", "(*)",
                      "111110100", "(1,134.56)", "1,010.00", "40.00", "(164.56)", "(*)",
                      "218810100", "(50.00)", "0.25", "25.25", "(75.00)", "(*)"}));
    // Sorted rows are the credor row, fonte 01, fonte 02 and the 218810100 row; the account
    // headers are checked against these positions.
    const auto cabecalhos = p.named(0, "CONTA_SALDOATUAL");
    const auto linhas = p.named(0, "CORRENTE");
    ASSERT_EQ(cabecalhos.size(), 3u);
    ASSERT_EQ(linhas.size(), 4u);
    EXPECT_LT(cabecalhos[1]->y, linhas[1]->y);  // above both rows of the account's fonte layout
    EXPECT_GT(cabecalhos[1]->y, linhas[0]->y);
    EXPECT_LT(cabecalhos[2]->y, linhas[3]->y);
    EXPECT_EQ(p.texts(0, "CAMPOS footer"),
              (Textos{"5.00", "(*)", "0.00", "5.00", "0.00", "(*)",
                      "(1,134.56)", "(*)", "1,010.00", "40.00", "(164.56)", "(*)",
                      "(50.00)", "(*)", "0.25", "25.25", "(75.00)", "(*)"}));
    // In this report the footers carry only the sums, without the period caption.
    EXPECT_FALSE(p.has(0, "TOTAL DO MOVIMENTO DO PERIODO"));
}

TEST_F(RelatoriosXmlTest, ContaContabilIsPortraitWithHeadingsOnEveryPageAndNoTotals) {
    // A trial balance's rows: the CodigoContabil rows carry no amounts.
    std::vector<Linha> linhas;
    // Builds 150 accounts, each with a CodigoContabil row without amounts and a MovimentoContabil
    // row whose final balance is zero for every third account.
    for (int i = 0; i < 150; ++i) {
        const std::string conta = std::to_string(111110000 + i);
        // Linha holds raw pointers, so the strings must outlive the dataset build; a deque keeps
        // earlier elements in place when it grows, so each c_str stays valid.
        static std::deque<std::string> guarda;
        guarda.push_back(conta);
        const char* c = guarda.back().c_str();
        linhas.push_back({"CodigoContabil", " ContaContabil EntidadeCtb", c, "", nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr, 7});
        linhas.push_back({"MovimentoContabil", "", c, "", "D", "10.00", "1.00", "2.00", i % 3 == 0 ? "0.00" : "-11.00",
                          "C", 7});
    }
    criaQrb(Qrb, linhas);
    // The caller's filter: only final balances other than zero.
    Qrb.setFilter([](const plat::RowView& r) {
        return !r["SALDOATUAL"].isNull() && !r["SALDOATUAL"].asMoney().isZero();
    });
    Qrb.setIndexFieldNames("CONTA");
    ASSERT_EQ(Qrb.recordCount(), 100);
    const PagePlan p = rel_->CONTA_CONTABIL.layout();
    EXPECT_EQ(p.orientation, QPageLayout::Portrait);
    EXPECT_EQ(p.widthMm, 210);
    ASSERT_GE(p.pages.size(), 2u);
    confereCabecalhoERodape(p, "PPXML4", "CONTAS CONTÁBEIS");
    for (int i = 0; i < int(p.pages.size()); ++i)
        EXPECT_EQ(p.texts(i, "page header"),
                  (Textos{"PREFEITURA MUNICIPAL DE TESTE", "CNPJ:", "12.345.678/0001-90", "Rua da Matriz, 100 – Centro",
                          "Página " + std::to_string(i + 1) + " de " + std::to_string(p.pages.size()),
                          "CONTAS CONTÁBEIS", "ENTIDADE", "Conta", "SALDO INICIAL", "DÉBITO", "CRÉDITO",
                          "SALDO FINAL"}));
    const Textos contas = todos(p, "CONTA");
    ASSERT_EQ(contas.size(), 100u);
    // Account 111110000 has a zero balance and is filtered out, so the first printed account ends
    // in 1.
    EXPECT_EQ(contas[0], "111110001");
    EXPECT_EQ(todos(p, "ENTIDADE"), Textos(100, "7"));
    // The final balance -11.00 prints as "(11.00)".
    EXPECT_EQ(todos(p, "SALDOATUAL"), Textos(100, "(11.00)"));
    // Linha gives credit 1.00 and debit 2.00, so this checks the two columns are not swapped.
    EXPECT_EQ(textos(p, 0, "DEBIT")[0], "2.00");
    EXPECT_EQ(textos(p, 0, "CREDI")[0], "1.00");
    // No totals, and the groups print nothing.
    for (int i = 0; i < int(p.pages.size()); ++i)
        for (const plat::PlanItem& it : p.pages[size_t(i)].items) {
            EXPECT_NE(p.info(it).kind, plat::ElementKind::Sum);
            EXPECT_TRUE(p.info(it).band == "page header" || p.info(it).band == "page footer" ||
                        p.info(it).band == "detail")
                << p.info(it).band;
        }
}

TEST_F(RelatoriosXmlTest, RegistersShadeEveryOtherRowFromTheBand) {
    std::vector<Linha> linhas;
    // Seven rows without an account: four CadastroCredor then three CadastroFonte, all under one
    // field layout.
    for (int i = 0; i < 7; ++i)
        linhas.push_back({i < 4 ? "CadastroCredor" : "CadastroFonte", " Codigo Nome", nullptr,
                          i < 4 ? " 1 Fornecedor" : " 2 Fonte"});
    criaQrb(Qrb, linhas);
    Qrb.setIndexFieldNames("TAG;CAMPOS;CORRENTE");
    const PagePlan p = rel_->CADASTROS.layout();
    EXPECT_EQ(p.orientation, QPageLayout::Landscape);
    confereCabecalhoERodape(p, "PPXML3", "CADASTROS CONTÁBEIS");
    EXPECT_EQ(textos(p, 0, "TAG"), (Textos{"CadastroCredor", "CadastroFonte"}));
    EXPECT_EQ(textos(p, 0, "CAMPOS"), (Textos{" Codigo Nome", " Codigo Nome"}));
    const auto linhasImpressas = p.named(0, "CORRENTE");
    const auto fundos = p.named(0, "FUNDO");
    ASSERT_EQ(linhasImpressas.size(), 7u);
    // Rows 2, 4 and 6, the alternation running on across the kinds.
    ASSERT_EQ(fundos.size(), 3u);
    // Shading k sits at the y of printed row 2k+1 with a height of 4.
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(fundos[size_t(k)]->y, linhasImpressas[size_t(2 * k + 1)]->y);
        EXPECT_FLOAT_EQ(fundos[size_t(k)]->h, 4.0f);
    }
}

TEST_F(RelatoriosXmlTest, PlanningShowsItsTypeCentredUnderTheTitleAndShadesFromTheShape) {
    std::vector<Linha> linhas;
    // One Descritor row and four identical Programa rows, the Descritor sorting first under the
    // TAG index.
    for (int i = 0; i < 5; ++i)
        linhas.push_back({i == 0 ? "Descritor" : "Programa", i == 0 ? " AnoInicio Entidade" : " Codigo Nome", nullptr,
                          i == 0 ? " 2014 1" : " 0001 Gestão"});
    criaQrb(Qrb, linhas);
    Qrb.setIndexFieldNames("TAG;CORRENTE");
    // The planning type is set on the report object and read back before the layout uses it.
    rel_->definePPTIPO("PPA INICIAL");
    EXPECT_EQ(rel_->PPTIPO(), "PPA INICIAL");
    const PagePlan p = rel_->PLANEJAMENTO.layout();
    EXPECT_EQ(p.orientation, QPageLayout::Landscape);
    confereCabecalhoERodape(p, "PPXML5", "PLANEJAMENTO");
    const auto tipo = p.named(0, "PPTIPO");
    const auto titulo = p.named(0, "TITULO");
    ASSERT_EQ(tipo.size(), 1u);
    EXPECT_EQ(tipo[0]->text, "PPA INICIAL");
    EXPECT_EQ(p.info(*tipo[0]).align, plat::HAlign::Center);
    // Horizontal centres of PPTIPO and TITULO must match; the next check puts PPTIPO's top at or
    // below the title's bottom, within a small float tolerance.
    EXPECT_FLOAT_EQ(tipo[0]->x + tipo[0]->w / 2, titulo[0]->x + titulo[0]->w / 2);
    EXPECT_GE(tipo[0]->y, titulo[0]->y + titulo[0]->h - 1e-3);
    EXPECT_EQ(p.texts(0, "TAG header"), (Textos{"Descritor", " AnoInicio Entidade", "Programa", " Codigo Nome"}));
    const auto corrente = p.named(0, "CORRENTE");
    const auto fundos = p.named(0, "FUNDO");
    ASSERT_EQ(corrente.size(), 5u);
    ASSERT_EQ(fundos.size(), 2u);
    // Shading falls on the second and fourth printed rows.
    EXPECT_FLOAT_EQ(fundos[0]->y, corrente[1]->y);
    EXPECT_FLOAT_EQ(fundos[1]->y, corrente[3]->y);
}

TEST_F(RelatoriosXmlTest, EveryReportIsBlankWithoutRows) {
    const std::vector<std::pair<plat::BandedReport*, std::string>> rotulos{
        {&rel_->RELATORIO_TAG, "PPXML1"}, {&rel_->RELATORIO_CONTA, "PPXML2"}, {&rel_->CADASTROS, "PPXML3"},
        {&rel_->CONTA_CONTABIL, "PPXML4"}, {&rel_->PLANEJAMENTO, "PPXML5"}};
    // Qrb left closed by a file with no record, and Qrb open with no row.
    for (bool aberto : {false, true}) {
        // In the first pass criaQrb is never called, so Qrb stays closed; the second pass creates
        // it with no rows.
        if (aberto) criaQrb(Qrb, {});
        for (auto& [r, rotulo] : rotulos) {
            SCOPED_TRACE(rotulo + (aberto ? " vazio" : " fechado"));
            const PagePlan p = r->layout();
            ASSERT_EQ(p.pages.size(), 1u);
            // Each report's own title comes from its layout template, so one loop serves all five.
            confereCabecalhoERodape(p, rotulo, r->layoutTemplate().title);
            for (const plat::PlanItem& it : p.pages[0].items) {
                const std::string& b = p.info(it).band;
                // With no rows only the page header, page footer and title bands may print
                // anything.
                EXPECT_TRUE(b == "page header" || b == "page footer" || b == "title") << b;
            }
        }
    }
}

TEST_F(RelatoriosXmlTest, LongLayoutsRunOverPagesWithHeadingsAndTheFilePathOnEach) {
    std::vector<Linha> linhas;
    // CORRENTE at its full 200 characters grows its row.
    const std::string longo(200, 'x');
    static std::deque<std::string> guarda;
    // Ninety rows in one account and layout; every tenth CORRENTE holds 190 characters and the
    // rest are short.
    for (int i = 0; i < 90; ++i) {
        guarda.push_back(" " + std::to_string(i) + " " + (i % 10 == 0 ? longo.substr(0, 190) : "ABC"));
        linhas.push_back({"ContaCorrenteFonte", " Entidade FonteRecursos", "111110100", guarda.back().c_str(), "D",
                          "1.00", "1.00", "1.00", "1.00", "D"});
    }
    criaQrb(Qrb, linhas);
    Qrb.setIndexFieldNames("CONTA");
    const PagePlan p = rel_->RELATORIO_CONTA.layout();
    ASSERT_GE(p.pages.size(), 2u);
    confereCabecalhoERodape(p, "PPXML2", "CONTAS CORRENTES");
    // The observations print on the first page only.
    EXPECT_TRUE(p.named(1, "OBS1").empty());
    // The column headings of the layout under way open every page.
    for (int i = 0; i < int(p.pages.size()); ++i) EXPECT_EQ(textos(p, i, "TIT_SALDOINICIAL"), Textos{"SALDO INICIAL"});
    EXPECT_EQ(todos(p, "CORRENTE").size(), 90u);
    const auto l = p.named(0, "CORRENTE");
    ASSERT_GE(l.size(), 2u);
    // Row 0 is one of the long texts, so it must wrap and push the next row more than one plain
    // row height down.
    EXPECT_GE(l[0]->breaks.size(), 1u);  // the long text wraps within its column
    EXPECT_GT(l[1]->y - l[0]->y, 4.0f);
    // A single layout group, so one final-balance sum of 90 rows at 1.00 each.
    EXPECT_EQ(todos(p, "CAMPOS_SALDOATUAL"), Textos{"90.00"});
}

TEST_F(RelatoriosXmlTest, WritesThePdf) {
    testsupport::TempDir dir;
    criaQrb(Qrb, contasCorrentes());
    Qrb.setIndexFieldNames("TAG;CONTA;CAMPOS;CORRENTE");
    const std::string pdf = (dir / "tag.pdf").string();
    // toPdf writes the TAG report into the temporary directory and returns whether it succeeded.
    ASSERT_TRUE(rel_->RELATORIO_TAG.toPdf(pdf));
    const std::string bytes = testsupport::readFile(pdf);
    // The file must start with the PDF signature, hold one page and use an 842 by 595 point media
    // box.
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
    EXPECT_NE(bytes.find("/Count 1"), std::string::npos);
    EXPECT_NE(bytes.find("/MediaBox [0 0 842.000000 595.000000]"), std::string::npos);  // A4 landscape
}

}  // namespace
