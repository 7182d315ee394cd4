/*
 * Builds a reader's schema table from the shared rows and its own rows. It picks a row by finding
 * the row's text inside the upper-cased schema reference. It then assembles the schema file path
 * from a collector folder and that row.
 */
#include "app/tabela_schemas.h"

#include "app/dm.h"
#include "app/rotinas.h"

namespace {

const TLinhaSchema kComuns[] = {
    {"CADASTROSCONTABEIS", "cadcontabeis", &XSD_CADASTROSCONTABEIS},
    {"CONTASCORRENTES_13", "dadoscontabeis", &XSD_CONTASCORRENTES_13},
    {"CONTASCORRENTES_14", "dadoscontabeis", &XSD_CONTASCORRENTES_14},
    {"CONTASCORRENTES", "dadoscontabeis", &XSD_CONTASCORRENTES},
    {"CONTASCONTABEIS_13", "dadoscontabeis", &XSD_CONTASCONTABEIS_13},
    {"CONTASCONTABEIS_14", "dadoscontabeis", &XSD_CONTASCONTABEIS_14},
    {"CONTASCONTABEIS", "dadoscontabeis", &XSD_CONTASCONTABEIS},
    {"LOA_INICIAL", "pecasplanejamento", &XSD_LOA_INICIAL},
    {"LDO_INICIAL", "pecasplanejamento", &XSD_LDO_INICIAL},
    {"PPA_INICIAL", "pecasplanejamento", &XSD_PPA_INICIAL},
};

}  // namespace

std::vector<TLinhaSchema> TABELA_SCHEMAS_COM(std::initializer_list<TLinhaSchema> proprias) {
    // The shared rows go first, so they are tried before any row a reader adds.
    std::vector<TLinhaSchema> tabela(std::begin(kComuns), std::end(kComuns));
    tabela.insert(tabela.end(), proprias.begin(), proprias.end());
    return tabela;
}

const TLinhaSchema* LINHA_SCHEMA(std::string_view referencia, const std::vector<TLinhaSchema>& tabela) {
    const std::string maiuscula = MAIUSCULAS(referencia);
    for (const TLinhaSchema& l : tabela)
        if (maiuscula.find(l.texto) != std::string::npos) return &l;
    return nullptr;
}

std::string CAMINHO_SCHEMA(const std::string& pasta, const TLinhaSchema& linha) {
    // A folder in local form (as the dialog stores it) keeps its separator.
    const std::string sep = !pasta.empty() && pasta.back() == '/' ? "/" : "\\";
    // The base name is read through its pointer at each call, so it reflects the data module's
    // current value.
    return pasta + "cfg" + sep + "Parametros" + sep + "xsd" + sep + linha.subpasta + sep + *linha.base + ".XSD";
}
