/*
 * Creates the updated LOA document through the shared planning start with this unit's root tag.
 */
#include "model/planning/REZERE_LOA_ATUALIZADA_2011_A.h"

namespace REZERE_LOA_ATUALIZADA_2011_A {

TXMLLOAAtualizada_t* NewLOAAtualizada(TXMLDocument& doc, std::string_view schemaBaseName) {
    return planejamento::NovoDocumento<TXMLLOAAtualizada_t>(doc, kRootTag, schemaBaseName);
}

}  // namespace REZERE_LOA_ATUALIZADA_2011_A
