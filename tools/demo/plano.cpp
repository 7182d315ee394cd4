/*
 * Builds the accounting chart from two tables of nine-digit codes: posting accounts with their
 * titles and attributes, and titles for the summary accounts above them. A code's level comes from
 * fixed prefix lengths; ancestral cuts a code to a level by keeping that prefix and filling the
 * rest with zeros, and nivelDe finds the first level at which a code equals its own cut.
 * montaPlano walks each posting account up its levels, creating every account not seen yet, marks
 * the posting account as analytic and each account above it as synthetic, and returns them sorted
 * by code. mascarada prints a code split at the same prefix lengths.
 */
#include "tools/demo/plano.h"

#include <map>
#include <stdexcept>

namespace demo {

namespace {

// Digits kept at each level: level 1 keeps one digit, level 4 keeps five, the last keeps all nine.
constexpr int kPrefixo[kNiveis] = {1, 2, 3, 5, 7, 9};

// One chart entry as written in the tables: the nine-digit code, the title, the flag and the
// specification text copied onto an analytic account.
struct Def {
    const char* balco;
    const char* titco;
    // ' ' for the summary accounts and for the analytic accounts of classes 3 to 8; 'F' or 'P' for
    // class 1 and 2 accounts.
    char isf;
    const char* especific;
};

// Titles of the synthetic accounts.
const Def kSinteticas[] = {
    {"100000000", "ATIVO", ' ', ""},
    {"110000000", "ATIVO CIRCULANTE", ' ', ""},
    {"111000000", "CAIXA E EQUIVALENTES DE CAIXA", ' ', ""},
    {"111110000", "CAIXA E EQUIVALENTES DE CAIXA EM MOEDA NACIONAL", ' ', ""},
    {"111110100", "CAIXA", ' ', ""},
    {"111110200", "BANCOS CONTA MOVIMENTO - RECURSOS LIVRES", ' ', ""},
    {"111110300", "BANCOS CONTA MOVIMENTO - RECURSOS VINCULADOS", ' ', ""},
    {"111110400", "BANCOS CONTA MOVIMENTO - FUNDEB", ' ', ""},
    {"111110500", "BANCOS CONTA MOVIMENTO - SAÚDE", ' ', ""},
    {"111115000", "APLICAÇÕES FINANCEIRAS DE LIQUIDEZ IMEDIATA", ' ', ""},
    {"112000000", "CRÉDITOS A CURTO PRAZO", ' ', ""},
    {"112110000", "CRÉDITOS TRIBUTÁRIOS A RECEBER", ' ', ""},
    {"113000000", "DEMAIS CRÉDITOS E VALORES A CURTO PRAZO", ' ', ""},
    {"113810000", "OUTROS CRÉDITOS A RECEBER", ' ', ""},
    {"113820000", "TRANSFERÊNCIAS FINANCEIRAS A RECEBER", ' ', ""},
    {"114000000", "INVESTIMENTOS E APLICAÇÕES TEMPORÁRIAS A CURTO PRAZO", ' ', ""},
    {"114110000", "TÍTULOS E VALORES MOBILIÁRIOS", ' ', ""},
    // Six levels, as the cash accounts: the Balanço Financeiro counts an
    // availability whose sixth level is in the chart.
    {"114110100", "APLICAÇÕES EM SEGMENTO DE RENDA FIXA", ' ', ""},
    {"114110200", "APLICAÇÕES EM SEGMENTO DE RENDA VARIÁVEL", ' ', ""},
    {"115000000", "ESTOQUES", ' ', ""},
    {"115610000", "ALMOXARIFADO", ' ', ""},
    {"120000000", "ATIVO NÃO CIRCULANTE", ' ', ""},
    {"121000000", "ATIVO REALIZÁVEL A LONGO PRAZO", ' ', ""},
    {"121110000", "CRÉDITOS A LONGO PRAZO", ' ', ""},
    {"123000000", "IMOBILIZADO", ' ', ""},
    {"123110000", "BENS MÓVEIS", ' ', ""},
    {"123210000", "BENS IMÓVEIS", ' ', ""},
    {"123810000", "(-) DEPRECIAÇÃO ACUMULADA", ' ', ""},
    {"200000000", "PASSIVO E PATRIMÔNIO LÍQUIDO", ' ', ""},
    {"210000000", "PASSIVO CIRCULANTE", ' ', ""},
    {"211000000", "OBRIGAÇÕES TRABALHISTAS, PREVIDENCIÁRIAS E ASSISTENCIAIS A PAGAR A CURTO PRAZO", ' ', ""},
    {"211110000", "PESSOAL A PAGAR", ' ', ""},
    {"211410000", "ENCARGOS SOCIAIS A PAGAR", ' ', ""},
    {"213000000", "FORNECEDORES E CONTAS A PAGAR A CURTO PRAZO", ' ', ""},
    {"213110000", "FORNECEDORES NACIONAIS", ' ', ""},
    {"218000000", "DEMAIS OBRIGAÇÕES A CURTO PRAZO", ' ', ""},
    {"218810000", "VALORES RESTITUÍVEIS", ' ', ""},
    {"218920000", "TRANSFERÊNCIAS FINANCEIRAS A CONCEDER", ' ', ""},
    {"220000000", "PASSIVO NÃO CIRCULANTE", ' ', ""},
    {"222000000", "EMPRÉSTIMOS E FINANCIAMENTOS A LONGO PRAZO", ' ', ""},
    {"222110000", "EMPRÉSTIMOS A LONGO PRAZO", ' ', ""},
    {"227000000", "PROVISÕES A LONGO PRAZO", ' ', ""},
    {"227210000", "PROVISÕES MATEMÁTICAS PREVIDENCIÁRIAS", ' ', ""},
    {"230000000", "PATRIMÔNIO LÍQUIDO", ' ', ""},
    {"237000000", "RESULTADOS ACUMULADOS", ' ', ""},
    {"237110000", "SUPERÁVITS OU DÉFICITS DO EXERCÍCIO", ' ', ""},
    {"237120000", "SUPERÁVITS OU DÉFICITS DE EXERCÍCIOS ANTERIORES", ' ', ""},
    {"300000000", "VARIAÇÃO PATRIMONIAL DIMINUTIVA", ' ', ""},
    {"310000000", "PESSOAL E ENCARGOS", ' ', ""},
    {"311000000", "REMUNERAÇÃO A PESSOAL", ' ', ""},
    {"311110000", "VENCIMENTOS E VANTAGENS FIXAS - PESSOAL CIVIL - RPPS", ' ', ""},
    {"311210000", "ENCARGOS PATRONAIS - RPPS", ' ', ""},
    {"320000000", "BENEFÍCIOS PREVIDENCIÁRIOS E ASSISTENCIAIS", ' ', ""},
    {"321000000", "APOSENTADORIAS E REFORMAS", ' ', ""},
    {"321110000", "APOSENTADORIAS - RPPS", ' ', ""},
    {"322000000", "PENSÕES", ' ', ""},
    {"322110000", "PENSÕES - RPPS", ' ', ""},
    {"330000000", "USO DE BENS, SERVIÇOS E CONSUMO DE CAPITAL FIXO", ' ', ""},
    {"331000000", "USO DE MATERIAL DE CONSUMO", ' ', ""},
    {"331110000", "CONSUMO DE MATERIAL", ' ', ""},
    {"332000000", "SERVIÇOS", ' ', ""},
    {"332210000", "SERVIÇOS TERCEIROS - PF", ' ', ""},
    {"332310000", "SERVIÇOS TERCEIROS - PJ", ' ', ""},
    {"333000000", "DEPRECIAÇÃO, AMORTIZAÇÃO E EXAUSTÃO", ' ', ""},
    {"333110000", "DEPRECIAÇÃO", ' ', ""},
    {"350000000", "TRANSFERÊNCIAS CONCEDIDAS", ' ', ""},
    {"351000000", "TRANSFERÊNCIAS INTRA GOVERNAMENTAIS", ' ', ""},
    {"351120000", "TRANSFERÊNCIAS CONCEDIDAS - INTRA OFSS", ' ', ""},
    {"400000000", "VARIAÇÃO PATRIMONIAL AUMENTATIVA", ' ', ""},
    {"410000000", "IMPOSTOS, TAXAS E CONTRIBUIÇÕES DE MELHORIA", ' ', ""},
    {"411000000", "IMPOSTOS", ' ', ""},
    {"411210000", "IMPOSTOS SOBRE O PATRIMÔNIO E A RENDA", ' ', ""},
    {"411310000", "IMPOSTOS SOBRE A PRODUÇÃO E A CIRCULAÇÃO", ' ', ""},
    {"412000000", "TAXAS", ' ', ""},
    {"412110000", "TAXAS PELO EXERCÍCIO DO PODER DE POLÍCIA", ' ', ""},
    {"420000000", "CONTRIBUIÇÕES", ' ', ""},
    {"421000000", "CONTRIBUIÇÕES SOCIAIS", ' ', ""},
    {"421110000", "CONTRIBUIÇÃO PATRONAL - RPPS - INTRA OFSS", ' ', ""},
    {"421210000", "CONTRIBUIÇÃO DO SERVIDOR - RPPS", ' ', ""},
    {"440000000", "VARIAÇÕES PATRIMONIAIS AUMENTATIVAS FINANCEIRAS", ' ', ""},
    {"444000000", "REMUNERAÇÃO DE DEPÓSITOS BANCÁRIOS E APLICAÇÕES FINANCEIRAS", ' ', ""},
    {"444110000", "REMUNERAÇÃO DE DEPÓSITOS BANCÁRIOS", ' ', ""},
    {"450000000", "TRANSFERÊNCIAS RECEBIDAS", ' ', ""},
    {"451000000", "TRANSFERÊNCIAS INTRA GOVERNAMENTAIS", ' ', ""},
    {"451120000", "TRANSFERÊNCIAS RECEBIDAS - INTRA OFSS", ' ', ""},
    {"452000000", "TRANSFERÊNCIAS INTER GOVERNAMENTAIS", ' ', ""},
    {"452110000", "TRANSFERÊNCIAS CONSTITUCIONAIS DA UNIÃO", ' ', ""},
    {"452210000", "TRANSFERÊNCIAS CONSTITUCIONAIS DO ESTADO", ' ', ""},
    {"452310000", "TRANSFERÊNCIAS DO FUNDEB", ' ', ""},
    {"500000000", "CONTROLES DA APROVAÇÃO DO PLANEJAMENTO E ORÇAMENTO", ' ', ""},
    {"520000000", "ORÇAMENTO APROVADO", ' ', ""},
    {"521000000", "PREVISÃO DA RECEITA", ' ', ""},
    {"521110000", "PREVISÃO INICIAL DA RECEITA BRUTA", ' ', ""},
    {"522000000", "FIXAÇÃO DA DESPESA", ' ', ""},
    {"522110000", "DOTAÇÃO INICIAL", ' ', ""},
    {"522120000", "DOTAÇÃO ADICIONAL POR TIPO DE CRÉDITO", ' ', ""},
    {"522910000", "EMPENHOS POR EMISSÃO", ' ', ""},
    {"530000000", "INSCRIÇÃO DE RESTOS A PAGAR", ' ', ""},
    {"531000000", "INSCRIÇÃO DE RP NÃO PROCESSADOS", ' ', ""},
    {"531710000", "INSCRIÇÃO DE RP NÃO PROCESSADOS NO EXERCÍCIO", ' ', ""},
    {"532000000", "INSCRIÇÃO DE RP PROCESSADOS", ' ', ""},
    {"532710000", "INSCRIÇÃO DE RP PROCESSADOS NO EXERCÍCIO", ' ', ""},
    {"600000000", "CONTROLES DA EXECUÇÃO DO PLANEJAMENTO E ORÇAMENTO", ' ', ""},
    {"620000000", "EXECUÇÃO DO ORÇAMENTO", ' ', ""},
    {"621000000", "EXECUÇÃO DA RECEITA", ' ', ""},
    {"621100000", "RECEITA A REALIZAR", ' ', ""},
    {"621200000", "RECEITA REALIZADA", ' ', ""},
    {"622000000", "EXECUÇÃO DA DESPESA", ' ', ""},
    {"622110000", "CRÉDITO DISPONÍVEL", ' ', ""},
    {"622130000", "CRÉDITO UTILIZADO", ' ', ""},
    {"622910000", "EMPENHOS EMITIDOS", ' ', ""},
    {"630000000", "EXECUÇÃO DE RESTOS A PAGAR", ' ', ""},
    {"631000000", "EXECUÇÃO DE RESTOS A PAGAR NÃO PROCESSADOS", ' ', ""},
    {"631100000", "RP NÃO PROCESSADOS A LIQUIDAR", ' ', ""},
    {"631400000", "RP NÃO PROCESSADOS PAGOS", ' ', ""},
    {"631710000", "RP NÃO PROCESSADOS INSCRITOS NO EXERCÍCIO", ' ', ""},
    {"632000000", "EXECUÇÃO DE RESTOS A PAGAR PROCESSADOS", ' ', ""},
    {"632100000", "RP PROCESSADOS A PAGAR", ' ', ""},
    {"632200000", "RP PROCESSADOS PAGOS", ' ', ""},
    {"632710000", "RP PROCESSADOS INSCRITOS NO EXERCÍCIO", ' ', ""},
    {"700000000", "CONTROLES DEVEDORES", ' ', ""},
    {"720000000", "ADMINISTRAÇÃO FINANCEIRA", ' ', ""},
    {"721000000", "DISPONIBILIDADES POR DESTINAÇÃO", ' ', ""},
    {"721110000", "RECURSOS DISPONÍVEIS PARA O EXERCÍCIO", ' ', ""},
    {"800000000", "CONTROLES CREDORES", ' ', ""},
    {"820000000", "EXECUÇÃO DA ADMINISTRAÇÃO FINANCEIRA", ' ', ""},
    {"821000000", "EXECUÇÃO DAS DISPONIBILIDADES POR DESTINAÇÃO", ' ', ""},
    {"821110000", "DDR DISPONÍVEL", ' ', ""},
    {"821120000", "DDR COMPROMETIDA POR EMPENHO", ' ', ""},
    {"821130000", "DDR COMPROMETIDA POR LIQUIDAÇÃO E ENTRADAS COMPENSATÓRIAS", ' ', ""},
    {"821140000", "DDR UTILIZADA", ' ', ""},
};

// Posting accounts.
const Def kAnaliticas[] = {
    {"111110101", "CAIXA", 'F', "(1)"},
    {"111110201", "BANCOS CONTA MOVIMENTO - RECURSOS LIVRES", 'F', "(2)"},
    {"111110301", "BANCOS CONTA MOVIMENTO - RECURSOS VINCULADOS", 'F', "(2)"},
    {"111110401", "BANCOS CONTA MOVIMENTO - FUNDEB", 'F', "(2)"},
    {"111110501", "BANCOS CONTA MOVIMENTO - SAÚDE", 'F', "(2)"},
    {"111115001", "APLICAÇÕES FINANCEIRAS DE LIQUIDEZ IMEDIATA", 'F', "(2)"},
    {"112110100", "IPTU A RECEBER", 'P', ""},
    {"112110200", "ISS A RECEBER", 'P', ""},
    {"112110300", "TAXAS A RECEBER", 'P', ""},
    {"113810100", "ADIANTAMENTOS CONCEDIDOS A PESSOAL", 'F', "(3)"},
    {"113810200", "DEPÓSITOS JUDICIAIS", 'F', ""},
    {"113820100", "TRANSFERÊNCIAS FINANCEIRAS A RECEBER", 'F', ""},
    {"114110101", "APLICAÇÕES EM SEGMENTO DE RENDA FIXA - RPPS", 'F', "(2)"},
    {"114110201", "APLICAÇÕES EM SEGMENTO DE RENDA VARIÁVEL - RPPS", 'F', "(2)"},
    {"115610100", "MATERIAL DE CONSUMO", 'P', ""},
    {"115610200", "GÊNEROS ALIMENTÍCIOS", 'P', ""},
    {"115610300", "MATERIAL DE EXPEDIENTE", 'P', ""},
    {"121110100", "DÍVIDA ATIVA TRIBUTÁRIA", 'P', ""},
    {"121110200", "DÍVIDA ATIVA NÃO TRIBUTÁRIA", 'P', ""},
    {"123110100", "MÁQUINAS, APARELHOS E EQUIPAMENTOS", 'P', ""},
    {"123110200", "BENS DE INFORMÁTICA", 'P', ""},
    {"123110300", "MÓVEIS E UTENSÍLIOS", 'P', ""},
    {"123110400", "MATERIAIS CULTURAIS, EDUCACIONAIS E DE COMUNICAÇÃO", 'P', ""},
    {"123110500", "VEÍCULOS", 'P', ""},
    {"123210100", "EDIFÍCIOS", 'P', ""},
    {"123210200", "TERRENOS", 'P', ""},
    {"123210600", "OBRAS EM ANDAMENTO", 'P', ""},
    {"123810100", "(-) DEPRECIAÇÃO ACUMULADA - BENS MÓVEIS", 'P', ""},
    {"123810200", "(-) DEPRECIAÇÃO ACUMULADA - BENS IMÓVEIS", 'P', ""},
    {"211110100", "SALÁRIOS, REMUNERAÇÕES E BENEFÍCIOS", 'F', "(3)"},
    {"211110200", "FÉRIAS A PAGAR", 'F', "(3)"},
    {"211110300", "DÉCIMO TERCEIRO SALÁRIO A PAGAR", 'F', "(3)"},
    {"211410100", "CONTRIBUIÇÕES AO RPPS A PAGAR", 'F', "(3)"},
    {"211410200", "CONTRIBUIÇÕES AO RGPS A PAGAR", 'F', "(3)"},
    {"211410300", "FGTS A PAGAR", 'F', "(3)"},
    {"213110100", "FORNECEDORES NACIONAIS A PAGAR", 'F', "(3)"},
    {"213110200", "CONTAS A PAGAR - SERVIÇOS PÚBLICOS", 'F', "(3)"},
    {"218810100", "CONSIGNAÇÕES - RPPS", 'F', "(3)"},
    {"218810200", "CONSIGNAÇÕES - IMPOSTO DE RENDA RETIDO NA FONTE", 'F', "(3)"},
    {"218810300", "CONSIGNAÇÕES - PENSÃO ALIMENTÍCIA", 'F', "(3)"},
    {"218810400", "CONSIGNAÇÕES - EMPRÉSTIMOS E FINANCIAMENTOS", 'F', "(3)"},
    {"218810500", "DEPÓSITOS E CAUÇÕES", 'F', "(3)"},
    {"218920100", "TRANSFERÊNCIAS FINANCEIRAS A CONCEDER", 'F', ""},
    {"222110100", "EMPRÉSTIMOS INTERNOS - CONTRATOS", 'P', ""},
    {"227210100", "PROVISÕES DE BENEFÍCIOS CONCEDIDOS", 'P', ""},
    {"227210200", "PROVISÕES DE BENEFÍCIOS A CONCEDER", 'P', ""},
    {"237110100", "SUPERÁVITS OU DÉFICITS DO EXERCÍCIO", 'P', ""},
    {"237120100", "SUPERÁVITS OU DÉFICITS DE EXERCÍCIOS ANTERIORES", 'P', ""},
    {"311110100", "VENCIMENTOS E SALÁRIOS", ' ', ""},
    {"311110200", "ADICIONAL DE FÉRIAS", ' ', ""},
    {"311110300", "DÉCIMO TERCEIRO SALÁRIO", ' ', ""},
    {"311110400", "GRATIFICAÇÕES", ' ', ""},
    {"311210100", "CONTRIBUIÇÕES PATRONAIS AO RPPS", ' ', ""},
    {"311210200", "CONTRIBUIÇÕES PATRONAIS AO RGPS", ' ', ""},
    {"311210300", "FGTS", ' ', ""},
    {"321110100", "APOSENTADORIAS - PESSOAL CIVIL", ' ', ""},
    {"322110100", "PENSÕES - PESSOAL CIVIL", ' ', ""},
    {"331110100", "MATERIAL DE CONSUMO", ' ', ""},
    {"331110200", "COMBUSTÍVEIS E LUBRIFICANTES", ' ', ""},
    {"331110300", "GÊNEROS DE ALIMENTAÇÃO", ' ', ""},
    {"331110400", "MATERIAL DE EXPEDIENTE", ' ', ""},
    {"332210100", "SERVIÇOS TÉCNICOS PROFISSIONAIS - PF", ' ', ""},
    {"332210200", "DIÁRIAS A COLABORADORES EVENTUAIS", ' ', ""},
    {"332310100", "SERVIÇOS DE LIMPEZA E CONSERVAÇÃO", ' ', ""},
    {"332310200", "SERVIÇOS DE ENERGIA ELÉTRICA", ' ', ""},
    {"332310300", "SERVIÇOS DE TELECOMUNICAÇÕES", ' ', ""},
    {"332310400", "LOCAÇÃO DE MÁQUINAS E EQUIPAMENTOS", ' ', ""},
    {"332310500", "SERVIÇOS DE TECNOLOGIA DA INFORMAÇÃO", ' ', ""},
    {"332310600", "MANUTENÇÃO E CONSERVAÇÃO DE VEÍCULOS", ' ', ""},
    {"333110100", "DEPRECIAÇÃO DE BENS MÓVEIS", ' ', ""},
    {"333110200", "DEPRECIAÇÃO DE BENS IMÓVEIS", ' ', ""},
    {"351120100", "REPASSE CONCEDIDO - DUODÉCIMO", ' ', "(32)"},
    {"351120200", "REPASSE CONCEDIDO - APORTES AO RPPS", ' ', "(32)"},
    {"411210100", "IMPOSTO PREDIAL E TERRITORIAL URBANO - IPTU", ' ', ""},
    {"411210200", "IMPOSTO DE RENDA RETIDO NA FONTE", ' ', ""},
    {"411210300", "IMPOSTO SOBRE TRANSMISSÃO INTER VIVOS - ITBI", ' ', ""},
    {"411310100", "IMPOSTO SOBRE SERVIÇOS DE QUALQUER NATUREZA - ISS", ' ', ""},
    {"412110100", "TAXA DE LICENÇA E FUNCIONAMENTO", ' ', ""},
    {"412110200", "TAXA DE COLETA DE LIXO", ' ', ""},
    {"421110100", "CONTRIBUIÇÃO PATRONAL DE SERVIDOR ATIVO CIVIL", ' ', ""},
    {"421210100", "CONTRIBUIÇÃO DO SERVIDOR ATIVO CIVIL", ' ', ""},
    {"421210200", "CONTRIBUIÇÃO DO SERVIDOR INATIVO", ' ', ""},
    {"444110100", "REMUNERAÇÃO DE DEPÓSITOS BANCÁRIOS", ' ', ""},
    {"444110200", "REMUNERAÇÃO DE APLICAÇÕES FINANCEIRAS - RPPS", ' ', ""},
    {"451120100", "REPASSE RECEBIDO - DUODÉCIMO", ' ', "(30)"},
    {"451120200", "REPASSE RECEBIDO - APORTES AO RPPS", ' ', "(30)"},
    {"452110100", "COTA-PARTE DO FUNDO DE PARTICIPAÇÃO DOS MUNICÍPIOS - FPM", ' ', ""},
    {"452110200", "COTA-PARTE DO ITR", ' ', ""},
    {"452110300", "TRANSFERÊNCIAS DE RECURSOS DO SUS", ' ', ""},
    {"452210100", "COTA-PARTE DO ICMS", ' ', ""},
    {"452210200", "COTA-PARTE DO IPVA", ' ', ""},
    {"452310100", "TRANSFERÊNCIAS DO FUNDEB", ' ', ""},
    {"521110100", "PREVISÃO INICIAL DA RECEITA BRUTA", ' ', "(6)"},
    {"522110100", "DOTAÇÃO INICIAL", ' ', "(7)"},
    {"522120100", "CRÉDITO ADICIONAL - SUPLEMENTAR", ' ', "(7)"},
    {"522910100", "EMPENHOS POR EMISSÃO", ' ', "(9)"},
    {"531710100", "INSCRIÇÃO DE RP NÃO PROCESSADOS NO EXERCÍCIO", ' ', ""},
    {"532710100", "INSCRIÇÃO DE RP PROCESSADOS NO EXERCÍCIO", ' ', ""},
    {"621100100", "RECEITA A REALIZAR", ' ', "(4)(6)"},
    {"621200100", "RECEITA REALIZADA", ' ', "(4)(5)"},
    {"622110100", "CRÉDITO DISPONÍVEL", ' ', "(7)(8)"},
    {"622130100", "CRÉDITO EMPENHADO A LIQUIDAR", ' ', "(10)(14)"},
    {"622130200", "CRÉDITO EMPENHADO EM LIQUIDAÇÃO", ' ', "(15)"},
    {"622130300", "CRÉDITO EMPENHADO LIQUIDADO A PAGAR", ' ', "(16)"},
    {"622130400", "CRÉDITO EMPENHADO LIQUIDADO PAGO", ' ', "(17)"},
    {"622910100", "EMPENHOS EMITIDOS", ' ', ""},
    {"631100100", "RP NÃO PROCESSADOS A LIQUIDAR", ' ', "(11)"},
    {"631400100", "RP NÃO PROCESSADOS PAGOS", ' ', "(11)"},
    {"631710100", "RP NÃO PROCESSADOS INSCRITOS NO EXERCÍCIO", ' ', ""},
    {"632100100", "RP PROCESSADOS A PAGAR", ' ', "(11)"},
    {"632200100", "RP PROCESSADOS PAGOS", ' ', "(11)"},
    {"632710100", "RP PROCESSADOS INSCRITOS NO EXERCÍCIO", ' ', ""},
    {"721110100", "RECURSOS DISPONÍVEIS PARA O EXERCÍCIO", ' ', ""},
    {"821110100", "DDR DISPONÍVEL", ' ', "(1)"},
    {"821120100", "DDR COMPROMETIDA POR EMPENHO", ' ', "(1)"},
    {"821130100", "DDR COMPROMETIDA POR LIQUIDAÇÃO", ' ', "(1)"},
    {"821140100", "DDR UTILIZADA", ' ', "(1)"},
};

// Chooses the balance side from the first digit, and for class 1 from the first four: "123810000"
// gives 'C' and "111110101" gives 'D'.
char naturezaDe(const std::string& balco) {
    switch (balco[0]) {
        // Class 1 is debit except codes starting with 1238, which are credit.
        case '1': return balco.compare(0, 4, "1238") == 0 ? 'C' : 'D';
        // Classes 3, 5 and 7 are debit; classes 2, 4, 6 and 8, and any other first digit, fall to
        // credit.
        case '3': case '5': case '7': return 'D';
        default: return 'C';
    }
}

// Classes 5 and 6 give 'O', classes 7 and 8 give 'C', and every other class gives 'P'.
char grupoDe(const std::string& balco) {
    switch (balco[0]) {
        case '5': case '6': return 'O';
        case '7': case '8': return 'C';
        default: return 'P';
    }
}

}  // namespace

// k counts from 1 and must stay within the prefix table. With "111110101": k = 4 keeps five digits
// and gives "111110000"; k = 6 keeps nine and gives the code itself.
std::string ancestral(const std::string& balco, int k) {
    int p = kPrefixo[k - 1];
    // The result always has nine characters when balco has at least p; a shorter code keeps all
    // its digits and still gets 9 - p zeros.
    return balco.substr(0, size_t(p)) + std::string(9 - size_t(p), '0');
}

// Returns the smallest level at which cutting changes nothing: "112110100" is level 5, because
// keeping seven digits and two zeros rebuilds it, and "111110101" is level 6.
int nivelDe(const std::string& balco) {
    for (int k = 1; k <= kNiveis; ++k)
        if (ancestral(balco, k) == balco) return k;
    // For a nine-digit code the nine-digit level always matches, so only a code of another length
    // reaches this return.
    return kNiveis;
}

// Splits the code into the levels' digit groups: "111110101" gives "1.1.1.11.01.01", one dot
// before every group but the first.
std::string mascarada(const std::string& balco) {
    std::string out;
    int inicio = 0;
    for (int k = 0; k < kNiveis; ++k) {
        if (k) out += '.';
        // Each group runs from the previous level's prefix length to this one's, so levels 4 to 6
        // take two digits each.
        out += balco.substr(size_t(inicio), size_t(kPrefixo[k] - inicio));
        inicio = kPrefixo[k];
    }
    return out;
}

// Builds the chart from the posting accounts alone: a summary entry enters only as the ancestor of
// some posting account, so summary titles that no posting account reaches are never output.
std::vector<Conta> montaPlano() {
    // Keyed by code, so each account is written once and the output comes out in ascending code
    // order.
    std::map<std::string, Conta> plano;
    std::map<std::string, const Def*> titulos;
    // Points into the static table, so the pointers stay valid for the whole call.
    for (const Def& d : kSinteticas) titulos[d.balco] = &d;

    for (const Def& d : kAnaliticas) {
        std::string balco = d.balco;
        // The level rules assume nine digits; any other length throws std::logic_error before
        // anything is built.
        if (balco.size() != 9) throw std::logic_error("account code of nine digits expected: " + balco);
        int nivel = nivelDe(balco);
        // Runs from level 1 down to the account itself, so parents always enter before their
        // children: "112110100" adds "100000000", "110000000", "112000000" and "112110000", then
        // itself at level 5.
        for (int k = 1; k <= nivel; ++k) {
            std::string codigo = ancestral(balco, k);
            // A shared ancestor is built once; the first entry written for a code wins, including
            // when a posting code already entered as another account's ancestor.
            if (plano.count(codigo)) continue;
            Conta c;
            c.balco = codigo;
            c.nivel = k;
            c.d_c = naturezaDe(codigo);
            c.grupo = grupoDe(codigo);
            // Fills n with the account's own chain from level 1 through its own level; entries
            // above k keep their default.
            for (int j = 1; j <= k; ++j) c.n[size_t(j - 1)] = ancestral(codigo, j);
            // Only the posting account itself is analytic and carries the flag and specification;
            // its own level may be 5 or 6.
            if (k == nivel) {
                c.tipo = 'A';
                c.titco = d.titco;
                c.isf = d.isf;
                c.especific = d.especific;
            } else {
                auto t = titulos.find(codigo);
                // Every ancestor of a posting account must have a title in kSinteticas; a missing
                // one throws std::logic_error naming the code.
                if (t == titulos.end()) throw std::logic_error("no title for synthetic account " + codigo);
                c.tipo = 'S';
                c.titco = t->second->titco;
            }
            plano.emplace(codigo, std::move(c));
        }
    }
    std::vector<Conta> out;
    out.reserve(plano.size());
    // Moves the accounts out in the map's code order, so parents come before their children.
    for (auto& [codigo, c] : plano) out.push_back(std::move(c));
    return out;
}

}  // namespace demo
