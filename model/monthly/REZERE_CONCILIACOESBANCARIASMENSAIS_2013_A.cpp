#include "model/monthly/REZERE_CONCILIACOESBANCARIASMENSAIS_2013_A.h"

namespace REZERE_CONCILIACOESBANCARIASMENSAIS_2013_A {

TXMLConciliacoesBancarias_t* NewConciliacoesBancarias(TXMLDocument& doc, std::string_view schemaBaseName) {
    using namespace xmlbinding;
    TXMLConciliacoesBancarias_t* root = NewDocument<TXMLConciliacoesBancarias_t>(doc, kRootTag);
    const std::string conciliacoes = NamespaceURI(paths::Conciliacoes);
    root->DeclareNamespace("", conciliacoes + " ");
    root->DeclareNamespace("cb", conciliacoes);
    root->DeclareNamespace("gen", NamespaceURI(paths::Generico));
    root->DeclareNamespace("xs", kXsNamespace);
    root->SetAttributeNS("xsi:schemaLocation", kXsiNamespace,
                         conciliacoes + " ../conciliacoes/" + std::string(schemaBaseName) + ".XSD");
    return root;
}

}  // namespace REZERE_CONCILIACOESBANCARIASMENSAIS_2013_A
