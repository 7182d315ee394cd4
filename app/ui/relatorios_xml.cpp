/*
 * Defines the five banded report templates of the XML generation and the object that holds them.
 * Small builders make text, field, sum, rule and shading elements. cabecalho adds the shared page
 * header (entity, CNPJ, address, page n of m, title, rule) and rodape the shared footer (print
 * time and a text element named per report). Each modelo function then adds its own groups and
 * detail band. TRelatoriosXml builds all five once; liga binds them to one dataset and to the
 * client source, and the setters fill the named footer texts and the planning header's type line.
 */
#include "app/ui/relatorios_xml.h"

using plat::BandGroup;
using plat::ElementKind;
using plat::HAlign;
using plat::ReportBand;
using plat::ReportElement;
using plat::ReportFont;
using plat::ReportTemplate;

namespace {

// Positive section, then negative in parentheses: −1234.5 prints as (1,234.50), 0 as 0.00.
constexpr const char* kValor = "#,0.00;(#,0.00)";
// Every header field names this source; liga registers the client data under the same string.
constexpr const char* kCliente = "DBPipeline_cliente";
constexpr double kPaisagem = 277;  // printable width of A4 with 10 mm margins
// Portrait counterpart: 210 − 2 × 10 = 190 mm.
constexpr double kRetrato = 190;

ReportFont fonte(double pt, bool negrito = false, bool italico = false) {
    ReportFont f;
    f.pointSize = pt;
    f.bold = negrito;
    f.italic = italico;
    return f;
}

ReportElement texto(std::string nome, std::string txt, QRectF r, ReportFont f = fonte(7),
                    HAlign a = HAlign::Left) {
    ReportElement e;
    e.name = std::move(nome);
    e.text = std::move(txt);
    e.rect = r;
    e.font = f;
    e.align = a;
    return e;
}

ReportElement campo(std::string nome, std::string field, QRectF r, ReportFont f = fonte(7),
                    HAlign a = HAlign::Left, std::string formato = "") {
    // Built on texto with empty text, so a field takes its font and alignment the same way a fixed
    // text does.
    ReportElement e = texto(std::move(nome), "", r, f, a);
    e.kind = ElementKind::Field;
    e.field = std::move(field);
    e.format = std::move(formato);
    return e;
}

ReportElement valor(std::string nome, std::string field, QRectF r, ReportFont f = fonte(7)) {
    return campo(std::move(nome), std::move(field), r, f, HAlign::Right, kValor);
}

ReportElement soma(std::string nome, std::string field, std::string grupo, QRectF r) {
    // Every sum is bold, right-aligned and in the value format; `grupo` names the group whose rows
    // it totals.
    ReportElement e = texto(std::move(nome), "", r, fonte(7, true), HAlign::Right);
    e.kind = ElementKind::Sum;
    e.field = std::move(field);
    e.group = std::move(grupo);
    e.format = kValor;
    return e;
}

ReportElement crescente(ReportElement e) {
    e.stretch = true;
    return e;
}

ReportElement regua(std::string nome, double y, double largura) {
    ReportElement e;
    e.kind = ElementKind::Line;
    e.name = std::move(nome);
    e.rect = {0, y, largura, 0};
    return e;
}

// The shading behind every other detail row.
ReportElement fundo(std::string nome, double largura) {
    ReportElement e;
    e.kind = ElementKind::Shape;
    e.name = std::move(nome);
    e.rect = {0, 0, largura, 4};
    e.parentHeight = true;
    e.gray = 0.9;
    return e;
}

// Entity, title (and what goes under it), page n of m, a rule.
void cabecalho(ReportTemplate& t, const std::string& titulo, double largura, double extra = 0) {
    ReportBand& b = t.pageHeader;
    // The name and address stop 45 mm short of the right edge, leaving that width for the page
    // number.
    ReportElement nome = campo("CLNT1", "CLNT1", {0, 0, largura - 45, 5}, fonte(10, true));
    nome.source = kCliente;
    // Starts at x = 12, just after the 12 mm "CNPJ:" caption on the same line.
    ReportElement cgc = campo("CGC", "CGC", {12, 5, 60, 4}, fonte(8));
    cgc.source = kCliente;
    ReportElement endereco = campo("ENDERE", "ENDERE", {0, 9, largura - 45, 4}, fonte(8));
    endereco.source = kCliente;
    ReportElement pagina = texto("PAGINA", "Página {n} de {m}", {largura - 45, 0, 45, 5}, fonte(8), HAlign::Right);
    pagina.kind = ElementKind::PageNumber;
    b.elements = {nome,
                  texto("ROTULO_CGC", "CNPJ:", {0, 5, 12, 4}, fonte(8)),
                  cgc,
                  endereco,
                  pagina,
                  texto("TITULO", titulo, {0, 14, largura, 6}, fonte(12, true), HAlign::Center)};
    // `extra` moves the band's bottom and its rule down to fit lines a report adds under the
    // title. For example, with extra 6 the rule sits at 27, below CONTA_CONTABIL's column titles
    // at 21.5–25.5 and PLANEJAMENTO's PPTIPO at 20.5–25.5.
    b.height = 21 + extra;
    b.elements.push_back(regua("REGUA_CABECALHO", 21 + extra, largura));
}

void rodape(ReportTemplate& t, const std::string& rotulo, double largura) {
    ReportBand& b = t.pageFooter;
    ReportElement hora = texto("DATA_HORA", "", {0, 1, 35, 4});
    hora.kind = ElementKind::PrintTime;
    hora.format = "dd/MM/yyyy hh:mm:ss";
    b.height = 6;
    // The text named `rotulo` starts as "XML"; defineCaminho replaces it through that name.
    b.elements = {regua("REGUA_RODAPE", 0.5, largura), hora, texto(rotulo, "XML", {37, 1, largura - 37, 4})};
}

ReportTemplate base(const std::string& titulo, bool paisagem) {
    ReportTemplate t;
    t.title = titulo;
    t.orientation = paisagem ? QPageLayout::Landscape : QPageLayout::Portrait;
    return t;
}

// Columns of the conta-corrente reports (landscape): the texts at the left,
// then the account and the amounts with their natures.
struct Colunas {
    // Worked positions: Conta fills 121–145, its nature 146–150, then amounts 24 mm wide at 150,
    // 180, 206 and 232. Each "(*)" mark starts half a millimetre after its amount, e.g. 150 + 24 +
    // 0.5 = 174.5, and ends before the next column at 180.
    static constexpr double corrente = 0, larguraCorrente = 119;
    static constexpr double conta = 121, natInicial = 146, saldoInicial = 150, debito = 180, credito = 206,
                            saldoFinal = 232, natFinal = 257, valor = 24;
};

void titulo_notas(ReportTemplate& t) {
    t.titleBand.height = 14;
    t.titleBand.elements = {
        crescente(texto("OBS1",
                        "Obs: Estão nesse XML somente contas que exigem detalhamento por conta corrente e somente "
                        "contas correntes com lançamento no periodo. ",
                        {0, 1, kPaisagem, 4})),
        crescente(texto("OBS2",
                        "(*)  Para confronto de valores com o balancete conta contabil deverão ser confrontados "
                        "somente os movimentos de débito e crédito do periodo. Caso a conta corrente tenha saldo "
                        "inicial ou final mas",
                        {0, 5, kPaisagem, 4})),
        crescente(texto("OBS3",
                        "não teve movimento no periodo, não será incluida nesse relatório inviabilizando assim o "
                        "confronto dos saldos com o balancete conta contabil.",
                        {0, 9, kPaisagem, 4}))};
}

BandGroup grupo(std::string nome) {
    BandGroup g;
    // The group is named after the field it is keyed on, so "CONTA" both names and keys the group.
    g.name = nome;
    g.field = std::move(nome);
    return g;
}

// The CAMPOS group of both conta-corrente reports: the field names over the
// texts and the column headings; its footer with or without a caption.
BandGroup grupoCampos(bool comRotulo) {
    using C = Colunas;
    BandGroup g = grupo("CAMPOS");
    g.header.height = 5;
    g.header.elements = {crescente(campo("CAMPOS", "CAMPOS", {C::corrente, 0.5, C::larguraCorrente, 4}, fonte(7, true, true))),
                         texto("TIT_CONTA", "Conta", {C::conta, 0.5, 24, 4}, fonte(7, true)),
                         texto("TIT_SALDOINICIAL", "SALDO INICIAL", {C::saldoInicial, 0.5, C::valor, 4}, fonte(7, true), HAlign::Right),
                         texto("TIT_DEBIT", "DÉBITO", {C::debito, 0.5, C::valor, 4}, fonte(7, true), HAlign::Right),
                         texto("TIT_CREDI", "CRÉDITO", {C::credito, 0.5, C::valor, 4}, fonte(7, true), HAlign::Right),
                         texto("TIT_SALDOATUAL", "SALDO FINAL", {C::saldoFinal, 0.5, C::valor, 4}, fonte(7, true), HAlign::Right)};
    g.footer.height = 7;
    // Only the RELATORIO_CONTA form puts a caption beside the totals.
    if (comRotulo)
        g.footer.elements.push_back(texto("TOTAL_PERIODO", "TOTAL DO MOVIMENTO DO PERIODO", {C::corrente, 1, C::larguraCorrente, 4}, fonte(7, true)));
    // Every footer element is a copy, so each call builds its own footer.
    for (ReportElement e : {soma("CAMPOS_SALDOINICIAL", "SALDOINICIAL", "CAMPOS", {C::saldoInicial, 1, C::valor, 4}),
                            texto("CAMPOS_MARCA_INICIAL", "(*)", {C::saldoInicial + C::valor + 0.5, 1, 5, 4}, fonte(7, true)),
                            soma("CAMPOS_DEBIT", "DEBIT", "CAMPOS", {C::debito, 1, C::valor, 4}),
                            soma("CAMPOS_CREDI", "CREDI", "CAMPOS", {C::credito, 1, C::valor, 4}),
                            soma("CAMPOS_SALDOATUAL", "SALDOATUAL", "CAMPOS", {C::saldoFinal, 1, C::valor, 4}),
                            texto("CAMPOS_MARCA_FINAL", "(*)", {C::saldoFinal + C::valor + 0.5, 1, 5, 4}, fonte(7, true)),
                            regua("CAMPOS_REGUA", 0.5, kPaisagem)})
        g.footer.elements.push_back(e);
    g.reprintHeaderOnNewPage = true;  // the column headings on every page of a long layout
    return g;
}

ReportBand detalheContaCorrente() {
    using C = Colunas;
    ReportBand d;
    d.height = 4;
    // Only the text column grows with its content; the account, nature and amount cells keep their
    // 4 mm.
    d.elements = {crescente(campo("CORRENTE", "CORRENTE", {C::corrente, 0, C::larguraCorrente, 4})),
                  campo("CONTA", "CONTA", {C::conta, 0, 24, 4}),
                  campo("NATINICIAL", "NATINICIAL", {C::natInicial, 0, 4, 4}),
                  valor("SALDOINICIAL", "SALDOINICIAL", {C::saldoInicial, 0, C::valor, 4}),
                  valor("DEBIT", "DEBIT", {C::debito, 0, C::valor, 4}),
                  valor("CREDI", "CREDI", {C::credito, 0, C::valor, 4}),
                  valor("SALDOATUAL", "SALDOATUAL", {C::saldoFinal, 0, C::valor, 4}),
                  campo("NATFINAL", "NATFINAL", {C::natFinal, 0, 4, 4})};
    return d;
}

}  // namespace

