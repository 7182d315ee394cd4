#pragma once
// The five reports of the XML viewer's "Visualizar dados", over the rows of
// the report dataset Qrb (TAG, CAMPOS, MES, CONTA, ENTIDADE, CORRENTE,
// NATINICIAL, SALDOINICIAL, CREDI, DEBIT, SALDOATUAL, NATFINAL), ordered and
// filtered by the caller, with the entity's parameter row CADCLI (CLNT1, CGC,
// ENDERE) in every page header. They live as long as their owner, so the
// path labels and PPTIPO keep their captions from one report to the next.

#include <string>

#include "platform/clientdataset.h"
#include "platform/ui/bandedreport.h"

class TRelatoriosXml {
public:
    TRelatoriosXml();

    plat::BandedReport RELATORIO_TAG, RELATORIO_CONTA, CADASTROS, CONTA_CONTABIL, PLANEJAMENTO;

    // The report rows and the parameter row. A closed Qrb prints a blank
    // report; a closed parameter row prints a header without the entity.
    void liga(plat::ClientDataSet* Qrb, plat::ClientDataSet* QrCliente);
    // Captions of the file-path labels PPXML1 to PPXML5 (one per report).
    void defineCaminho(const std::string& caminho);
    // Caption of PPTIPO, under PLANEJAMENTO's title.
    void definePPTIPO(const std::string& tipo);
    std::string PPTIPO() const;
};

// The templates on their own, for callers that keep their own copies.
plat::ReportTemplate modeloRELATORIO_CONTA();
plat::ReportTemplate modeloRELATORIO_TAG();
plat::ReportTemplate modeloCADASTROS();
plat::ReportTemplate modeloCONTA_CONTABIL();
plat::ReportTemplate modeloPLANEJAMENTO();
