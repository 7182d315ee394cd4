/*
 * Builds the load rules for the current-account kind of XML file: a list of blocks, each tying an
 * element key to a table and a caption, with attribute rules and element-to-column rules. Shared
 * rule groups (entity, organ, program, resource, commitment number) are declared once and combined
 * per block by junta, which always puts the seven balance rules of kComuns first. The list is
 * built once, on the first call to REGRAS_CONTAS_CORRENTES, and every later call gets the same
 * vector by reference.
 */
#include "loading/regras.h"

#include <initializer_list>

namespace {
using P = TPaiRegra;
using C = TConversao;
using A = TQuandoAtributo;
using Regras = std::vector<TRegraCarga>;

// The seven balance columns every block carries. The four amount columns go through C::Valor; the
// other three name no conversion, so they take whatever TRegraCarga's own default is.
const Regras kComuns = {
    {"CONTACONTABIL", P::Qualquer, nullptr, "CONTACONTABIL"},
    {"SALDOINICIAL", P::Qualquer, nullptr, "SALDOINICIAL", C::Valor},
    {"NATINICIAL", P::Qualquer, nullptr, "NATINICIAL"},
    {"MOVIMENTOCREDITO", P::Qualquer, nullptr, "MOVIMENTOCREDITO", C::Valor},
    {"MOVIMENTODEBITO", P::Qualquer, nullptr, "MOVIMENTODEBITO", C::Valor},
    {"SALDOFINAL", P::Qualquer, nullptr, "SALDOFINAL", C::Valor},
    {"NATFINAL", P::Qualquer, nullptr, "NATFINAL"},
};
// Maps the ENTIDADE element to the ENTIDADE_REZERE column.
const Regras E = {{"ENTIDADE", P::Qualquer, nullptr, "ENTIDADE_REZERE"}};
// The three GEN: organ elements, each with P::Qualquer and no parent named, into ORGAO, UO and UE.
const Regras O = {
    {"GEN:ORGAO", P::Qualquer, nullptr, "ORGAO"},
    {"GEN:UO", P::Qualquer, nullptr, "UO"},
    {"GEN:UE", P::Qualquer, nullptr, "UE"},
};
// The program classification group. Only PROGRAMA has a conversion of its own, C::Programa; the
// other three take TRegraCarga's default.
const Regras Pr = {
    {"FUNCAO", P::Qualquer, nullptr, "FUNCAO"},
    {"SUBFUNCAO", P::Qualquer, nullptr, "SUBFUNCAO"},
    {"PROGRAMA", P::Qualquer, nullptr, "PROGRAMA", C::Programa},
    {"ACAO", P::Qualquer, nullptr, "ACAO"},
};
// The resource pair. CODIGOAPLICACAO goes through C::Aplicacao and FONTERECURSOS takes the
// default.
const Regras R = {
    {"FONTERECURSOS", P::Qualquer, nullptr, "FONTERECURSOS"},
    {"CODIGOAPLICACAO", P::Qualquer, nullptr, "CODIGOAPLICACAO", C::Aplicacao},
};
// Both rules pair P::Sob with the parent NUMEROEMPENHO, and the number goes through C::Empenho. In
// the blocks that also hold credorSob("NUMEROEMPENHO"), the same GEN:NUMERO element appears in two
// rules that differ only in P::Sob against P::NaoSob and in their target column.
const Regras N = {
    {"GEN:NUMERO", P::Sob, "NUMEROEMPENHO", "NUMEROEMPENHO", C::Empenho},
    {"GEN:ANO", P::Sob, "NUMEROEMPENHO", "ANOEMPENHO"},
};
// Creditor number rule: GEN:NUMERO with P::NaoSob against the given parent, into NUMEROCREDOR.
// Each block that uses it passes the same parent that its own P::Sob number rules name:
// NUMEROEMPENHO, NUMEROCONTRATO or NUMEROCONVENIO.
TRegraCarga credorSob(const char* pai) { return {"GEN:NUMERO", P::NaoSob, pai, "NUMEROCREDOR"}; }
// Shorthand for the plain rule: P::Qualquer, no parent, and C::Texto unless a conversion is given,
// as in r("MES", "MESPREV", C::Mes).
TRegraCarga r(const char* elemento, const char* coluna, C conversao = C::Texto) {
    return {elemento, P::Qualquer, nullptr, coluna, conversao};
}

// The common rules first, then the groups and the kind's own, in the order given.
Regras junta(std::initializer_list<Regras> partes) {
    // Copying kComuns leaves the shared list untouched. Duplicates among the parts are kept, not
    // merged. Example: junta({R, E}) gives 7 + 2 + 1 = 10 rules, with CONTACONTABIL first and
    // ENTIDADE last.
    Regras todas = kComuns;
    for (const Regras& p : partes) todas.insert(todas.end(), p.begin(), p.end());
    return todas;
}

// One attribute rule, A::Sempre with no second argument, feeding TIPO. Only CREDORFORNECEDOR uses
// it.
const std::vector<TRegraAtributo> kTipo = {{A::Sempre, nullptr, "TIPO"}};
// The same shape into TIPOCREDOR. Each block given this list also holds a credorSob rule.
const std::vector<TRegraAtributo> kTipoCredor = {{A::Sempre, nullptr, "TIPOCREDOR"}};

TBlocoCarga bloco(const char* chave, const char* tabela, const char* legenda, bool daCarga,
                  std::vector<TRegraAtributo> atributos, Regras regras) {
    // Every block built here gets nullptr as its second field and true as its fifth. Only the key,
    // table, caption, daCarga flag and the two rule lists vary between blocks. The lists arrive by
    // value and are moved in.
    return {chave, nullptr, tabela, legenda, true, daCarga, std::move(atributos), std::move(regras)};
}

// In the order the month's rows are deleted.
std::vector<TBlocoCarga> monta() {
    // Named values for each block's daCarga argument. Every block passed as mapping carries the E
    // group. Every walk block except CONTRATOS carries the O group, and CONTRATOS carries neither.
    // No block carries both.
    const bool walk = true, mapping = false;
    return {
        bloco("DISPONIBILIDADEFINANCEIRA", "ADP_CCR_DISPONIBILIDADE", "Disponib. Financeira...", mapping, {},
              junta({R, E})),
        bloco("DOMICILIOBANCARIO", "ADP_CCR_BANCARIO", "Domicílio Bancário...", mapping, {},
              junta({{r("BANCO", "CODIGOBANCO"), r("AGENCIA", "CODIGOAGENCIA"), r("DVAGENCIA", "DVAGENCIA"),
                      r("CONTACORRENTE", "CONTACORRENTE"), r("DVCONTACORRENTE", "DVCONTACORRENTE")},
                     E})),
        bloco("CREDORFORNECEDOR", "ADP_CCR_FORNECEDOR", "Credor/Fornecedor...", mapping, kTipo,
              junta({{r("GEN:NUMERO", "NUMERO")}, E})),
        bloco("IDENTIFICADORRECEITAS", "ADP_CCR_IDENTRECEITA", "Identif. Receitas...", mapping, {},
              junta({{r("CLASSIFICACAOECONOMICARECEITA", "CLASSIFICACAO")}, E})),
        bloco("RECEITAARRECADAR", "ADP_CCR_ARRECRECEITA", "Receita Arrecadar...", mapping, {},
              junta({{r("CLASSIFICACAOECONOMICARECEITA", "CLASSIFICACAO")}, R, E})),
        bloco("PREVISAORECEITAORCAMENTARIA", "ADP_CCR_PREVRECORC", "Prev. Rec. Orçamentária...", mapping, {},
              junta({{r("CLASSIFICACAOECONOMICARECEITA", "CLASSIFICACAO")}, R, {r("MES", "MESPREV", C::Mes)}, E})),
        bloco("DOTACAOORCAMENTARIA", "ADP_CCR_DOTACAOORC", "Dotação Orçamentária...", walk, {},
              junta({O, Pr, {r("CLASSIFICACAOECONOMICADESPESA", "CLASSIFICACAO")}, R})),
        bloco("EMISSAOEMPENHO", "ADP_CCR_EMISSAOEMPENHO", "Emissão de Empenho...", walk, kTipoCredor,
              junta({O, Pr, {r("CLASSIFICACAODESPESA", "CLASSIFICACAO")}, R, N,
                     {r("TIPOEMPENHO", "TIPOEMPENHO"), r("REGIMEDESPESA", "REGIMEDESPESA"),
                      r("DESPESASEMLICITACAO", "DESPESASEMLICITACAO"),
                      r("AUX:CODIGOCOMLICITACAO", "DESPESACOMLICITACAO"),
                      r("AUX:NUMEROLICITACAO", "NUMEROLICITACAO"), credorSob("NUMEROEMPENHO"),
                      r("DATAEMISSAO", "DATAEMISSAO")}})),
        bloco("REFORCOEMPENHO", "ADP_CCR_REFORCOEMPENHO", "Reforço do Empenho...", walk, {},
              junta({O, N, {r("DATAEMISSAOREFORCO", "DATAEMISSAOREFORCO")}})),
        bloco("ANULACAOEMPENHO", "ADP_CCR_ANULACAOEMPENHO", "Anulação do Empenho...", walk, {},
              junta({O, N, {r("DATAEMISSAOANULACAO", "DATAEMISSAOANULACAO")}})),
        bloco("ALTERACAODOTACAOORCAMENTARIA", "ADP_CCR_ALTERACAODOTACAO", "Alteração de Dotação...", walk, {},
              junta({O, Pr, {r("CLASSIFICACAOECONOMICADESPESA", "CLASSIFICACAO")}, R,
                     {r("DATAPUBLICACAOATO", "DATAPUBLICACAOATO")}})),
        bloco("CRONOGRAMADESEMBOLSOMENSAL", "ADP_CCR_CRODES", "Cron.Desembolso Mensal...", mapping, {},
              junta({E, {r("GRUPODESPESA", "GRUPODESPESA")}, R, {r("MES", "MESCRODES", C::Mes)}})),
        bloco("VENCIMENTOEMPENHO", "ADP_CCR_VENCIMENTOEMPENHO", "Vencimento de Empenho...", walk, {},
              junta({O, N, {r("DATAVENCIMENTO", "DATAVENCIMENTO")}})),
        bloco("INSCRICAORPNAOPROCESSADO", "ADP_CCR_RPNPROCESSADO", "Restos à Pagar...", walk, {},
              junta({O, N, {r("DATAINSCRICAO", "DATAINSCRICAO")}})),
        bloco("PAGAMENTOEMPENHO", "ADP_CCR_PAGEMPENHO", "Pagamento de Empenho...", walk, {},
              junta({O, N, {r("DATAPAGAMENTO", "DATAPAGAMENTO")}})),
        bloco("CANCELAMENTORP", "ADP_CCR_CANCELRP", "Cancelamento de Restos à Pagar...", walk, {},
              junta({O, N, {r("DATACANCELAMENTO", "DATACANCELAMENTO")}})),
        bloco("CONCESSAOADIANTAMENTOS", "ADP_CCR_CONCADIANTAMENTO", "Concessão de Adiantamentos...", walk,
              kTipoCredor,
              junta({O, {r("PERIODOAPLICACAO", "PERIODOAPLICACAO"), r("DATAPAGAMENTO", "DATAPAGAMENTO")}, N,
                     {credorSob("NUMEROEMPENHO")}})),
        bloco("UTILIZADOADIANTAMENTOS", "ADP_CCR_UTILADIANTAMENTO", "Utiliz.Adiantamento...", walk, kTipoCredor,
              junta({O, {r("DATAPRESTACAOCONTAS", "DATAPRESTACAOCONTAS")}, N, {credorSob("NUMEROEMPENHO")}})),
        bloco("DEVOLUCAOADIANTAMENTOS", "ADP_CCR_DEVOLADIANTAMENTO", "Devolução de Adiantamento...", walk,
              kTipoCredor, junta({O, {r("DATADEVOLUCAO", "DATADEVOLUCAO")}, N, {credorSob("NUMEROEMPENHO")}})),
        bloco("CONTRATOS", "ADP_CCR_CONTRATOS", "Contratos...", walk, kTipoCredor,
              junta({{{"GEN:NUMERO", P::Sob, "NUMEROCONTRATO", "NUMEROCONTRATO", C::Contrato},
                      {"GEN:ANO", P::Sob, "NUMEROCONTRATO", "ANOCONTRATO"}, credorSob("NUMEROCONTRATO")}})),
        bloco("DOTACAOUTILIZADA", "ADP_CCR_DOTACAOUTILIZADA", "Dotação Utilizada...", walk, {},
              junta({O, Pr, {r("CLASSIFICACAODESPESA", "CLASSIFICACAO")}, R})),
        bloco("EMPENHOEMITIDO", "ADP_CCR_EMPENHOEMITIDO", "Empenho Emitido...", walk, {}, junta({O, N})),
        bloco("LIQUIDACAOEMPENHO", "ADP_CCR_LIQUIDACAOEMPENHO", "Liquidação Empenho...", walk, {},
              junta({O, N, {r("DATALIQUIDACAO", "DATALIQUIDACAO")}})),
        bloco("ORGAORECEBEDOR", "ADP_CCR_ORGAORECEBEDOR", "Orgão Recebedor...", mapping, {},
              junta({{r("ORGAO", "ORGAO")}, E})),
        bloco("TRANSFERENCIAPREVIDENCIARIA", "ADP_CCR_TRANSFPREVIDENC", "Transf. Previdênciaria...", mapping, {},
              junta({E, Pr, R})),
        bloco("CRONOGRAMATRANSFERENCIASFINANCEIRAS", "ADP_CCR_CROTRANFIN", "Cron. Transf. Financeira...", mapping,
              {},
              junta({E, {r("ORGAOCONCESSOR", "ORGAOCONCESSOR"), r("ORGAORECEBEDOR", "ORGAORECEBEDOR")}, R,
                     {r("MES", "MESCROTRANFIN", C::Mes)}})),
        bloco("CRONOGRAMATRANSFERENCIASPREVIDENCIARIAS", "ADP_CCR_CROTRANPREV", "Cron. Transf. Previdênciaria...",
              mapping, {},
              junta({E, {r("ORGAOCONCESSOR", "ORGAOCONCESSOR"), r("ORGAORECEBEDOR", "ORGAORECEBEDOR")}, R,
                     {r("CODIGOCONTRIBUICAO", "CODIGOCONTRIBUICAO"),
                      r("EXERCICIOCOMPETENCIA", "EXERCICIOCOMPETENCIA"), r("MES", "MESCROTRANPREV", C::Mes)}})),
        bloco("ARRECADACAODIARIA", "ADP_CCR_ARRECADACAODIARIA", "Arrecadação Diária...", mapping, {},
              junta({E, {r("CLASSIFICACAOECONOMICARECEITA", "CLASSIFICACAO")}, R, {r("MESDIA", "MESDIA")}})),
        bloco("CONCESSAOCONVENIOS", "ADP_CCR_CONCESSAOCONVENIO", "Concessão Convênios...", mapping, kTipoCredor,
              junta({E,
                     {credorSob("NUMEROCONVENIO"),
                      {"GEN:NUMERO", P::Sob, "NUMEROCONVENIO", "NUMEROCONVENIO", C::Convenio},
                      {"GEN:ANO", P::Sob, "NUMEROCONVENIO", "ANOCONVENIO"}, r("DATACONCESSAO", "DATACONCESSAO")}})),
        bloco("RECEBIMENTOCONVENIOS", "ADP_CCR_RECEBCONVENIO", "Recebimento Convênios...", mapping, kTipoCredor,
              junta({E,
                     {credorSob("NUMEROCONVENIO"), {"GEN:NUMERO", P::Sob, "NUMEROCONVENIO", "NUMEROCONVENIO"},
                      {"GEN:ANO", P::Sob, "NUMEROCONVENIO", "ANOCONVENIO"},
                      r("DATARECEBIMENTO", "DATARECEBIMENTO")}})),
        bloco("QUITACAOCONVENIOS", "ADP_CCR_QUITACAOCONVENIO", "Quitação Convênios...", mapping, kTipoCredor,
              junta({E,
                     {credorSob("NUMEROCONVENIO"), {"GEN:NUMERO", P::Sob, "NUMEROCONVENIO", "NUMEROCONVENIO"},
                      {"GEN:ANO", P::Sob, "NUMEROCONVENIO", "ANOCONVENIO"}, r("DATAQUITACAO", "DATAQUITACAO")}})),
        bloco("PREEMPENHO", "ADP_CCR_PREEMPENHO", "Pré-Empenho...", walk, {},
              junta({O, Pr, {r("CLASSIFICACAOECONOMICADESPESA", "CLASSIFICACAO")}, R,
                     {r("NUMEROPROCESSONOORGAO", "NUMPROCORGAO"), r("DATAEMISSAO", "DATAEMISSAO")}})),
        bloco("ORGAOCONCESSOR", "ADP_CCR_ORGAOCONCESSOR", "Orgão Concessor...", mapping, {},
              junta({{r("ORGAO", "ORGAO")}, E})),
        bloco("ANTECIPACAORECEITAORCAMENTARIA", "ADP_CCR_ANTECRECEITA", "Antec.Rec.Orçamentária...", mapping,
              kTipoCredor,
              junta({E,
                     {credorSob("NUMEROCONTRATO"), {"GEN:NUMERO", P::Sob, "NUMEROCONTRATO", "NUMEROCONTRATO"},
                      {"GEN:ANO", P::Sob, "NUMEROCONTRATO", "ANOCONTRATO"}},
                     R, {r("DATA", "DATA")}})),
    };
}
}  // namespace

// A function-local static, so monta runs once, on the first call, and C++ guarantees that single
// initialization even with concurrent callers. The returned reference stays valid for the rest of
// the program.
const std::vector<TBlocoCarga>& REGRAS_CONTAS_CORRENTES() {
    static const std::vector<TBlocoCarga> blocos = monta();
    return blocos;
}