ReportTemplate modeloRELATORIO_CONTA() {
    ReportTemplate t = base("CONTAS CORRENTES", true);
    cabecalho(t, "CONTAS CORRENTES", kPaisagem);
    rodape(t, "PPXML2", kPaisagem);
    titulo_notas(t);
    // Accounts break first, then each field set under them.
    BandGroup conta = grupo("CONTA");
    conta.header.height = 7;
    conta.header.elements = {campo("CONTA_CONTA", "CONTA", {0, 2, 60, 5}, fonte(9, true))};
    // CONTA comes before CAMPOS, so the CAMPOS headings and totals repeat inside each account.
    t.groups = {conta, grupoCampos(true)};
    t.detail = detalheContaCorrente();
    return t;
}

ReportTemplate modeloRELATORIO_TAG() {
    using C = Colunas;
    ReportTemplate t = base("CONTAS CORRENTES", true);
    cabecalho(t, "CONTAS CORRENTES", kPaisagem);
    rodape(t, "PPXML1", kPaisagem);
    titulo_notas(t);
    BandGroup tag = grupo("TAG");
    tag.header.height = 8;
    tag.header.elements = {campo("TAG", "TAG", {0, 2, kPaisagem, 5}, fonte(10, true))};
    BandGroup conta = grupo("CONTA");
    conta.header.height = 6;
    // The account's sums print above its rows: they are read ahead.
    conta.header.elements = {campo("CONTA_CONTA", "CONTA", {0, 1, 60, 5}, fonte(9, true)),
                             soma("CONTA_SALDOINICIAL", "SALDOINICIAL", "CONTA", {C::saldoInicial, 1, C::valor, 4}),
                             soma("CONTA_DEBIT", "DEBIT", "CONTA", {C::debito, 1, C::valor, 4}),
                             soma("CONTA_CREDI", "CREDI", "CONTA", {C::credito, 1, C::valor, 4}),
                             soma("CONTA_SALDOATUAL", "SALDOATUAL", "CONTA", {C::saldoFinal, 1, C::valor, 4}),
                             texto("CONTA_MARCA", "(*)", {C::saldoFinal + C::valor + 0.5, 1, 5, 4}, fonte(7, true))};
    // Uses the caption-less CAMPOS footer; the account's totals already print in the CONTA header
    // above.
    t.groups = {tag, conta, grupoCampos(false)};
    t.detail = detalheContaCorrente();
    return t;
}

