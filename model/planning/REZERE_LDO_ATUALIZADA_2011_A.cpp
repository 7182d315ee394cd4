/*
 * Creates the updated LDO document through the shared planning start, with this unit's root tag
 * and schema name.
 */
#include "model/planning/REZERE_LDO_ATUALIZADA_2011_A.h"

namespace REZERE_LDO_ATUALIZADA_2011_A {

TXMLLDOAtualizada_t* NewLDOAtualizada(TXMLDocument& doc, std::string_view schemaBaseName) {
    return planejamento::NovoDocumento<TXMLLDOAtualizada_t>(doc, kRootTag, schemaBaseName);
}

}  // namespace REZERE_LDO_ATUALIZADA_2011_A
