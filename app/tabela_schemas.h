#pragma once
// Where the schema of a document kind lies in the collector. The XML viewer
// and the loader know the same registers, monthly data kinds and initial
// planning documents; each completes that table with rows of its own.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// One row of a table that gives a document kind its schema: the first row
// whose text occurs in the upper-case schema reference wins, so the period
// rows stand before the plain ones whose text they contain.
struct TLinhaSchema {
    const char* texto;     // looked for in the schema reference
    const char* subpasta;  // below "cfg\Parametros\xsd\" of the collector
    const std::string* base;  // the data module's base name (follows ANO_XSD)
};
// The rows both readers know, followed by a reader's own.
std::vector<TLinhaSchema> TABELA_SCHEMAS_COM(std::initializer_list<TLinhaSchema> proprias);
const TLinhaSchema* LINHA_SCHEMA(std::string_view referencia, const std::vector<TLinhaSchema>& tabela);
// pasta + "cfg\Parametros\xsd\" + subfolder + "\" + base name + ".XSD"; with
// "/" in place of "\" when the folder is in local form (ends with "/").
std::string CAMINHO_SCHEMA(const std::string& pasta, const TLinhaSchema& linha);
