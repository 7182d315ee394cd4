/*
 * Shows the XML viewer's reports on screen. One TRelatoriosXml is built on first use and shared by
 * every printer, so the captions set through defineCaminho and definePPTIPO stay on its templates
 * between reports. imprime uses RELATORIO_XML to turn the enum into one of those templates and
 * binds it to the data module's Qrb and QrCliente. It keeps QrCliente open while the report is
 * shown, then passes the template to the installed Mostra function, or to the preview when none is
 * set.
 */
#include "app/ui/visualiza_dados.h"

#include <memory>

#include "app/dm.h"
#include "platform/quietly.h"

namespace {

// A function-local static, so a function set through DEFINE_MOSTRA applies to every
// TImpressoraXmlTela until it is replaced. It starts empty, which selects the preview.
TImpressoraXmlTela::Mostra& mostra() {
    static TImpressoraXmlTela::Mostra m;
    return m;
}

}  // namespace

TRelatoriosXml& RELATORIOS_XML() {
    // The path labels keep their captions from one report to the next.
    static const std::unique_ptr<TRelatoriosXml> relatorios = std::make_unique<TRelatoriosXml>();
    return *relatorios;
}

plat::BandedReport* RELATORIO_XML(TRelatoriosXml& r, TRelatorioXml qual) {
    switch (qual) {
        case TRelatorioXml::RELATORIO_CONTA: return &r.RELATORIO_CONTA;
        case TRelatorioXml::RELATORIO_TAG: return &r.RELATORIO_TAG;
        case TRelatorioXml::CADASTROS: return &r.CADASTROS;
        case TRelatorioXml::CONTA_CONTABIL: return &r.CONTA_CONTABIL;
        case TRelatorioXml::PLANEJAMENTO: return &r.PLANEJAMENTO;
        case TRelatorioXml::Nenhum: break;
    }
    // Nenhum, and any value outside the listed cases, gives null, which imprime takes as nothing
    // to print.
    return nullptr;
}

void TImpressoraXmlTela::DEFINE_MOSTRA(Mostra m) { mostra() = std::move(m); }

void TImpressoraXmlTela::defineCaminho(const std::string& caminho) { RELATORIOS_XML().defineCaminho(caminho); }

void TImpressoraXmlTela::definePPTIPO(const std::string& tipo) { RELATORIOS_XML().definePPTIPO(tipo); }

void TImpressoraXmlTela::imprime(TRelatorioXml relatorio) {
    TRelatoriosXml& r = RELATORIOS_XML();
    plat::BandedReport* modelo = RELATORIO_XML(r, relatorio);
    if (!modelo) return;
    // The templates are bound before CADCLI is opened, so the binding holds whichever way the
    // parameter row is opened.
    r.liga(&dm_.Qrb, &dm_.QrCliente);
    struct Cliente {
        plat::ClientDataSet& ds;
        bool abriu = !ds.active();
        ~Cliente() {
            if (abriu) plat::quietly([&] { ds.close(); });
        }
    } cliente{dm_.QrCliente};
    if (cliente.abriu) TDM::abre(dm_.QrCliente);
    if (mostra())
        mostra()(*modelo, dono_.data());
    else
        modelo->preview(dono_.data());
}
