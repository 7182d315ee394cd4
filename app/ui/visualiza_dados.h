#pragma once
// The printer of "Visualizar dados" on the screen: the five templates of the
// XML data report, kept for the whole run over the data module's Qrb and its
// parameter row CADCLI, each shown in the print preview.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>

#include "app/relatorio_xml.h"
#include "app/ui/relatorios_xml.h"

class TDM;

// The program's templates, bound to the data module of the moment.
TRelatoriosXml& RELATORIOS_XML();
// The template that prints a report (null for Nenhum).
plat::BandedReport* RELATORIO_XML(TRelatoriosXml& relatorios, TRelatorioXml qual);

class TImpressoraXmlTela : public TImpressoraRelatorioXml {
public:
    TImpressoraXmlTela(TDM& dm, QWidget* dono) : dm_(dm), dono_(dono) {}

    void defineCaminho(const std::string& caminho) override;
    void definePPTIPO(const std::string& tipo) override;
    // Opens CADCLI for the page header when it is closed (and closes it
    // again), then shows the report.
    void imprime(TRelatorioXml relatorio) override;

    // How a report is shown: the preview, maximized at 100 %, unless a test
    // lays it out instead. An empty function puts the preview back.
    using Mostra = std::function<void(const plat::BandedReport&, QWidget* dono)>;
    static void DEFINE_MOSTRA(Mostra mostra);

private:
    TDM& dm_;
    QPointer<QWidget> dono_;
};
