#pragma once
// A conta-corrente month on a demo installation as the monthly window starts
// it for the client's own entity: its court code from TABEMPRESA, the demo's
// municipality, the checks and the stored tables on, an isolated package.

#include <cstdio>
#include <string>

#include "monthly/UGeracaoMensal.h"
#include "platform/database.h"

namespace cc_teste {

inline void mesDaDemo(TGeracaoMensal& g, plat::Database& db, const std::string& empresa, const std::string& pasta,
                      int mes) {
    TGeracaoMensal::EMPRESA_SELECIONADA = empresa;
    TGeracaoMensal::ENTIDADE_DESCRITOR =
        db.scalar("SELECT CODREZERE FROM TABEMPRESA WHERE EMPRESA = ?", {std::stoll(empresa)}).asString();
    TGeracaoMensal::CODIGO_MUNICIPIO = "3500105";
    TGeracaoMensal::DIRETORIO_XML = pasta + "/";
    TGeracaoMensal::VALIDA_LANCAMENTOS = true;
    g.Mes = mes;
    g.TipoPacote = 0;
    g.gravatabela = true;
}

// The file of month `mes` (1 to 14) of an isolated package of `ano`.
inline std::string arquivoDoMes(const std::string& ano, int mes) {
    char mm[3];
    std::snprintf(mm, sizeof mm, "%02d", mes);
    return "BALANCETE-ISOLADO_" + ano + "_" + mm + "_" + TGeracaoMensal::MESES[mes - 1] + "_CONTAS-CORRENTES_A.XML";
}

}  // namespace cc_teste
