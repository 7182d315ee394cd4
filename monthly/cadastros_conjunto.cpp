/*
 * Writes the joint package's loaded register rows into their XML records, one `ESCREVE_*` function
 * per record kind. A `LinhaConjunto` exposes its columns by name, and a column the row lacks reads
 * as an empty string. Simple elements go through `copia`, whose table order is the written order.
 * Nested elements such as numbers with years, identifications, addresses and legislation are set
 * through the record's own accessors. `REMOVE_CODIGO_CONJUNTO` only sets a row's `removida` flag,
 * and none of the writers here read that flag.
 */
#include "monthly/cadastros_conjunto.h"

#include <optional>

#include "app/rotinas.h"

namespace {

using namespace REZERE_CADASTROSCONTABEIS_2010_A;

// The empty string `operator[]` returns for an absent column; it has static lifetime, so the
// returned reference stays valid.
const std::string kVazio;

// True for an empty string and for one made only of spaces and tabs; any other character, a
// newline included, counts as content.
bool emBranco(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

// Reads a stored code as a number: only spaces are trimmed, only plain digits pass, and at most 15
// of them. So "  042 " gives 42, while "-3", "4.0", a tab or a blank text give nothing.
std::optional<long long> comoNumero(const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return std::nullopt;
    // A non-space character exists here, so the last non-space position is never before `a` and
    // the length is at least 1.
    const std::string t = s.substr(a, s.find_last_not_of(' ') - a + 1);
    // Fifteen decimal digits stay far below the `long long` limit, so `stoll` cannot overflow.
    if (t.size() > 15 || t.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return std::stoll(t);
}

// Compares as numbers when the stored text is a plain number, so "007" matches 7. Otherwise it
// compares the exact text with the integer's decimal form, so "-7" matches -7 but " -7" does not.
bool mesmoCodigo(const std::string& guardado, int escrito) {
    const std::optional<long long> n = comoNumero(guardado);
    return n ? *n == escrito : guardado == std::to_string(escrito);
}

// A record's simple elements copied in order: the element, its column and
// whether a blank column leaves the element out.
struct Copia {
    const char* elemento;
    const char* coluna;
    bool soPreenchido;
};

// A column the row lacks is written as an empty element unless its entry sets `soPreenchido`.
void copia(xmlbinding::TXMLNode* r, const LinhaConjunto& l, std::initializer_list<Copia> tabela) {
    for (const Copia& c : tabela) {
        const std::string& v = l[c.coluna];
        if (c.soPreenchido && emBranco(v)) continue;
        r->SetChildText(c.elemento, v);
    }
}

// The four identifications of an agreement's or a contract's party.
void identificacao(TXMLIdentificacao_t_gen* id, const std::string& tipo, const std::string& numero) {
    // "01" selects CNPJ, "02" CPF and "03" the special identification. Any other code, a blank one
    // included, selects the generic inscription, and the raw code is always kept as the `Tipo`
    // attribute.
    xmlbinding::TXMLNode* n = tipo == "01"   ? static_cast<xmlbinding::TXMLNode*>(id->Get_CNPJ())
                              : tipo == "02" ? static_cast<xmlbinding::TXMLNode*>(id->Get_CPF())
                              : tipo == "03" ? static_cast<xmlbinding::TXMLNode*>(id->Get_IdentificacaoEspecial())
                                             : static_cast<xmlbinding::TXMLNode*>(id->Get_InscricaoGenerica());
    n->SetAttribute("Tipo", tipo);
    n->SetChildText("gen:Numero", numero);
}

}  // namespace

// Uses `find` rather than the map's own `operator[]`, so reading an absent column never inserts
// it.
const std::string& LinhaConjunto::operator[](const std::string& coluna) const {
    auto it = valores.find(coluna);
    return it == valores.end() ? kVazio : it->second;
}

// Rows already marked are skipped, so calling again with the same code marks the next duplicate:
// one row per call. When nothing matches, no row changes.
void REMOVE_CODIGO_CONJUNTO(std::vector<LinhaConjunto>& linhas, int fixo, int variavel) {
    for (LinhaConjunto& l : linhas) {
        // Both halves must match, each through `mesmoCodigo`.
        if (l.removida || !mesmoCodigo(l["FIXO"], fixo) || !mesmoCodigo(l["VARIAVEL"], variavel)) continue;
        l.removida = true;
        return;
    }
}

// Only an exact "N" selects the plain elements. Any other value, including a blank or absent
// FUNDEB column, writes the FUNDEB variants.
void ESCREVE_CODIGO_APLICACAO(TXMLCodigoAplicacao_t* r, const LinhaConjunto& l) {
    if (l["FUNDEB"] == "N")
        copia(r, l, {{"CodigoAplicacaoFixo", "FIXO", false}, {"CodigoAplicacaoVariavel", "VARIAVEL", false}});
    else
        copia(r, l,
              {{"CodigoAplicacaoFixoFUNDEB", "FIXO", false}, {"CodigoAplicacaoVariavelFUNDEB", "VARIAVEL", false}});
    copia(r, l, {{"NomeCodigoAplicacao", "NOME", false}, {"OperacaoCadastro", "OPERACAO", false}});
}

void ESCREVE_DOMICILIO_BANCARIO(TXMLDomicilioBancario_t* r, const LinhaConjunto& l) {
    // Only the two check digits and the application code are left out when blank; every other
    // element is written even when empty.
    copia(r, l,
          {{"CodigoBanco", "CODIGOBANCO", false},
           {"CodigoAgencia", "CODIGOAGENCIA", false},
           {"DVCodigoAgencia", "DVCODIGOAGENCIA", true},
           {"NomeAgencia", "NOMEAGENCIA", false},
           {"ContaCorrente", "CONTACORRENTE", false},
           {"DVContaCorrente", "DVCONTACORRENTE", true},
           {"TipoContaCorrente", "TIPOCONTACORRENTE", false},
           {"NomeContaCorrente", "NOMECONTACORRENTE", false},
           {"CodigoFonteRecursos", "CODFONTEREC", false},
           {"CodigoAplicacao", "CODIGOAPLICACAO", true},
           {"OperacaoCadastro", "OPERACAO", false}});
}

void ESCREVE_CREDOR(TXMLCredor_t* r, const LinhaConjunto& l) {
    const std::string& tipo = l["TIPO"];
    auto* id = r->Get_Identificacao();
    // Unlike `identificacao`, no generic inscription is offered here: every code other than "01"
    // and "02" goes to the special identification.
    xmlbinding::TXMLNode* n = tipo == "01"   ? static_cast<xmlbinding::TXMLNode*>(id->Get_CNPJ())
                              : tipo == "02" ? static_cast<xmlbinding::TXMLNode*>(id->Get_CPF())
                                             : static_cast<xmlbinding::TXMLNode*>(id->Get_IdentificacaoEspecial());
    n->SetAttribute("Tipo", tipo);
    n->SetChildText("gen:Numero", l["NUMERO"]);
    r->Set_Nome(l["NOME"]);
    static const std::pair<const char*, const char*> kEndereco[] = {{"gen:Logradouro", "LOGRADOURO"},
                                                                    {"gen:Bairro", "BAIRRO"},
                                                                    {"gen:Cidade", "CIDADE"},
                                                                    {"gen:UF", "UF"},
                                                                    {"gen:CEP", "CEP"}};
    // Each address part is written only when filled, so an all-blank address sets no child text.
    for (const auto& [elemento, coluna] : kEndereco)
        if (!emBranco(l[coluna])) r->Get_Endereco()->SetChildText(elemento, l[coluna]);
    // Fornecimento is optional; the operation is always written.
    copia(r, l, {{"Fornecimento", "FORNECIMENTO", true}, {"OperacaoCadastro", "OPERACAO", false}});
}

void ESCREVE_INSCRICAO_GENERICA(TXMLInscricaoGenerica_t* r, const LinhaConjunto& l) {
    // Type and number are set even when blank.
    r->Get_InscricaoGenerica()->Set_Tipo(l["TIPO"]);
    r->Get_InscricaoGenerica()->Set_Numero(l["NUMERO"]);
    copia(r, l, {{"Nome", "NOME", false}, {"OperacaoCadastro", "OPERACAO", false}});
}

void ESCREVE_HISTORICO(TXMLHistoricoEmpenho_t* r, const LinhaConjunto& l) {
    r->Get_NumeroEmpenho()->Set_Numero(l["NUMERO"]);
    r->Get_NumeroEmpenho()->Set_Ano(l["ANO"]);
    copia(r, l, {{"UnidadeOrcamentaria", "UO", false}, {"UnidadeExecutora", "UE", false}});
    // Contract number and year are tested apart, so a number with a blank year writes only the
    // number.
    if (!emBranco(l["NUMEROCONTRATO"])) r->Get_NumeroContrato()->Set_Numero(l["NUMEROCONTRATO"]);
    if (!emBranco(l["ANOCONTRATO"])) r->Get_NumeroContrato()->Set_Ano(l["ANOCONTRATO"]);
    copia(r, l, {{"Historico", "HISTORICO", false}, {"OperacaoCadastro", "OPERACAO", false}});
}

void ESCREVE_CONVENIO(TXMLConvenioInicial_t* r, const LinhaConjunto& l) {
    r->Get_Numero()->Set_Numero(l["NUMEROCONVENIO"]);
    r->Get_Numero()->Set_Ano(l["ANOCONVENIO"]);
    copia(r, l,
          {{"TipoConvenio", "TIPOCONVENIO", false},
           {"OrgaoConcedente", "ORGAOCONCEDENTE", false},
           {"FonteRecursos", "FONTERECURSO", false},
           {"CodigoAplicacao", "CODIGOAPLICACAO", false}});
    identificacao(r->Get_IdentificacaoFavorecido(), l["TIPODOCUMENTO"], l["NUMERODOCUMENTO"]);
    // The legislation type goes in an attribute, its number in a child element.
    r->Get_Legislacao()->SetAttribute("Tipo", l["TIPOLEGISLACAO"]);
    r->Get_Legislacao()->Set_Numero(l["NUMEROLEGISLACAO"]);
    copia(r, l,
          {{"NumeroProcessoNoOrgao", "NUMEROPROCESSOORGAO", false},
           {"DataAssinatura", "DATAASSINATURA", false},
           {"DataTermino", "DATATERMINIO", false},
           {"Objeto", "OBJETO", false},
           {"OperacaoCadastro", "OPERACAO", false}});
}

void ESCREVE_CONTRATO(TXMLContratoInicial_t* r, const LinhaConjunto& l) {
    r->Get_Numero()->Set_Numero(l["NUMEROCONTRATO"]);
    r->Get_Numero()->Set_Ano(l["ANOCONTRATO"]);
    copia(r, l, {{"TipoContratacao", "TIPOCONTRATACAO", false}});
    identificacao(r->Get_IdentificacaoContratado(), l["TIPODOCUMENTO"], l["NUMERODOCUMENTO"]);
    // The order here differs from `ESCREVE_CONVENIO` (Objeto before the dates), and the table's
    // order is the written order.
    copia(r, l,
          {{"NumeroProcessoNoOrgao", "NUMEROPROCESSOORGAO", false},
           {"Objeto", "OBJETO", false},
           {"DataAssinatura", "DATAASSINATURA", false},
           {"DataTermino", "DATATERMINO", false},
           {"OperacaoCadastro", "OPERACAO", false}});
}

void ESCREVE_ADITIVO_CONVENIO(TXMLTermosAditivosConvenio_t* r, const LinhaConjunto& l) {
    copia(r, l, {{"NumeroTermo", "NUMEROTERMO", false}, {"AnoEmissao", "ANOEMISSAO", false}});
    // The agreement number is passed through `SO_NUMEROS`, while the contract amendment below
    // copies its column unchanged.
    r->Get_NumeroConvenio()->Set_Numero(SO_NUMEROS(l["NUMEROCONVENIO"]));
    r->Get_NumeroConvenio()->Set_Ano(l["ANOCONVENIO"]);
    copia(r, l,
          {{"DescricaoAlteracao", "DESCRICAOALTERACAO", false},
           {"DataAssinatura", "DATAASSINATURA", false},
           {"OperacaoCadastro", "OPERACAO", false}});
}

void ESCREVE_ADITIVO_CONTRATO(TXMLTermosAditivosContrato_t* r, const LinhaConjunto& l) {
    copia(r, l, {{"NumeroTermo", "NUMEROTERMO", false}, {"AnoEmissao", "ANOEMISSAO", false}});
    // The loader keeps the amended contract's number and year in these columns.
    r->Get_NumeroContrato()->Set_Numero(l["NUMEROCONVENIO"]);
    // The year comes from the same column pair as the number.
    r->Get_NumeroContrato()->Set_Ano(l["ANOCONVENIO"]);
    copia(r, l,
          {{"DescricaoAlteracao", "DESCRICAOALTERACAO", false},
           {"DataAssinatura", "DATAASSINATURA", false},
           {"OperacaoCadastro", "OPERACAO", false}});
}