ReportTemplate modeloCADASTROS() {
    ReportTemplate t = base("CADASTROS CONTÁBEIS", true);
    cabecalho(t, "CADASTROS CONTÁBEIS", kPaisagem);
    rodape(t, "PPXML3", kPaisagem);
    BandGroup tag = grupo("TAG");
    tag.header.height = 8;
    tag.header.elements = {campo("TAG", "TAG", {0, 2, kPaisagem, 5}, fonte(10, true))};
    BandGroup campos = grupo("CAMPOS");
    campos.header.height = 5;
    campos.header.elements = {crescente(campo("CAMPOS", "CAMPOS", {0, 0.5, kPaisagem, 4}, fonte(7, true, true)))};
    t.groups = {tag, campos};
    t.detail.height = 4;
    t.detail.elements = {fundo("FUNDO", kPaisagem), crescente(campo("CORRENTE", "CORRENTE", {0, 0, kPaisagem, 4}))};
    // Every other row shaded: the band turns its background on and off.
    t.detail.beforePrint = [](ReportBand& b) {
        ReportElement& f = b.element("FUNDO");
        f.visible = !f.visible;
    };
    return t;
}

ReportTemplate modeloCONTA_CONTABIL() {
    ReportTemplate t = base("CONTAS CONTÁBEIS", false);
    cabecalho(t, "CONTAS CONTÁBEIS", kRetrato, 6);
    rodape(t, "PPXML4", kRetrato);
    // Column table for both header titles and detail cells; a null name leaves the column
    // untitled, as for the two nature columns.
    struct {
        const char* nome;
        const char* campo;
        double x, w;
        bool valor;
    } const colunas[] = {{"ENTIDADE", "ENTIDADE", 0, 15, false},         {"Conta", "CONTA", 17, 27, false},
                         {nullptr, "NATINICIAL", 45, 4, false},          {"SALDO INICIAL", "SALDOINICIAL", 49, 28, true},
                         {"DÉBITO", "DEBIT", 79, 28, true},              {"CRÉDITO", "CREDI", 109, 28, true},
                         {"SALDO FINAL", "SALDOATUAL", 139, 28, true},   {nullptr, "NATFINAL", 168, 4, false}};
    t.detail.height = 4;
    for (const auto& c : colunas) {
        // Titles go into the page header at y 21.5, inside the 6 mm cabecalho added, so they
        // repeat on every page.
        if (c.nome)
            t.pageHeader.elements.push_back(texto(std::string("TIT_") + c.campo, c.nome, {c.x, 21.5, c.w, 4}, fonte(7, true),
                                                  c.valor ? HAlign::Right : HAlign::Left));
        // Amount columns get the right-aligned value format; the others are plain fields.
        t.detail.elements.push_back(c.valor ? valor(c.campo, c.campo, {c.x, 0, c.w, 4})
                                            : campo(c.campo, c.campo, {c.x, 0, c.w, 4}));
    }
    // Grouped as the rows are ordered, with nothing of the groups printed.
    t.groups = {grupo("CONTA"), grupo("CAMPOS")};
    return t;
}

