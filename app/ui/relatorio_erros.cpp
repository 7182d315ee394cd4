/*
 * Builds the printed error log. monta fills this object's own one-column dataset with the given
 * lines, opens the data module's client query, and returns a banded report bound to both. The page
 * header takes the entity's name, CGC and address from the client source. The detail band prints
 * one record per line in the family chosen at construction. Every position is in millimetres
 * inside the A4 width less both margins.
 */
#include "app/ui/relatorio_erros.h"

#include "app/dm.h"

namespace {

constexpr double kMargem = 6.35;
// The A4 width of 210 mm less a margin on each side: 210 − 12.7 = 197.3 mm.
constexpr double kLargura = 210 - 2 * kMargem;
constexpr const char* kCliente = "cliente";

plat::ReportFont fonte(const std::string& familia, double pt, bool negrito = false) {
    plat::ReportFont f;
    f.family = familia;
    f.pointSize = pt;
    f.bold = negrito;
    return f;
}

plat::ReportElement campoCliente(const char* campo, QRectF r, plat::ReportFont f) {
    plat::ReportElement e;
    e.kind = plat::ElementKind::Field;
    e.name = campo;
    e.field = campo;
    e.source = kCliente;
    e.rect = r;
    e.font = f;
    return e;
}

plat::ReportElement regua(const char* nome, double y) {
    plat::ReportElement e;
    e.kind = plat::ElementKind::Line;
    e.name = nome;
    e.rect = {0, y, kLargura, 0};
    return e;
}

}  // namespace

TRelatorioErros::TRelatorioErros(std::string fonteLinha) : fonteLinha_(std::move(fonteLinha)) {
    // Only the field definition is added here; the dataset itself is created on each monta.
    cds_.fieldDefs().push_back({"LINHA", plat::FieldType::VarChar, 0});
}

plat::BandedReport TRelatorioErros::monta(const std::vector<std::string>& linhas) {
    // Closing and recreating drops the previous call's rows, so each report holds only the lines
    // passed to it.
    cds_.close();
    cds_.createDataSet();
    for (const std::string& linha : linhas) {
        cds_.append();
        cds_.fieldByName("LINHA") = plat::Value(linha);
        cds_.post();
    }
    // Back to the first record, so the report starts from the top of the lines.
    cds_.first();
    TDM::abre(DM->QrCliente);

    plat::ReportTemplate t;
    t.title = "RELATÓRIOS DE ERROS BÁSICOS PARA GERAÇÃO DOS ARQUIVOS REZERE";
    t.marginMm = kMargem;
    t.pageHeader.name = "cabecalho";
    t.pageHeader.height = 25;
    plat::ReportElement titulo;
    titulo.name = "TITULO";
    titulo.text = t.title;
    // Below the three client lines, which stack at 0–7, 7–12 and 12–17 mm; the rule at 24 closes
    // the 25 mm header.
    titulo.rect = {0, 18, kLargura, 5};
    titulo.font = fonte("Arial", 10, true);
    titulo.align = plat::HAlign::Center;
    t.pageHeader.elements = {campoCliente("CLNT1", {0, 0, kLargura, 7}, fonte("Arial", 14)),
                             campoCliente("CGC", {0, 7, kLargura, 5}, fonte("Arial", 10)),
                             campoCliente("ENDERE", {0, 12, kLargura, 5}, fonte("Arial", 10)), titulo,
                             regua("REGUA_CABECALHO", 24)};
    t.detail.name = "detalhe";
    t.detail.height = 3.5;
    plat::ReportElement linha;
    linha.kind = plat::ElementKind::Field;
    linha.name = "LINHA";
    linha.field = "LINHA";
    linha.rect = {0, 0, kLargura, 3.5};
    linha.font = fonte(fonteLinha_, 8);
    linha.stretch = true;
    t.detail.elements = {linha};
    t.pageFooter.name = "rodape";
    t.pageFooter.height = 2;
    t.pageFooter.elements = {regua("REGUA_RODAPE", 0.5)};

    plat::BandedReport r(std::move(t));
    r.setDataSet(&cds_);
    // The name must be kCliente, the source every header field was given.
    r.setDataSource(kCliente, &DM->QrCliente);
    return r;
}
