#include "model/monthly/UContasContabeis.h"

namespace UContasContabeis {

TXMLBalanceteContabilGeral_t* NewBalanceteContabilGeral(TXMLDocument& doc, std::string_view schemaBaseName) {
    using namespace xmlbinding;
    TXMLBalanceteContabilGeral_t* root = NewDocument<TXMLBalanceteContabilGeral_t>(doc, kRootTag);
    const std::string dados = NamespaceURI(paths::DadosContabeis);
    root->DeclareNamespace("", dados);
    root->DeclareNamespace("aux", NamespaceURI(paths::Auxiliar));
    // Declared for the collector, used by no element; the trial balance has
    // always named it by this path, unlike the conta-corrente document.
    root->DeclareNamespace("cadc", NamespaceURI("/rezere/xml/cadcontabeis"));
    root->DeclareNamespace("gen", NamespaceURI(paths::Generico));
    root->SetAttributeNS("xsi:schemaLocation", kXsiNamespace,
                         dados + " ../dadoscontabeis/" + std::string(schemaBaseName) + ".XSD");
    return root;
}

}  // namespace UContasContabeis