ReportTemplate modeloPLANEJAMENTO() {
    ReportTemplate t = base("PLANEJAMENTO", true);
    cabecalho(t, "PLANEJAMENTO", kPaisagem, 6);
    // PPTIPO starts empty and is filled by definePPTIPO; it sits in the extra 6 mm under the
    // title.
    t.pageHeader.elements.push_back(texto("PPTIPO", "", {0, 20.5, kPaisagem, 5}, fonte(10, true), HAlign::Center));
    rodape(t, "PPXML5", kPaisagem);
    BandGroup tag = grupo("TAG");
    // 11 mm holds the TAG line at 1.5–6.5 and the field names starting at 6.5, which may grow.
    tag.header.height = 11;
    tag.header.elements = {campo("TAG", "TAG", {0, 1.5, kPaisagem, 5}, fonte(10, true)),
                           crescente(campo("CAMPOS", "CAMPOS", {0, 6.5, kPaisagem, 4}, fonte(7, true, true)))};
    t.groups = {tag, grupo("CAMPOS")};
    t.detail.height = 4;
    // A copy of the shading element is changed before it is put in the band.
    ReportElement f = fundo("FUNDO", kPaisagem);
    // Every other row shaded: the background turns itself on and off.
    f.onPrint = [](ReportElement& e) { e.visible = !e.visible; };
    t.detail.elements = {f, crescente(campo("CORRENTE", "CORRENTE", {0, 0, kPaisagem, 4}))};
    return t;
}

