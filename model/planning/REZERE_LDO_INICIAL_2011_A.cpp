/*
 * Creates the initial LDO document through the shared planning start with this unit's root tag.
 */
#include "model/planning/REZERE_LDO_INICIAL_2011_A.h"

namespace REZERE_LDO_INICIAL_2011_A {

TXMLLDOInicial_t* NewLDOInicial(TXMLDocument& doc, std::string_view schemaBaseName) {
    return planejamento::NovoDocumento<TXMLLDOInicial_t>(doc, kRootTag, schemaBaseName);
}

}  // namespace REZERE_LDO_INICIAL_2011_A
