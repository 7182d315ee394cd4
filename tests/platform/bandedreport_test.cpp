/*
 * Tests plat::formatAmount and plat::BandedReport. Amount patterns are table-driven cases, each
 * parsed exactly with Money::parse and compared to the printed text. The layout tests fill a
 * ClientDataSet with preenche and build a template with modelo: a page header, two nested groups,
 * a detail band and a page footer. They then call layout() and inspect the resulting PagePlan page
 * by page through element names. The remaining tests cover hooks that change elements during a
 * print, a second named data source, errors on unknown fields, PDF output and the print preview.
 */
#include "platform/ui/bandedreport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <filesystem>

#include "support/qtapp.h"
#include "support/testdb.h"

namespace {

using plat::BandedReport;
using plat::ElementKind;
using plat::FieldType;
using plat::Money;
using plat::PagePlan;
using plat::ReportElement;
using plat::ReportTemplate;

// --- Amount pattern ----------------------------------------------------------

struct AmountCase {
    // Used as the test name suffix through the name generator below.
    const char* name;
    // Decimal text given to Money::parse, so no binary rounding enters before formatting.
    const char* value;
    const char* pattern;
    const char* expected;
};

class FormatAmount : public ::testing::TestWithParam<AmountCase> {};

TEST_P(FormatAmount, PrintsExactly) {
    const AmountCase& c = GetParam();
    EXPECT_EQ(plat::formatAmount(Money::parse(c.value), c.pattern), c.expected);
}

// Positive section, then negative section. Negatives print in parentheses with no minus sign.
// modelo's VALOR field uses this same pattern.
constexpr const char* kReport = "#,0.00;(#,0.00)";
// Worked cases: "-0.004" rounds to zero and prints "0.00" without parentheses, so the sign is
// decided after rounding. "-2.345" rounds half away from zero to "(2.35)". A third section applies
// to zero. "#,0" rounds 1234.5 to "1,235".
INSTANTIATE_TEST_SUITE_P(
    Casos, FormatAmount,
    ::testing::Values(AmountCase{"NegativoEntreParenteses", "-1234.56", kReport, "(1,234.56)"},
                      AmountCase{"Positivo", "1234.56", kReport, "1,234.56"},
                      AmountCase{"Zero", "0", kReport, "0.00"},
                      AmountCase{"MenosDeUm", "0.5", kReport, "0.50"},
                      AmountCase{"NegativoMenosDeUm", "-0.07", kReport, "(0.07)"},
                      AmountCase{"Milhoes", "1234567.8", kReport, "1,234,567.80"},
                      AmountCase{"TresDigitosSemSeparador", "-999.99", kReport, "(999.99)"},
                      // 92,233,720,368,547.75 would not survive a double; the amount is exact.
                      AmountCase{"GrandeExato", "92233720368547.75", kReport, "92,233,720,368,547.75"},
                      AmountCase{"ArredondaMeioParaLonge", "0.005", kReport, "0.01"},
                      AmountCase{"NegativoArredondaMeioParaLonge", "-2.345", kReport, "(2.35)"},
                      AmountCase{"NegativoQueArredondaAZero", "-0.004", kReport, "0.00"},
                      AmountCase{"SemSecaoNegativa", "-1234.5", "#,##0.00", "-1,234.50"},
                      AmountCase{"SecaoDeZero", "0", "#,0.00;(#,0.00);-", "-"},
                      AmountCase{"DecimaisOpcionais", "12.5", "0.0#", "12.5"},
                      AmountCase{"SemDecimais", "1234.5", "#,0", "1,235"},
                      AmountCase{"TextoAoRedor", "-7", "R$ #,0.00;R$ -#,0.00", "R$ -7.00"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Layout ---------------------------------------------------------------------

// Rows of (G1, G2, TEXTO, VALOR) in the given order.
struct Linha {
    const char* g1;
    const char* g2;
    std::string texto;
    // A nullptr leaves VALOR null: the detail prints "" and the group sums skip it.
    const char* valor;  // nullptr: null
};

// Fields must be defined before createDataSet, and the cursor is rewound to the first row at the
// end. VALOR is numeric with two decimals.
void preenche(plat::ClientDataSet& ds, const std::vector<Linha>& linhas) {
    ds.defineField({"G1", FieldType::VarChar, 20});
    ds.defineField({"G2", FieldType::VarChar, 20});
    ds.defineField({"TEXTO", FieldType::VarChar, 0});
    ds.defineField({"VALOR", FieldType::Numeric, 0, false, 2});
    ds.createDataSet();
    for (const Linha& l : linhas) {
        ds.append();
        ds.fieldByName("G1").set(l.g1);
        ds.fieldByName("G2").set(l.g2);
        ds.fieldByName("TEXTO").set(l.texto);
        // Setting nothing keeps the field null. In GroupSumsInFootersAndAheadInHeaders this makes
        // group A/y sum to "0.00".
        if (l.valor) ds.fieldByName("VALOR").set(Money::parse(l.valor));
        ds.post();
    }
    ds.first();
}

// Fixed text. The kind is left at its default, which the tests use for labels.
ReportElement texto(std::string name, std::string text, QRectF r) {
    ReportElement e;
    e.name = std::move(name);
    e.text = std::move(text);
    e.rect = r;
    return e;
}
ReportElement campo(std::string name, std::string field, QRectF r, std::string format = "") {
    ReportElement e;
    e.kind = ElementKind::Field;
    e.name = std::move(name);
    e.field = std::move(field);
    e.rect = r;
    e.format = std::move(format);
    return e;
}
// Always sums VALOR. The group name ties it to the group whose rows it adds up.
ReportElement soma(std::string name, std::string group, QRectF r) {
    ReportElement e;
    e.kind = ElementKind::Sum;
    e.name = std::move(name);
    e.field = "VALOR";
    e.group = std::move(group);
    e.rect = r;
    return e;
}

// Page header with a title and "n of m", groups G1 (sum ahead in its header)
// and G2 (sum in its footer), a detail row, page footer with the time and a
// caller's text.
ReportTemplate modelo() {
    ReportTemplate t;
    t.title = "Teste";
    t.pageHeader.height = 12;
    t.pageHeader.elements = {texto("TITULO", "RELATÓRIO", {0, 0, 100, 5}),
                             [] {
                                 // {n} and {m} become the page number and the page count, as
                                 // PageNumbersAndFooterOnEveryPage checks on every page.
                                 ReportElement e = texto("PAGINA", "Página {n} de {m}", {150, 0, 40, 5});
                                 e.kind = ElementKind::PageNumber;
                                 return e;
                             }()};
    t.pageFooter.height = 6;
    ReportElement hora;
    hora.kind = ElementKind::PrintTime;
    hora.name = "HORA";
    hora.format = "dd/MM/yyyy hh:mm";
    hora.rect = {0, 0, 40, 5};
    t.pageFooter.elements = {hora, texto("CAMINHO", "XML", {45, 0, 140, 5})};
    // Groups run outer to inner, so G1 breaks also restart G2.
    t.groups.resize(2);
    t.groups[0].name = "G1";
    t.groups[0].field = "G1";
    t.groups[0].header.height = 6;
    // ANTES_G1 sits in the header, so its total must be read ahead before the group's rows print.
    t.groups[0].header.elements = {campo("CAB_G1", "G1", {0, 0, 40, 5}), soma("ANTES_G1", "G1", {120, 0, 30, 5})};
    t.groups[1].name = "G2";
    t.groups[1].field = "G2";
    t.groups[1].header.height = 6;
    t.groups[1].header.elements = {campo("CAB_G2", "G2", {5, 0, 40, 5})};
    t.groups[1].footer.height = 6;
    t.groups[1].footer.elements = {texto("ROTULO", "TOTAL", {5, 0, 40, 5}), soma("SOMA_G2", "G2", {120, 0, 30, 5})};
    t.detail.height = 5;
    t.detail.elements = {campo("TEXTO", "TEXTO", {10, 0, 100, 5}), campo("VALOR", "VALOR", {120, 0, 30, 5}, kReport)};
    return t;
}

std::vector<std::string> textos(const PagePlan& p, int page, std::string_view name) {
    std::vector<std::string> out;
    for (const plat::PlanItem* i : p.named(page, name)) out.push_back(i->text);
    return out;
}

class BandedReportTest : public ::testing::Test {
protected:
    // A QApplication exists before any report is built.
    void SetUp() override { testsupport::qtApp(); }
};

TEST_F(BandedReportTest, GroupSumsInFootersAndAheadInHeaders) {
    plat::ClientDataSet ds;
    preenche(ds, {{"A", "x", "um", "10.00"},
                  {"A", "x", "dois", "-30.50"},
                  {"A", "y", "três", nullptr},
                  {"B", "y", "quatro", "1000.25"},
                  {"B", "y", "cinco", "0.25"}});
    BandedReport r(modelo());
    r.setDataSet(&ds);
    const PagePlan p = r.layout();
    ASSERT_EQ(p.pages.size(), 1u);
    // G2 restarts when G1 changes even though G2's value ("y") stays.
    EXPECT_EQ(textos(p, 0, "CAB_G2"), (std::vector<std::string>{"x", "y", "y"}));
    // Worked sums: A/x gives 10.00 - 30.50 = -20.50, printed "(20.50)". A/y holds only a null, so
    // "0.00". B/y gives 1000.25 + 0.25 = "1,000.50".
    EXPECT_EQ(textos(p, 0, "SOMA_G2"), (std::vector<std::string>{"(20.50)", "0.00", "1,000.50"}));
    // G1's sum over A is -20.50 + 0 = "(20.50)", the same total as its single non-empty G2.
    EXPECT_EQ(textos(p, 0, "ANTES_G1"), (std::vector<std::string>{"(20.50)", "1,000.50"}));
    EXPECT_EQ(textos(p, 0, "VALOR"), (std::vector<std::string>{"10.00", "(30.50)", "", "1,000.25", "0.25"}));
    // The sum read ahead prints above the rows it adds up.
    const auto antes = p.named(0, "ANTES_G1");
    const auto linhas = p.named(0, "TEXTO");
    EXPECT_LT(antes[0]->y, linhas[0]->y);
    // B's read-ahead sum lies below row 2 ("três") and above row 3 ("quatro"), the first row it
    // adds up.
    EXPECT_LT(antes[1]->y, linhas[3]->y);
    EXPECT_GT(antes[1]->y, linhas[2]->y);
    // Bands follow one another down the page in reading order.
    const std::vector<std::string> corpo = p.texts(0);
    const std::vector<std::string> esperado{"RELATÓRIO", "Página 1 de 1", "A", "(20.50)", "x", "um", "10.00",
                                            "dois", "(30.50)", "TOTAL", "(20.50)", "y", "três", "", "TOTAL",
                                            "0.00", "B", "1,000.50", "y", "quatro", "1,000.25", "cinco", "0.25",
                                            "TOTAL", "1,000.50"};
    // The page footer's items follow the body, so only the leading items are compared.
    ASSERT_GE(corpo.size(), esperado.size());
    EXPECT_EQ(std::vector<std::string>(corpo.begin(), corpo.begin() + long(esperado.size())), esperado);
}

TEST_F(BandedReportTest, PageNumbersAndFooterOnEveryPage) {
    plat::ClientDataSet ds;
    std::vector<Linha> linhas;
    // 130 rows with G1 changing at row 70, enough for at least three pages.
    for (int i = 0; i < 130; ++i) linhas.push_back({i < 70 ? "A" : "B", "x", "linha " + std::to_string(i), "1.00"});
    preenche(ds, linhas);
    BandedReport r(modelo());
    r.setDataSet(&ds);
    r.setText("CAMINHO", "/dados/arquivo de teste.xml");
    // The fixed print time makes HORA predictable: "dd/MM/yyyy hh:mm" gives "09/03/2014 17:05".
    r.setPrintTime({{2014, 3, 9}, {17, 5, 0}});
    const PagePlan p = r.layout();
    ASSERT_GE(p.pages.size(), 3u);
    const std::string m = std::to_string(p.pages.size());
    int linhasImpressas = 0;
    for (int i = 0; i < int(p.pages.size()); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(textos(p, i, "PAGINA"), std::vector<std::string>{"Página " + std::to_string(i + 1) + " de " + m});
        EXPECT_EQ(textos(p, i, "CAMINHO"), std::vector<std::string>{"/dados/arquivo de teste.xml"});
        EXPECT_EQ(textos(p, i, "HORA"), std::vector<std::string>{"09/03/2014 17:05"});
        linhasImpressas += int(p.named(i, "TEXTO").size());
        // Nothing of the body runs into the footer.
        const float rodape = p.named(i, "CAMINHO")[0]->y;
        for (const plat::PlanItem& it : p.pages[size_t(i)].items)
            if (p.info(it).band != "page footer") {
                // Each body item must end at or above the footer's top. The 1e-3 absorbs float
                // error.
                EXPECT_LE(it.y + it.h, rodape + 1e-3);
            }
    }
    // The counts across pages add to 130, so no row is lost or repeated at a page break.
    EXPECT_EQ(linhasImpressas, 130);
    // The caller's text stays in the template for the next print.
    EXPECT_EQ(r.text("CAMINHO"), "/dados/arquivo de teste.xml");
}

TEST_F(BandedReportTest, NoRowsGiveABlankReport) {
    plat::ClientDataSet vazio;
    preenche(vazio, {});
    plat::ClientDataSet fechado;
    // An empty set, a set never created and no set at all must each give one page with the page
    // header and title band, and no group or detail bands.
    for (plat::ClientDataSet* ds : {&vazio, &fechado, static_cast<plat::ClientDataSet*>(nullptr)}) {
        ReportTemplate t = modelo();
        t.titleBand.height = 10;
        t.titleBand.elements = {texto("OBS", "Observação do título", {0, 0, 100, 5})};
        BandedReport r(t);
        r.setDataSet(ds);
        const PagePlan p = r.layout();
        ASSERT_EQ(p.pages.size(), 1u);
        EXPECT_EQ(textos(p, 0, "PAGINA"), std::vector<std::string>{"Página 1 de 1"});
        EXPECT_TRUE(p.has(0, "Observação do título"));
        EXPECT_TRUE(p.named(0, "TEXTO").empty());
        EXPECT_TRUE(p.named(0, "CAB_G1").empty());
        EXPECT_TRUE(p.named(0, "SOMA_G2").empty());
    }
}

TEST_F(BandedReportTest, TitleBandOnlyOnTheFirstPage) {
    plat::ClientDataSet ds;
    std::vector<Linha> linhas(90, Linha{"A", "x", "t", "1"});
    preenche(ds, linhas);
    ReportTemplate t = modelo();
    t.titleBand.height = 10;
    t.titleBand.elements = {texto("OBS", "Obs", {0, 0, 100, 5})};
    BandedReport r(t);
    r.setDataSet(&ds);
    const PagePlan p = r.layout();
    ASSERT_GE(p.pages.size(), 2u);
    EXPECT_EQ(p.named(0, "OBS").size(), 1u);
    EXPECT_GT(p.named(0, "OBS")[0]->y, p.named(0, "TITULO")[0]->y);
    // The title band lies between the page header and the first group header, and appears on page
    // 0 only.
    EXPECT_LT(p.named(0, "OBS")[0]->y, p.named(0, "CAB_G1")[0]->y);
    for (size_t i = 1; i < p.pages.size(); ++i) EXPECT_TRUE(p.named(int(i), "OBS").empty());
}

TEST_F(BandedReportTest, LongTextGrowsItsBand) {
    const std::string longo =
        "Um texto comprido que não cabe numa só linha de cem milímetros e por isso quebra em palavras, "
        "fazendo a faixa crescer; a linha seguinte desce tanto quanto a faixa cresceu.";
    plat::ClientDataSet ds;
    preenche(ds, {{"A", "x", "curto", "1"}, {"A", "x", longo, "2"}, {"A", "x", "depois", "3"}});
    ReportTemplate t = modelo();
    // Stretching wraps the text at blanks. The item's height becomes line count times
    // lineHeightMm, and the next row moves down by at least that.
    t.detail.element("TEXTO").stretch = true;
    BandedReport r(t);
    r.setDataSet(&ds);
    const PagePlan p = r.layout();
    const auto l = p.named(0, "TEXTO");
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(p.lines(*l[0]), std::vector<std::string>{"curto"});
    const std::vector<std::string> partes = p.lines(*l[1]);
    ASSERT_GE(partes.size(), 2u);
    std::string junto;
    for (const std::string& s : partes) junto += (junto.empty() ? "" : " ") + s;
    EXPECT_EQ(junto, longo);  // broken at blanks, nothing lost
    const double linha = p.info(*l[1]).lineHeightMm;
    EXPECT_NEAR(l[1]->h, linha * double(partes.size()), 1e-3);
    // The short row before it keeps the 5 mm design height.
    EXPECT_NEAR(l[1]->y - l[0]->y, 5.0, 1e-3);  // the short row keeps the design height
    EXPECT_GE(l[2]->y - l[1]->y, linha * double(partes.size()) - 1e-3);
    EXPECT_GT(l[2]->y - l[1]->y, 5.0);
    // An element that does not stretch keeps one line whatever its text.
    ReportTemplate fixo = modelo();
    BandedReport r2(fixo);
    r2.setDataSet(&ds);
    const PagePlan p2 = r2.layout();
    // Without stretch the long text gets no breaks, and rows stay 5 mm apart.
    EXPECT_EQ(p2.named(0, "TEXTO")[1]->breaks.size(), 0u);
    EXPECT_NEAR(p2.named(0, "TEXTO")[2]->y - p2.named(0, "TEXTO")[1]->y, 5.0, 1e-3);
}

TEST_F(BandedReportTest, TextTallerThanAPageContinuesOnTheNext) {
    std::string enorme;
    for (int i = 0; i < 900; ++i) enorme += "palavra" + std::to_string(i) + " ";
    plat::ClientDataSet ds;
    preenche(ds, {{"A", "x", enorme, "1"}});
    ReportTemplate t = modelo();
    t.detail.element("TEXTO").stretch = true;
    // 900 words in a 20 mm wide column cannot fit one page, so the single row's text must continue
    // onto later pages.
    t.detail.element("TEXTO").rect = {10, 0, 20, 5};
    BandedReport r(t);
    r.setDataSet(&ds);
    const PagePlan p = r.layout();
    ASSERT_GE(p.pages.size(), 2u);
    std::string junto;
    for (int i = 0; i < int(p.pages.size()); ++i)
        for (const plat::PlanItem* it : p.named(i, "TEXTO"))
            for (const std::string& s : p.lines(*it)) junto += s + " ";
    // enorme ends with a blank, so re-joining each line plus a blank rebuilds it exactly.
    EXPECT_EQ(junto, enorme);
    // The amount prints once, beside the text's first piece; the footer's sum after the last piece.
    int valores = 0;
    for (int i = 0; i < int(p.pages.size()); ++i) {
        const auto v = p.named(i, "VALOR");
        valores += int(v.size());
        if (!v.empty()) {
            ASSERT_FALSE(p.named(i, "TEXTO").empty());
            EXPECT_FLOAT_EQ(v[0]->y, p.named(i, "TEXTO")[0]->y);
        }
    }
    EXPECT_EQ(valores, 1);
    EXPECT_EQ(textos(p, int(p.pages.size()) - 1, "SOMA_G2"),
              std::vector<std::string>{"1.00"});
}

TEST_F(BandedReportTest, OrientationSetsThePage) {
    ReportTemplate t = modelo();
    t.orientation = QPageLayout::Landscape;
    BandedReport r(t);
    const PagePlan p = r.layout();
    EXPECT_EQ(p.widthMm, 297);
    EXPECT_EQ(p.heightMm, 210);
    EXPECT_EQ(p.orientation, QPageLayout::Landscape);
    EXPECT_EQ(BandedReport(modelo()).layout().widthMm, 210);
}

// The shape starts hidden and is toggled once per detail row: row 1 shows, row 2 hides, and so on.
// Rows 1, 3 and 5 are therefore shaded, even across the A/B and x/y breaks.
TEST_F(BandedReportTest, HooksShadeEveryOtherRowAndRunOnACopy) {
    plat::ClientDataSet ds;
    preenche(ds, {{"A", "x", "1", "1"}, {"A", "x", "2", "1"}, {"A", "y", "3", "1"}, {"B", "x", "4", "1"},
                  {"B", "x", "5", "1"}});
    ReportElement fundo;
    fundo.kind = ElementKind::Shape;
    fundo.name = "FUNDO";
    fundo.rect = {0, 0, 190, 5};
    fundo.parentHeight = true;
    fundo.visible = false;
    // One template toggles the shape from the band, the other from the shape itself.
    ReportTemplate pelaFaixa = modelo();
    pelaFaixa.detail.elements.insert(pelaFaixa.detail.elements.begin(), fundo);
    pelaFaixa.detail.beforePrint = [](plat::ReportBand& b) {
        b.element("FUNDO").visible = !b.element("FUNDO").visible;
    };
    ReportTemplate pelaForma = modelo();
    // onPrint is set only after pelaFaixa took its copy of fundo, so only pelaForma's shape
    // toggles itself.
    fundo.onPrint = [](ReportElement& e) { e.visible = !e.visible; };
    pelaForma.detail.elements.insert(pelaForma.detail.elements.begin(), fundo);
    for (ReportTemplate* t : {&pelaFaixa, &pelaForma}) {
        BandedReport r(*t);
        r.setDataSet(&ds);
        const PagePlan p = r.layout();
        const auto formas = p.named(0, "FUNDO");
        const auto linhas = p.named(0, "TEXTO");
        ASSERT_EQ(formas.size(), 3u);  // rows 1, 3 and 5, across group breaks
        EXPECT_FLOAT_EQ(formas[0]->y, linhas[0]->y);
        EXPECT_FLOAT_EQ(formas[1]->y, linhas[2]->y);
        EXPECT_FLOAT_EQ(formas[2]->y, linhas[4]->y);
        // The shading of one print does not carry into the next.
        EXPECT_EQ(r.layout().named(0, "FUNDO").size(), 3u);
        EXPECT_FLOAT_EQ(r.layout().named(0, "FUNDO")[0]->y, linhas[0]->y);
    }
}

TEST_F(BandedReportTest, FieldsOfAnotherSourceAndHeadersRepeatedOnNewPages) {
    plat::ClientDataSet cliente;
    cliente.defineField({"CLNT1", FieldType::VarChar, 60});
    cliente.createDataSet();
    cliente.append();
    cliente.fieldByName("CLNT1").set("Prefeitura de São Tomé");
    cliente.post();
    plat::ClientDataSet ds;
    preenche(ds, std::vector<Linha>(120, Linha{"A", "x", "t", "1"}));
    ReportTemplate t = modelo();
    ReportElement nome = campo("NOME", "CLNT1", {0, 6, 100, 5});
    // The NOME field reads from the data source registered as "cliente", not from the main
    // dataset.
    nome.source = "cliente";
    t.pageHeader.elements.push_back(nome);
    // Only G2 repeats its header on new pages. A single CAB_G2 per page shows it prints once
    // there, and G1's header does not repeat.
    t.groups[1].reprintHeaderOnNewPage = true;
    BandedReport r(t);
    r.setDataSet(&ds);
    r.setDataSource("cliente", &cliente);
    const PagePlan p = r.layout();
    ASSERT_GE(p.pages.size(), 2u);
    for (int i = 0; i < int(p.pages.size()); ++i) {
        EXPECT_EQ(textos(p, i, "NOME"), std::vector<std::string>{"Prefeitura de São Tomé"});
        EXPECT_EQ(textos(p, i, "CAB_G2"), std::vector<std::string>{"x"});
    }
    EXPECT_EQ(textos(p, 1, "CAB_G1"), std::vector<std::string>{});  // not asked to repeat
    // A closed source prints blanks rather than failing.
    cliente.close();
    EXPECT_EQ(textos(r.layout(), 0, "NOME"), std::vector<std::string>{""});
}

TEST_F(BandedReportTest, AFieldNotInTheDatasetIsAnError) {
    plat::ClientDataSet ds;
    preenche(ds, {{"A", "x", "t", "1"}});
    ReportTemplate t = modelo();
    // A field missing from the dataset is not rejected when the template is built, only when
    // layout() runs. setText with an unknown element name also throws.
    t.detail.element("VALOR").field = "NAO_EXISTE";
    BandedReport r(t);
    r.setDataSet(&ds);
    EXPECT_THROW(r.layout(), std::invalid_argument);
    EXPECT_THROW(r.setText("NAO_EXISTE", "x"), std::invalid_argument);
}

TEST_F(BandedReportTest, WritesAPdfOfEveryPage) {
    testsupport::TempDir dir;
    plat::ClientDataSet ds;
    preenche(ds, std::vector<Linha>(130, Linha{"A", "x", "Conta de São João – ação", "-1234.56"}));
    BandedReport r(modelo());
    r.setDataSet(&ds);
    const int paginas = int(r.layout().pages.size());
    ASSERT_GE(paginas, 3);
    const std::string pdf = (dir / "relatorio.pdf").string();
    ASSERT_TRUE(r.toPdf(pdf));
    const std::string bytes = testsupport::readFile(pdf);
    // The file must start with the PDF signature. Its "/Count" must equal the number of pages
    // layout() produced.
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
    EXPECT_NE(bytes.find("/Count " + std::to_string(paginas)), std::string::npos);
    // Writing into a directory that does not exist fails, and the directory is not created.
    EXPECT_FALSE(r.toPdf((dir / "nao_existe" / "x.pdf").string()));
    EXPECT_FALSE(std::filesystem::exists(dir / "nao_existe"));
}

TEST_F(BandedReportTest, PreviewOpensMaximizedAtActualSize) {
    plat::ClientDataSet ds;
    preenche(ds, std::vector<Linha>(130, Linha{"A", "x", "t", "1"}));
    ReportTemplate t = modelo();
    t.orientation = QPageLayout::Landscape;
    BandedReport r(t);
    r.setDataSet(&ds);
    const int paginas = int(r.layout().pages.size());
    bool visto = false;
    testsupport::RespostaModal<QPrintPreviewDialog> resposta(
        [&](QPrintPreviewDialog* d) {
            visto = true;
            EXPECT_TRUE(d->isMaximized());
            EXPECT_EQ(d->windowTitle(), "Teste");
            if (auto* p = d->findChild<QPrintPreviewWidget*>()) {
                // Actual size means zoom factor 1.0. The page count and landscape orientation must
                // match layout().
                EXPECT_DOUBLE_EQ(p->zoomFactor(), 1.0);
                EXPECT_EQ(p->pageCount(), paginas);
                EXPECT_EQ(p->orientation(), QPageLayout::Landscape);
            } else {
                ADD_FAILURE() << "no preview widget";
            }
            // Rejecting closes the modal preview, so r.preview returns and visto can be checked.
            d->reject();
        },
        300);
    r.preview(nullptr);
    EXPECT_TRUE(visto);
}

}  // namespace
