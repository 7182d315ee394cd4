#pragma once
// "Imprimir Erros" of the generation windows: the error log, one row a line,
// under the entity's header (CADCLI's CLNT1, CGC and ENDERE) on A4.

#include <string>
#include <vector>

#include "platform/clientdataset.h"
#include "platform/ui/bandedreport.h"

class TRelatorioErros {
public:
    // `fonteLinha`: the family the lines are printed in.
    explicit TRelatorioErros(std::string fonteLinha);
    // The report of `linhas`; it reads this object's rows and the data
    // module's QrCliente, so both must outlive it.
    plat::BandedReport monta(const std::vector<std::string>& linhas);

private:
    std::string fonteLinha_;
    plat::ClientDataSet cds_{"relatorio_erros"};
};
