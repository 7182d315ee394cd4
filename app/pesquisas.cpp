/*
 * Holds the statements for the entity and vínculo lookups and the data work behind them.
 * ABRE_LOC_EMPRESA opens the entity set, keeping any statement a caller set. CARREGA_VINCULOS
 * reopens the vínculo set in group/code order and turns consecutive rows into a two-level tree of
 * group and code nodes. PEGA_VINCULO then moves that same set to a chosen pair so the caller can
 * read its row.
 */
#include "app/pesquisas.h"

const char* const SQL_LOC_EMPRESA = "select EMPRESA, NOME from TABEMPRESA order by NOME";
const char* const SQL_LOC_EMPRESA_REZERE =
    "SELECT * FROM TABEMPRESA WHERE (GERA_REZERE = 'S' OR EMPRESA = (SELECT CADCLI.EMPRESA FROM CADCLI))";
const char* const SQL_LOC_VINCULO =
    "SELECT VINCODIGO.*,VINGRUPO.VINGRUPONOME FROM VINCODIGO LEFT JOIN VINGRUPO ON "
    "VINGRUPO.VINGRUPO=VINCODIGO.VINGRUPO ORDER BY VINCODIGO.VINGRUPO,VINCODIGO.VINCODIGO";

void ABRE_LOC_EMPRESA(plat::ClientDataSet& cdsLocEmpresa) {
    // An already open set is left alone, with its statement and current row.
    if (cdsLocEmpresa.active()) return;
    if (cdsLocEmpresa.commandText.empty()) cdsLocEmpresa.commandText = SQL_LOC_EMPRESA;
    cdsLocEmpresa.open();
}

std::string TEXTO_GRUPO(const std::string& vingrupo, const std::string& vingruponome) {
    return vingrupo + "   " + vingruponome;
}

std::string TEXTO_CODIGO(const std::string& vingrupo, const std::string& vincodigo, const std::string& nome) {
    return vingrupo + " " + vincodigo + "   " + nome;
}

std::vector<TNoVinculo> CARREGA_VINCULOS(plat::ClientDataSet& cds) {
    cds.close();
    cds.commandText = SQL_LOC_VINCULO;
    cds.clearIndexDefs();
    // Sorting by group then code keeps each group's rows together. The grouping below relies on
    // that, because it only compares each row with the previous one.
    cds.addIndex({"INDICE", "VINGRUPO;VINCODIGO", false});
    cds.setIndexName("INDICE");
    cds.open();

    std::vector<TNoVinculo> grupos;
    std::string anterior;
    for (cds.first(); !cds.eof(); cds.next()) {
        const std::string grupo = cds.fieldByName("VINGRUPO").asString();
        const std::string texto = TEXTO_GRUPO(grupo, cds.fieldByName("VINGRUPONOME").asString());
        // A new group node starts whenever the group text differs from the previous row's. For
        // example, rows (01,A), (01,B), (02,A) give two groups, holding two codes and one code.
        if (grupos.empty() || texto != anterior) grupos.push_back({texto, {grupo, ""}, {}});
        const std::string codigo = cds.fieldByName("VINCODIGO").asString();
        grupos.back().codigos.push_back(
            {TEXTO_CODIGO(grupo, codigo, cds.fieldByName("VINCODIGONOME").asString()), {grupo, codigo}, {}});
        anterior = texto;
    }
    return grupos;
}

bool PEGA_VINCULO(plat::ClientDataSet& cds, const TVinculo& v) {
    // An incomplete pair returns false before the set is touched, so its current row stays as it
    // was.
    if (v.VINGRUPO.empty() || v.VINCODIGO.empty()) return false;
    if (!cds.active()) cds.open();
    return cds.locate("VINGRUPO;VINCODIGO", {plat::Value(v.VINGRUPO), plat::Value(v.VINCODIGO)});
}
