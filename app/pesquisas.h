#pragma once
// The work behind the entity and vínculo lookups, without a screen: their
// statements, the vínculo tree built from its dataset, and a chosen code
// located on that dataset, where the caller reads it.

#include <string>
#include <vector>

#include "platform/clientdataset.h"

// The entity lookup's own statement: every entity, in order of NOME.
extern const char* const SQL_LOC_EMPRESA;
// What the monthly and annual windows list: the entities that generate
// files, and the parameter row's own entity.
extern const char* const SQL_LOC_EMPRESA_REZERE;
// The vínculo lookup's statement.
extern const char* const SQL_LOC_VINCULO;

// Opens the entity lookup's dataset on its own statement, unless a caller
// already opened it on one of theirs.
void ABRE_LOC_EMPRESA(plat::ClientDataSet& cdsLocEmpresa);

// A group and code as their columns hold them.
struct TVinculo {
    std::string VINGRUPO;
    std::string VINCODIGO;  // empty for a group
    friend bool operator==(const TVinculo&, const TVinculo&) = default;
};

// A node of the vínculo tree: a group with its codes, or a code.
struct TNoVinculo {
    std::string texto;
    TVinculo vinculo;
    std::vector<TNoVinculo> codigos;
};

// A group node's text: VINGRUPO, three blanks and VINGRUPONOME.
std::string TEXTO_GRUPO(const std::string& vingrupo, const std::string& vingruponome);
// A code node's text: VINGRUPO, a blank, VINCODIGO, three blanks and VINCODIGONOME.
std::string TEXTO_CODIGO(const std::string& vingrupo, const std::string& vincodigo, const std::string& nome);

// CARREGA without the tree view: reopens the dataset on SQL_LOC_VINCULO with
// the single index "INDICE" (VINGRUPO;VINCODIGO) and gives one group node
// per change of the group text, each with a code node per row. A code whose
// group has no row in VINGRUPO comes under a node of its code alone. The
// dataset is left on its last row.
std::vector<TNoVinculo> CARREGA_VINCULOS(plat::ClientDataSet& cdsLocVinculo);

// PEGA of a code: makes the pair the dataset's current row (opening it when
// closed). False, with the current row unchanged, when the pair is missing or
// either part is empty.
bool PEGA_VINCULO(plat::ClientDataSet& cdsLocVinculo, const TVinculo& vinculo);