// Members are initialised in their declaration order, whatever order this list gives.
TRelatoriosXml::TRelatoriosXml()
    : RELATORIO_TAG(modeloRELATORIO_TAG()),
      RELATORIO_CONTA(modeloRELATORIO_CONTA()),
      CADASTROS(modeloCADASTROS()),
      CONTA_CONTABIL(modeloCONTA_CONTABIL()),
      PLANEJAMENTO(modeloPLANEJAMENTO()) {}

// Every call rebinds all five reports; the client data goes under kCliente, the name the header
// fields carry.
void TRelatoriosXml::liga(plat::ClientDataSet* Qrb, plat::ClientDataSet* QrCliente) {
    for (plat::BandedReport* r : {&RELATORIO_TAG, &RELATORIO_CONTA, &CADASTROS, &CONTA_CONTABIL, &PLANEJAMENTO}) {
        r->setDataSet(Qrb);
        r->setDataSource(kCliente, QrCliente);
    }
}

// Each report's footer text has its own name, so the one path is written under five names.
void TRelatoriosXml::defineCaminho(const std::string& caminho) {
    RELATORIO_TAG.setText("PPXML1", caminho);
    RELATORIO_CONTA.setText("PPXML2", caminho);
    CADASTROS.setText("PPXML3", caminho);
    CONTA_CONTABIL.setText("PPXML4", caminho);
    PLANEJAMENTO.setText("PPXML5", caminho);
}

void TRelatoriosXml::definePPTIPO(const std::string& tipo) { PLANEJAMENTO.setText("PPTIPO", tipo); }

// Reads back the type line as the planning report now holds it.
std::string TRelatoriosXml::PPTIPO() const { return PLANEJAMENTO.text("PPTIPO"); }
