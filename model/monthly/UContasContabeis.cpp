#include "model/monthly/UContasContabeis.h"

namespace UContasContabeis {

TXMLBalanceteContabilGeral_t* NewBalanceteContabilGeral(TXMLDocument& doc, std::string_view schemaBaseName) {
    using namespace xmlbinding;
    const std::string dados = NamespaceURI(paths::DadosContabeis);
    // "cadc" is declared for the collector and used by no element; the trial
    // balance has always named it by this path, unlike the conta-corrente document.
    return NewRezereDocument<TXMLBalanceteContabilGeral_t>(
        doc, kRootTag,
        {{"", dados},
         {"aux", NamespaceURI(paths::Auxiliar)},
         {"cadc", NamespaceURI("/rezere/xml/cadcontabeis")},
         {"gen", NamespaceURI(paths::Generico)}},
        dados, "dadoscontabeis", schemaBaseName);
}

}  // namespace UContasContabeis
