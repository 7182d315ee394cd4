/*
 * Lists nine register blocks, each naming its ADP_CAD_ table, wait caption, attribute rules and
 * element rules, and each taking ENTIDADE_REZERE from the file's Descritor. The same element maps
 * to different columns by parent: GEN:NUMERO under NUMEROEMPENHO becomes the commitment history's
 * NUMERO, as an integer when all digits, and under NUMEROCONTRATO its NUMEROCONTRATO. Only the
 * bank-domicile and the two amendment blocks apply element rules to non-text elements too. The
 * amendment blocks share kAditivo, and three blocks also open on an exact-cased element such as
 * InscricaoGenerica. Application codes write FIXO with FUNDEB 'N', or 'S' for the FUNDEB variant.
 */
#include "loading/regras.h"

namespace {
using P = TPaiRegra;
using C = TConversao;
using A = TQuandoAtributo;

// Both kinds of amendment land in columns of the same names: the contract's
// number goes to NUMEROCONVENIO too.
const std::vector<TRegraCarga> kAditivo = {
    {"NUMEROTERMO", P::Qualquer, nullptr, "NUMEROTERMO"},
    {"ANOEMISSAO", P::Qualquer, nullptr, "ANOEMISSAO"},
    {"GEN:NUMERO", P::Qualquer, nullptr, "NUMEROCONVENIO"},
    {"GEN:ANO", P::Qualquer, nullptr, "ANOCONVENIO"},
    {"DESCRICAOALTERACAO", P::Qualquer, nullptr, "DESCRICAOALTERACAO", C::Corte255},
    {"DATAASSINATURA", P::Qualquer, nullptr, "DATAASSINATURA"},
    {"OPERACAOCADASTRO", P::Qualquer, nullptr, "OPERACAO"},
};

// Supplier, generic-registration and contract blocks share the identification parents.
const std::vector<TBlocoCarga> kCadastros = {
    {"CODIGOAPLICACAO", nullptr, "ADP_CAD_APLICACAO", "Código de Aplicação...", true, true, {},
     {
         {"CODIGOAPLICACAOFIXO", P::Qualquer, nullptr, "FIXO", C::Texto, "FUNDEB", "N"},
         {"CODIGOAPLICACAOVARIAVEL", P::Qualquer, nullptr, "VARIAVEL"},
         {"CODIGOAPLICACAOFIXOFUNDEB", P::Qualquer, nullptr, "FIXO", C::Texto, "FUNDEB", "S"},
         {"CODIGOAPLICACAOVARIAVELFUNDEB", P::Qualquer, nullptr, "VARIAVEL"},
         {"NOMECODIGOAPLICACAO", P::Qualquer, nullptr, "NOME"},
         {"OPERACAOCADASTRO", P::Qualquer, nullptr, "OPERACAO"},
     }},
    {"DOMICILIOBANCARIO", nullptr, "ADP_CAD_BANCARIO", "Domicilio Bancario...", false, true, {},
     {
         {"CODIGOBANCO", P::Qualquer, nullptr, "CODIGOBANCO"},
         {"CODIGOAGENCIA", P::Qualquer, nullptr, "CODIGOAGENCIA"},
         {"DVCODIGOAGENCIA", P::Qualquer, nullptr, "DVCODIGOAGENCIA"},
         {"NOMEAGENCIA", P::Qualquer, nullptr, "NOMEAGENCIA"},
         {"CONTACORRENTE", P::Qualquer, nullptr, "CONTACORRENTE"},
         {"DVCONTACORRENTE", P::Qualquer, nullptr, "DVCONTACORRENTE"},
         {"TIPOCONTACORRENTE", P::Qualquer, nullptr, "TIPOCONTACORRENTE"},
         {"NOMECONTACORRENTE", P::Qualquer, nullptr, "NOMECONTACORRENTE"},
         {"CODIGOFONTERECURSOS", P::Qualquer, nullptr, "CODFONTEREC"},
         {"CODIGOAPLICACAO", P::Qualquer, nullptr, "CODIGOAPLICACAO"},
         {"OPERACAOCADASTRO", P::Qualquer, nullptr, "OPERACAO"},
     }},
    {"CREDORFORNECEDORDEVEDOR", "Identificacao", "ADP_CAD_FORNECEDOR", "Credor/Fornecedor...", true, true,
     {{A::Sempre, nullptr, "TIPO"}},
     {
         {"GEN:NUMERO", P::Identificacoes, nullptr, "NUMERO"},
         {"NOME", P::Qualquer, nullptr, "NOME"},
         {"GEN:LOGRADOURO", P::Qualquer, nullptr, "LOGRADOURO"},
         {"GEN:BAIRRO", P::Qualquer, nullptr, "BAIRRO"},
         {"GEN:CIDADE", P::Qualquer, nullptr, "CIDADE"},
         {"GEN:UF", P::Qualquer, nullptr, "UF"},
         {"GEN:CEP", P::Qualquer, nullptr, "CEP"},
         {"FORNECIMENTO", P::Qualquer, nullptr, "FORNECIMENTO"},
         {"OPERACAOCADASTRO", P::Qualquer, nullptr, "OPERACAO"},
     }},
    {"INSCRICAOGENERICA", "InscricaoGenerica", "ADP_CAD_GENERICA", "Inscrição Genérica...", true, true,
     {{A::Sempre, nullptr, "TIPO"}},
     {
         {"GEN:NUMERO", P::Qualquer, nullptr, "NUMERO"},
         {"NOME", P::Qualquer, nullptr, "NOME"},
         {"OPERACAOCADASTRO", P::Qualquer, nullptr, "OPERACAO"},
     }},
    {"HISTORICOEMPENHO", nullptr, "ADP_CAD_HISTORICO", "Histórico do Empenho...", true, true, {},
     {
         {"GEN:NUMERO", P::Sob, "NUMEROEMPENHO", "NUMERO", C::InteiroSeDigitos},
         {"GEN:ANO", P::Sob, "NUMEROEMPENHO", "ANO"},
         {"GEN:NUMERO", P::Sob, "NUMEROCONTRATO", "NUMEROCONTRATO"},
         {"GEN:ANO", P::Sob, "NUMEROCONTRATO", "ANOCONTRATO"},
         {"UNIDADEORCAMENTARIA", P::Qualquer, nullptr, "UO"},
         {"UNIDADEEXECUTORA", P::Qualquer, nullptr, "UE"},
         {"HISTORICO", P::Qualquer, nullptr, "HISTORICO"},
         {"OPERACAOCADASTRO", P::Qualquer, nullptr, "OPERACAO"},
     }},
    {"CONTRATOINICIAL", "IdentificacaoContratado", "ADP_CAD_CONTRATOINICIAL", "Contrato Inicial...", true, true,
     {{A::Sempre, nullptr, "TIPODOCUMENTO"}},
     {
         {"GEN:NUMERO", P::Sob, "NUMERO", "NUMEROCONTRATO"},
         {"GEN:ANO", P::Sob, "NUMERO", "ANOCONTRATO"},
         {"GEN:NUMERO", P::Identificacoes, nullptr, "NUMERODOCUMENTO"},
         {"NUMEROPROCESSONOORGAO", P::Qualquer, nullptr, "NUMEROPROCESSOORGAO"},
         {"TIPOCONTRATACAO", P::Qualquer, nullptr, "TIPOCONTRATACAO"},
         {"OBJETO", P::Qualquer, nullptr, "OBJETO"},
         {"DATAASSINATURA", P::Qualquer, nullptr, "DATAASSINATURA"},
         {"DATATERMINO", P::Qualquer, nullptr, "DATATERMINO"},
         {"OPERACAOCADASTRO", P::Qualquer, nullptr, "OPERACAO"},
     }},
    // The end date goes to DATATERMINIO, the name both readers of the table use.
    {"CONVENIOINICIAL", nullptr, "ADP_CAD_CONVENIOINICIAL", "Convênio Inicial...", true, true,
     {{A::PaiExato, "IdentificacaoFavorecido", "TIPODOCUMENTO"}, {A::ElementoExato, "Legislacao", "TIPOLEGISLACAO"}},
     {
         {"GEN:NUMERO", P::Sob, "NUMERO", "NUMEROCONVENIO"},
         {"GEN:ANO", P::Sob, "NUMERO", "ANOCONVENIO"},
         {"GEN:NUMERO", P::NaoSob, "NUMERO", "NUMERODOCUMENTO"},
         {"AUX:NUMERO", P::Qualquer, nullptr, "NUMEROLEGISLACAO"},
         {"TIPOCONVENIO", P::Qualquer, nullptr, "TIPOCONVENIO"},
         {"ORGAOCONCEDENTE", P::Qualquer, nullptr, "ORGAOCONCEDENTE"},
         {"FONTERECURSOS", P::Qualquer, nullptr, "FONTERECURSO"},
         {"CODIGOAPLICACAO", P::Qualquer, nullptr, "CODIGOAPLICACAO"},
         {"NUMEROPROCESSONOORGAO", P::Qualquer, nullptr, "NUMEROPROCESSOORGAO"},
         {"OBJETO", P::Qualquer, nullptr, "OBJETO"},
         {"DATAASSINATURA", P::Qualquer, nullptr, "DATAASSINATURA"},
         {"DATATERMINO", P::Qualquer, nullptr, "DATATERMINIO"},
         {"OPERACAOCADASTRO", P::Qualquer, nullptr, "OPERACAO"},
     }},
    {"TERMOSADITIVOSCONVENIO", nullptr, "ADP_CAD_ADCONVENIO", "Aditivo Convênio...", false, true, {}, kAditivo},
    {"TERMOSADITIVOSCONTRATO", nullptr, "ADP_CAD_ADCONTRATO", "Aditivo Contrato...", false, true, {}, kAditivo},
};

}  // namespace

// Returns the file-scope vector by reference, so every caller reads the same blocks in the listed
// order without a copy. Within a block, rules that share an element name are told apart only by
// their parent condition, like GEN:NUMERO under Sob and NaoSob NUMERO in CONVENIOINICIAL.
const std::vector<TBlocoCarga>& REGRAS_CADASTROS() { return kCadastros; }
