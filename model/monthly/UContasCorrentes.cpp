/*
 * Defines the conta-corrente kind table, the schema base-name builder and the factory that opens a
 * new detail document. A writer builds the name with SchemaBaseName and passes it to
 * NewDetalheMovimentoMensal.
 */
#include "model/monthly/UContasCorrentes.h"

namespace UContasCorrentes {

// Entries run in document order, with numero ascending and 13 skipped. An initializer with fewer
// than 34 entries would still compile and leave zeroed Kinds at the end.
const std::array<Kind, 34> kKinds{{
    {1, 1, "DisponibilidadeFinanceira"},
    {2, 1, "DomicilioBancario"},
    {3, 1, "CredorFornecedor"},
    {4, 1, "IdentificadorReceitas"},
    {5, 1, "ReceitaArrecadar"},
    {6, 1, "PrevisaoReceitaOrcamentaria"},
    {7, 1, "DotacaoOrcamentaria"},
    {8, 1, "AlteracaoDotacaoOrcamentaria"},
    {9, 2, "EmissaoEmpenho"},
    {10, 2, "ReforcoEmpenho"},
    {11, 2, "AnulacaoEmpenho"},
    {12, 3, "CronogramaDesembolsoMensal"},
    {14, 3, "VencimentoEmpenho"},
    {15, 3, "InscricaoRPNaoProcessado"},
    {16, 4, "PagamentoEmpenho"},
    {17, 4, "CancelamentoRP"},
    {18, 5, "ArrecadacaoDiaria"},
    {19, 5, "ConcessaoAdiantamentos"},
    {20, 5, "UtilizadoAdiantamentos"},
    {21, 5, "DevolucaoAdiantamentos"},
    {22, 5, "ConcessaoConvenios"},
    {23, 5, "RecebimentoConvenios"},
    {24, 5, "QuitacaoConvenios"},
    {25, 5, "Contratos"},
    {26, 5, "PreEmpenho"},
    {27, 5, "DotacaoUtilizada"},
    {28, 6, "EmpenhoEmitido"},
    {29, 7, "LiquidacaoEmpenho"},
    {30, 7, "OrgaoRecebedor"},
    {31, 7, "TransferenciaPrevidenciaria"},
    {32, 7, "OrgaoConcessor"},
    {33, 7, "CronogramaTransferenciasFinanceiras"},
    {34, 7, "CronogramaTransferenciasPrevidenciarias"},
    {35, 7, "AntecipacaoReceitaOrcamentaria"},
}};

std::string SchemaBaseName(std::string_view anoXsd, int mes) {
    std::string name = "REZERE_CONTASCORRENTES_";
    // Only months 13 and 14 get a suffix. With anoXsd "N", mes 13 gives
    // "REZERE_CONTASCORRENTES_13_N_A" and mes 12 gives "REZERE_CONTASCORRENTES_N_A".
    if (mes == 13 || mes == 14) name += std::to_string(mes) + "_";
    name += anoXsd;
    name += "_A";
    return name;
}

TXMLDetalheMovimentoMensal_t* NewDetalheMovimentoMensal(TXMLDocument& doc, std::string_view schemaBaseName) {
    using namespace xmlbinding;
    const std::string dados = NamespaceURI(paths::DadosContabeis);
    // The cadc prefix takes its path from paths::CadastrosContabeis, and the gen: and aux: tags in
    // the element tables resolve against these root declarations.
    return NewRezereDocument<TXMLDetalheMovimentoMensal_t>(
        doc, kRootTag,
        {{"", dados},
         {"aux", NamespaceURI(paths::Auxiliar)},
         {"cadc", NamespaceURI(paths::CadastrosContabeis)},
         {"gen", NamespaceURI(paths::Generico)}},
        dados, "dadoscontabeis", schemaBaseName);
}

}  // namespace UContasCorrentes
