/*
 * Starts a monthly bank-reconciliation document through the shared NewRezereDocument builder,
 * passing the root tag, the namespace prefixes and the schema folder.
 */
#include "model/monthly/REZERE_CONCILIACOESBANCARIASMENSAIS_2013_A.h"

namespace REZERE_CONCILIACOESBANCARIASMENSAIS_2013_A {

TXMLConciliacoesBancarias_t* NewConciliacoesBancarias(TXMLDocument& doc, std::string_view schemaBaseName) {
    using namespace xmlbinding;
    // One URI feeds the default namespace, the cb prefix and the document namespace argument, so
    // they cannot drift apart.
    const std::string conciliacoes = NamespaceURI(paths::Conciliacoes);
    return NewRezereDocument<TXMLConciliacoesBancarias_t>(
        doc, kRootTag,
        {{"", conciliacoes + " "}, {"cb", conciliacoes}, {"gen", NamespaceURI(paths::Generico)}, {"xs", std::string(kXsNamespace)}},
        conciliacoes, "conciliacoes", schemaBaseName);
}

}  // namespace REZERE_CONCILIACOESBANCARIASMENSAIS_2013_A
