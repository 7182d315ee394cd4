// Kinds (18) to (27): Parte 5, as descriptions on the one engine. Texts are
// each kind's own, written out, with their departures from the family kept.

#include "monthly/contas_correntes/UContasCorrentesGeracao.h"
#include "monthly/contas_correntes/tipos_comum.h"

namespace contas_correntes {

namespace {

const char* const kS1Balco = "**Campo Código do Plano de Contas (BALCO) não pode ser vazio";
// These three texts are the messages of the ORGAO, UO and UE rules shared by (19) to (21), (26)
// and (27). Only the entity's text names the row, through the braced {UG} placeholder. The UO and
// UE texts carry no placeholder.
const char* const kSemRezereEntidade = "CAMPO \"COD. REZERE\" DA ENTIDADE {UG} NÃO INFORMADO NAS CLASSIFICAÇÕES INICIAIS!!!";
const char* const kSemRezereUo =
    "CAMPO \"COD. REZERE\" DA UNIDADE ORÇAMENTÁRIA NÃO INFORMADO NAS CLASSIFICAÇÕES INICIAIS!!!";
const char* const kSemRezereUe = "CAMPO \"COD. REZERE\" DA UNIDADE EXECUTORA NÃO INFORMADO NAS CLASSIFICAÇÕES INICIAIS!!!";

// What every kind of this Parte shares beside its names and texts.
void comum(TTipoContaCorrente& t) {
    // Copies the seven default labels of IE_ROTULOS_LONGOS into the kind. They are string
    // literals, so the stored pointers stay valid for the whole run.
    rotulosIe(t);
    // None of these statements is ordered; the group columns order them.
    t.semOrderBy = true;
    // No kind below overrides this cancellation point, so all ten kinds of this Parte share it.
    t.cancelamento = PontoCancelamento::DentroS3;
}

// ---- (18) ---------------------------------------------------------------------------

void receitaDiario(TContextoContasCorrentes& ctx, const TTipoContaCorrente&) {
    // Hooked into (18) as aposS6b. A false result sets ERRO_ENCONTRADO, and nothing here clears
    // it, so an error recorded earlier in the run stays set.
    if (!VERIFICA_RECEITA_DIARIO(ctx)) ctx.ERRO_ENCONTRADO = true;
}

// (18) groups the journal by UG, link group and code, source, revenue code, date and ledger
// account. It is the only kind in this file that hooks a check at aposS6b.
TTipoContaCorrente arrecadacaoDiaria() {
    TTipoContaCorrente t;
    t.numero = 18;
    t.parte = 5;
    t.tabela = "ADP_CCR_ARRECADACAODIARIA";
    t.item = "ArrecadacaoDiaria";
    t.rotulo = "(18)ArrecadacaoDiaria";
    t.tag = "ERRO TAG: (18)ARRECADACAODIARIA";
    t.prefixoCampo = "(18)ARRECADAÇÃODIARIA - ERRO: ";
    t.prefixoS5 = "ARRECADACAODIARIA(18): ";
    t.gravacao = "ARRECADACAODIARIA(18): ERRO AO GRAVAR A TABELA DE ARRECADAÇÃO DIÁRIA (ADP_CCR_ARRECADACAODIARIA)!";
    // Called after the names and before the family fields. The family builders (adiantamento,
    // convenio, orcamentario) write none of the three fields comum sets, so swapping the calls
    // would give the same description.
    comum(t);
    // linhaS2 is filled from the group output names such as {UG} and {CODRE}, plus {SALDO}. The
    // two S5 messages below use rule output names such as {CLASSIFICACAO}, with {ANTERIOR},
    // {SALDOINICIAL}, {CONTACONTABIL} and {ENTIDADE_ZORV}. The same split holds in every kind of
    // this file.
    t.linhaS2 =
        "CONTA CORRENTE: UG: {UG}; CONTA CONTÁBIL: {BALCO}; RECEITA: {CODRE}; FONTE: {FONGRUPO}; VINCULO: "
        "{VINGRUPO}.{VINCODIGO}; DATA: {DATA_XML} == SALDO: {SALDO}";
    t.mensagemS5Diferenca =
        "ARRECADACAODIARIA(18): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO "
        "DIÁRIO ({SALDOINICIAL}) PARA A RECEITA >= CLASSIFICAÇÃO: {CLASSIFICACAO}, FONTE DE RECURSO: "
        "{FONTERECURSOS}, CÓDIGO DE APLICAÇÃO: {CODIGOAPLICACAO}, MÊS/DIA: {MESDIA}, CONTA CONTABIL: "
        "{CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV}!";
    t.mensagemS5Ausente =
        "ARRECADACAODIARIA(18): CLASSIFICAÇÃO: {CLASSIFICACAO}, FONTE DE RECURSO: "
        "{FONTERECURSOS}, CÓDIGO DE APLICAÇÃO: {CODIGOAPLICACAO}, MÊS/DIA: {MESDIA}, CONTA CONTABIL: "
        "{CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV} COM SALDO DE {SALDOINICIAL} E NÃO ENCONTRANDO NO XML "
        "ANTERIOR!";
    // A single INNER JOIN on TABEMPRESA drops any journal row whose UG has no entity row.
    // s1SemJuncoes is set only in kinds whose S1 expressions all read CONDIA_TCE alone: (18) and
    // (22) to (25). The advance and budget kinds check TABEMPRESA, TABORGAO and TABUNIDADE columns
    // in S1 and leave it unset.
    t.juncoes = {JUNCAO_TABEMPRESA};
    t.s1SemJuncoes = true;
    // The UG entry's expression is the braced {UG} placeholder, not a table column, in every kind
    // of this file. The other entries pair a CONDIA_TCE expression with the output name that
    // chaveAbertura and linhaS2 use.
    t.grupo = {{"{UG}", "UG"},
               {"CONDIA_TCE.VINGRUPO", "VINGRUPO"},
               {"CONDIA_TCE.VINCODIGO", "VINCODIGO"},
               {"CONDIA_TCE.FONGRUPO", "FONGRUPO"},
               {"CONDIA_TCE.CODRE", "CODRE"},
               {"CONDIA_TCE.DATA_XML", "DATA_XML"},
               {"CONDIA_TCE.BALCO", "BALCO"}};
    // Each S1 entry pairs an expression, its output name and the message for an empty value. UG
    // and BALCO are grouped but are not in (18)'s S1 list.
    t.s1 = {{"CONDIA_TCE.FONGRUPO", "FONGRUPO", "**Campo Fonte de Recurso (FONGRUPO) não pode ser vazio"},
            {"CONDIA_TCE.VINGRUPO", "VINGRUPO", "**Campo Grupo do Código de Aplicação (VINGRUPO) não pode ser vazio"},
            {"CONDIA_TCE.VINCODIGO", "VINCODIGO",
             "**Campo Desdobro do Código de Aplicação (VINCODIGO) não pode ser vazio"},
            {"CONDIA_TCE.CODRE", "CODRE", "**Campo Código da Receita (CODRE) não pode ser vazio"},
            {"CONDIA_TCE.DATA_XML", "DATA_XML", "**Campo Data da Arrecadação (DATA_XML) não pode ser vazio"}};
    // CLASSIFICACAO is converted from CODRE. The message names {CODRE}, the source column, not a
    // converted value.
    TRegraColuna receita{"CLASSIFICACAO", {"CODRE"}, Conversor::CodigoReceita,
                         "MÓDULO CONTAS -  CODIGO DE RECEITA {CODRE} INVÁLIDO PARA REZERE"};
    // In this file guardaRecusado is set only on this rule and on the category rule of (26) and
    // (27).
    receita.guardaRecusado = true;
    // CODIGOAPLICACAO is the one rule here built from two columns, VINGRUPO and VINCODIGO, and its
    // message names both columns.
    t.regras = {receita,
                {"FONTERECURSOS", {"FONGRUPO"}, Conversor::Inteiro00, "CAMPO \"FONGRUPO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO"},
                {"CODIGOAPLICACAO", {"VINGRUPO", "VINCODIGO"}, Conversor::AplicacaoVerificada,
                 "CAMPO \"VINGRUPO\" E/OU \"VINCODIGO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO"},
                {"MESDIA", {"DATA_XML"}, Conversor::Data, "CAMPO \"DATA_XML\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO"}};
    // chaveAbertura repeats grupo's seven output names in grupo's order. chaveS5 lists rule
    // outputs only, so UG, BALCO and the raw journal columns are not part of the S5 key.
    t.chaveAbertura = {"UG", "VINGRUPO", "VINCODIGO", "FONGRUPO", "CODRE", "DATA_XML", "BALCO"};
    t.chaveS5 = {"CLASSIFICACAO", "MESDIA", "FONTERECURSOS", "CODIGOAPLICACAO"};
    // Each element pairs an XML element name with the rule output that fills it. All four rule
    // outputs of (18) appear here.
    t.elementos = {{"ClassificacaoEconomicaReceita", "CLASSIFICACAO"},
                   {"FonteRecursos", "FONTERECURSOS"},
                   {"CodigoAplicacao", "CODIGOAPLICACAO", TipoElemento::Texto, true},
                   {"MesDia", "MESDIA"}};
    t.aposS6b = receitaDiario;
    return t;
}

// ---- (19) to (21): advances ---------------------------------------------------------

// What each advance gives the family beside its names and texts.
struct Adiantamento {
    std::string s1Data;        // the S1 date line
    // colunaData names the rule output built from DATA_XML, and it is reused as an entry of
    // chaveS5. elementoData is the XML element that carries it.
    std::string colunaData, elementoData;
    std::string prefixoUoUe;   // (20) writes its UO and UE lines with a prefix of their own
};

// Builds the family part of (19) to (21). The shape is chosen by t.numero, so callers must set
// numero first. Any number other than 19 gives the (20)/(21) shape, with no AD_PERIODO in the
// group, rules, keys or elements.
void adiantamento(TTipoContaCorrente& t, const Adiantamento& a) {
    const bool periodo = t.numero == 19;
    // The three LEFT JOINs keep rows that have no matching body, unit or entity. The body is
    // matched on CODLO's first two characters as PODER and the next two as ORGAO, so a CODLO
    // starting "0203" looks for PODER "02" and ORGAO "03".
    t.juncoes = {JUNCOES_LOCAL[0], JUNCOES_LOCAL[1], JUNCOES_LOCAL[2]};
    // UO and UE take the entry's own column first and fall back to the joined code. With
    // CONDIA_TCE.UO null and TABORGAO.CODREZERE 7, UO is 7; with neither present, UO is null.
    const TColunaGrupo ug{"{UG}", "UG"}, ndoc{"CONDIA_TCE.NDOC", "NDOC"}, ano{"CONDIA_TCE.ANO_DOC", "ANO_DOC"},
        orgao{"TABEMPRESA.CODREZERE", "ORGAO"}, uo{"COALESCE(CONDIA_TCE.UO, TABORGAO.CODREZERE)", "UO"},
        ue{"COALESCE(CONDIA_TCE.UE, TABUNIDADE.CODREZERE)", "UE"}, tipo{"CONDIA_TCE.FORN_TIPO", "FORN_TIPO"},
        ident{"CONDIA_TCE.FORN_IDENT", "FORN_IDENT"}, data{"CONDIA_TCE.DATA_XML", "DATA_XML"},
        per{"CONDIA_TCE.AD_PERIODO", "AD_PERIODO"}, balco{"CONDIA_TCE.BALCO", "BALCO"};
    // For (19) the group has eleven columns, with AD_PERIODO just before BALCO. (20) and (21) have
    // ten.
    t.grupo = {ug, ndoc, ano, orgao, uo, ue, tipo, ident, data};
    if (periodo) t.grupo.push_back(per);
    t.grupo.push_back(balco);
    // All three list an empty AD_PERIODO, though only (19) keys on it.
    t.s1 = {{"TABEMPRESA.CODREZERE", "ORGAO", "**Campo Orgão (UG) não pode ser vazio"},
            {"COALESCE(CONDIA_TCE.UO, TABORGAO.CODREZERE)", "UO",
             "**Campo Unidade Orçamentária (UO) não pode ser vazio"},
            {"COALESCE(CONDIA_TCE.UE,TABUNIDADE.CODREZERE)", "UE", "**Campo Unidade Executora (UE) não pode ser vazio"},
            {"CONDIA_TCE.DATA_XML", "DATA_XML", a.s1Data},
            {"CONDIA_TCE.NDOC", "NDOC", "**Campo Número do Empenho (NDOC) não pode ser vazio"},
            {"CONDIA_TCE.ANO_DOC", "ANO_DOC", "**Campo Ano do Empenho (ANO_DOC) não pode ser vazio"},
            {"CONDIA_TCE.FORN_TIPO", "FORN_TIPO", "**Campo Tipo do Fornecedor (FORN_TIPO) não pode ser vazio"},
            {"CONDIA_TCE.FORN_IDENT", "FORN_IDENT", "**Campo Número do Fornecedor (FORN_IDENT) não pode ser vazio"},
            {"CONDIA_TCE.AD_PERIODO", "AD_PERIODO",
             "**Campo Período do Adiantamento (AD_PERIODO) não pode ser vazio"}};
    // The UO and UE rules are kept as named objects so that both can take the family's prefix
    // before they go into the list.
    TRegraColuna rUo{"UO", {"UO"}, Conversor::Inteiro, kSemRezereUo};
    TRegraColuna rUe{"UE", {"UE"}, Conversor::Inteiro, kSemRezereUe};
    // The chained assignment gives both rules the same prefix. Only (20) passes a text here, and
    // it differs from its prefixoCampo by an extra space before the dash.
    rUo.prefixo = rUe.prefixo = a.prefixoUoUe;
    // rIdent and rTipo are built once and pushed further down in an order that depends on the
    // kind.
    const TRegraColuna rIdent{"NUMEROCREDOR",
                              {"FORN_IDENT"},
                              Conversor::TextoNaoVazio,
                              "CAMPO \"FORN_IDENT\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"};
    const TRegraColuna rTipo{
        "TIPOCREDOR", {"FORN_TIPO"}, Conversor::Inteiro00, "CAMPO \"FORN_TIPO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"};
    // The first five rules are common to all three advances. Their S5 outputs ORGAO, UO and UE
    // feed the integer EntidadeOrcamentaria elements.
    t.regras = {
        {"ORGAO", {"ORGAO"}, Conversor::Inteiro, kSemRezereEntidade},
        rUo,
        rUe,
        {"NUMEROEMPENHO", {"NDOC"}, Conversor::TextoNaoVazio, "CAMPO \"NDOC\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
        {"ANOEMPENHO",
         {"ANO_DOC"},
         Conversor::TextoNaoVazio,
         "CAMPO \"ANO_DOC\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"}};
    // Only (19) gets PERIODOAPLICACAO, placed after ANOEMPENHO and before the date rule.
    if (periodo)
        t.regras.push_back({"PERIODOAPLICACAO",
                            {"AD_PERIODO"},
                            Conversor::Inteiro,
                            "CAMPO \"ADP_PERIODO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"});
    // The date rule's output is the kind's own name (DATAPAGAMENTO, DATAPRESTACAOCONTAS or
    // DATADEVOLUCAO). The same name reappears in chaveS5 and in the S5 messages.
    t.regras.push_back(
        {a.colunaData, {"DATA_XML"}, Conversor::Data, "CAMPO \"DATA_XML\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"});
    // Rule order is the only difference here. (19) checks NUMEROCREDOR before TIPOCREDOR, while
    // (20) and (21) check them the other way round; every advance has both rules.
    if (periodo) {
        t.regras.push_back(rIdent);
        t.regras.push_back(rTipo);
    } else {
        t.regras.push_back(rTipo);
        t.regras.push_back(rIdent);
    }
    // Both keys hold the group's names, but in different orders. (19) puts ORGAO, UO and UE right
    // after UG and AD_PERIODO before DATA_XML. (20) and (21) follow the group's own order.
    t.chaveAbertura = periodo ? std::vector<std::string>{"UG", "ORGAO", "UO", "UE", "NDOC", "ANO_DOC", "FORN_TIPO",
                                                         "FORN_IDENT", "AD_PERIODO", "DATA_XML", "BALCO"}
                              : std::vector<std::string>{"UG", "NDOC", "ANO_DOC", "ORGAO", "UO", "UE", "FORN_TIPO",
                                                         "FORN_IDENT", "DATA_XML", "BALCO"};
    // The S5 key has nine entries for (19) and eight for (20) and (21). It holds these five, then
    // PERIODOAPLICACAO for (19) only, then the date output, TIPOCREDOR and NUMEROCREDOR.
    t.chaveS5 = {"ORGAO", "UO", "UE", "NUMEROEMPENHO", "ANOEMPENHO"};
    if (periodo) t.chaveS5.push_back("PERIODOAPLICACAO");
    t.chaveS5.insert(t.chaveS5.end(), {a.colunaData, "TIPOCREDOR", "NUMEROCREDOR"});
    // Advances, like (26) and (27), turn elementoEntidade off and list the three
    // EntidadeOrcamentaria elements (Orgao, UO and UE) as integers.
    t.elementoEntidade = false;
    t.elementos = {{"EntidadeOrcamentaria/gen:Orgao", "ORGAO", TipoElemento::Inteiro},
                   {"EntidadeOrcamentaria/gen:UO", "UO", TipoElemento::Inteiro},
                   {"EntidadeOrcamentaria/gen:UE", "UE", TipoElemento::Inteiro},
                   {"NumeroEmpenho/gen:Numero", "NUMEROEMPENHO"},
                   {"NumeroEmpenho/gen:Ano", "ANOEMPENHO"}};
    // The period element sits between the commitment year and the date, as in the rule list.
    if (periodo) t.elementos.push_back({"PeriodoAplicacao", "PERIODOAPLICACAO", TipoElemento::Inteiro});
    t.elementos.push_back({a.elementoData, a.colunaData});
    // The Credor element comes last for advances and first for agreements and contracts. It is
    // filled from NUMEROCREDOR and names TIPOCREDOR as its second column.
    t.elementos.push_back({"Credor", "NUMEROCREDOR", TipoElemento::Credor, false, "TIPOCREDOR"});
}

// (19) is the only advance keyed on AD_PERIODO, and the only one whose S2 line prints it.
TTipoContaCorrente concessaoAdiantamentos() {
    TTipoContaCorrente t;
    // adiantamento reads numero to pick the (19) shape, so it must be set before the call at the
    // end of this function.
    t.numero = 19;
    t.parte = 5;
    t.tabela = "ADP_CCR_CONCADIANTAMENTO";
    t.item = "ConcessaoAdiantamentos";
    t.rotulo = "(19)ConcessaoAdiantamento";
    t.tag = "ERRO TAG: (19)CONCESSAOADIANTAMENTO";
    t.prefixoCampo = "(19)CONCESSÃOADIANTAMENTO - ERRO: ";
    t.prefixoS5 = "CONCESSAOADIANTAMENTO(19): ";
    t.gravacao = "CONCESSAOADIANTAMENTO(19): ERRO AO GRAVAR A TABELA DE CONCESSÃO DE ADIANTAMENTO "
                 "(ADP_CCR_CONCADIANTAMENTO)!";
    comum(t);
    t.linhaS2 = "CONTA CORRENTE: UG: {UG}; CONTA CONTÁBIL: {BALCO}; EMPENHO: {NDOC}; ANO: {ANO_DOC}; ORGÃO.: {ORGAO}; "
                "UO: {UO}; UE: {UE}; PERIODO: {AD_PERIODO}; TIPO FORNEC: {FORN_TIPO}; FORNEC.: {FORN_IDENT}; DATA: "
                "{DATA_XML} == SALDO: {SALDO}";
    t.mensagemS5Diferenca = "CONCESSAOADIANTAMENTO(19): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO "
                            "DIÁRIO ({SALDOINICIAL}) PARA O EMPENHO >= NUMERO: {NUMEROEMPENHO}/{ANOEMPENHO}, ORGÃO: "
                            "{ORGAO}, UO: {UO}, UE: {UE}, DATA DE PAGAMENTO: {DATAPAGAMENTO}, PERÍODO DE APLICAÇÃO: "
                            "{PERIODOAPLICACAO}, TIPO DE CREDOR: {TIPOCREDOR}, NUMERO CREDOR: {NUMEROCREDOR}, CONTA "
                            "CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV}!";
    t.mensagemS5Ausente = "CONCESSAOADIANTAMENTO(19): EMPENHO >= NUMERO: {NUMEROEMPENHO}/{ANOEMPENHO}, ORGÃO: {ORGAO}, "
                          "UO: {UO}, UE: {UE}, DATA DE PAGAMENTO: {DATAPAGAMENTO}, PERÍODO DE APLICAÇÃO: "
                          "{PERIODOAPLICACAO}, TIPO DE CREDOR: {TIPOCREDOR}, NUMERO CREDOR: {NUMEROCREDOR}, CONTA "
                          "CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV} COM SALDO DE {SALDOINICIAL} E NÃO "
                          "ENCONTRANDO NO XML ANTERIOR!";
    // The initializer fills Adiantamento in declaration order: the S1 date message, the date
    // output DATAPAGAMENTO, the XML element DataPagamento, and an empty UO/UE prefix.
    adiantamento(t, {"**Campo Data da Concessão (DATA_XML) não pode ser vazio", "DATAPAGAMENTO", "DataPagamento", ""});
    return t;
}

TTipoContaCorrente utilizadoAdiantamentos() {
    TTipoContaCorrente t;
    t.numero = 20;
    t.parte = 5;
    t.tabela = "ADP_CCR_UTILADIANTAMENTO";
    t.item = "UtilizadoAdiantamentos";
    t.rotulo = "(20)UtilizadoAdiantamento";
    t.tag = "ERRO TAG: (20)ADIANTAMENTOUTILIZADO";
    t.prefixoCampo = "(20)ADIANTAMENTOUTILIZADO - ERRO: ";
    t.prefixoS5 = "ADIANTAMENTOUTILIZADO(20): ";
    t.gravacao = "ADIANTAMENTOUTILIZADO(20): ERRO AO GRAVAR A TABELA DE ADIANTAMENTO UTILIZADO "
                 "(ADP_CCR_UTILADIANTAMENTO)!";
    comum(t);
    // (20) groups on FORN_TIPO and FORN_IDENT, but its S2 line does not print them, while (19) and
    // (21) do.
    t.linhaS2 = "CONTA CORRENTE: UG: {UG}; CONTA CONTÁBIL: {BALCO}; EMPENHO: {NDOC}; ANO: {ANO_DOC}; ORGÃO.: {ORGAO}; "
                "UO: {UO}; UE: {UE}; DATA: {DATA_XML} == SALDO: {SALDO}";
    t.mensagemS5Diferenca = "ADIANTAMENTOUTILIZADO(20): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO "
                            "DIÁRIO ({SALDOINICIAL}) PARA O EMPENHO >= NUMERO: {NUMEROEMPENHO}/{ANOEMPENHO}, ORGÃO: "
                            "{ORGAO}, UO: {UO}, UE: {UE}, DATA DA PRESTAÇÃO: {DATAPRESTACAOCONTAS}, TIPO DE CREDOR: "
                            "{TIPOCREDOR}, NUMERO CREDOR: {NUMEROCREDOR}, CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE "
                            "ZORV: {ENTIDADE_ZORV}!";
    t.mensagemS5Ausente = "ADIANTAMENTOUTILIZADO(20): EMPENHO >= NUMERO: {NUMEROEMPENHO}/{ANOEMPENHO}, ORGÃO: {ORGAO}, "
                          "UO: {UO}, UE: {UE}, DATA DA PRESTAÇÃO: {DATAPRESTACAOCONTAS}, TIPO DE CREDOR: {TIPOCREDOR}, "
                          "NUMERO CREDOR: {NUMEROCREDOR}, CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: "
                          "{ENTIDADE_ZORV} COM SALDO DE {SALDOINICIAL} E NÃO ENCONTRANDO NO XML ANTERIOR!";
    // (20) is the one advance that passes a prefix for its UO and UE lines.
    adiantamento(t, {"**Campo Data da Prestação (DATA_XML) não pode ser vazio", "DATAPRESTACAOCONTAS",
                     "DataPrestacaoContas", "(20)ADIANTAMENTOUTILIZADO  - ERRO: "});
    return t;
}

TTipoContaCorrente devolucaoAdiantamentos() {
    TTipoContaCorrente t;
    t.numero = 21;
    t.parte = 5;
    t.tabela = "ADP_CCR_DEVOLADIANTAMENTO";
    t.item = "DevolucaoAdiantamentos";
    t.rotulo = "(21)DevolucaoAdiantamentos";
    t.tag = "ERRO TAG: (21)DEVOLUCAOADIANTAMENTO";
    t.prefixoCampo = "(21)DEVOLUÇÃOADIANTAMENTOS - ERRO: ";
    t.prefixoS5 = "DEVOLUCAOADIANTAMENTOS(21): ";
    t.gravacao = "DEVOLUCAOADIANTAMENTOS(21): ERRO AO GRAVAR A TABELA DE DEVOLUÇÃO DE ADIANTAMENTOS "
                 "(ADP_CCR_DEVOLADIANTAMENTO)!";
    comum(t);
    t.linhaS2 = "CONTA CORRENTE: UG: {UG}; CONTA CONTÁBIL: {BALCO}; EMPENHO: {NDOC}; ANO: {ANO_DOC}; ORGÃO.: {ORGAO}; "
                "UO: {UO}; UE: {UE}; TIPO FORNEC: {FORN_TIPO}; FORNEC.: {FORN_IDENT}; DATA: {DATA_XML} == SALDO: "
                "{SALDO}";
    t.mensagemS5Diferenca = "DEVOLUCAOADIANTAMENTOS(21): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO "
                            "DIÁRIO ({SALDOINICIAL}) PARA O EMPENHO >= NUMERO: {NUMEROEMPENHO}/{ANOEMPENHO}, ORGÃO: "
                            "{ORGAO}, UO: {UO}, UE: {UE}, DATA DA DEVOLUÇÃO: {DATADEVOLUCAO}, TIPO DE CREDOR: "
                            "{TIPOCREDOR}, NUMERO CREDOR: {NUMEROCREDOR}, CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE "
                            "ZORV: {ENTIDADE_ZORV}!";
    t.mensagemS5Ausente = "DEVOLUCAOADIANTAMENTOS(21): EMPENHO >= NUMERO: {NUMEROEMPENHO}/{ANOEMPENHO}, ORGÃO: "
                          "{ORGAO}, UO: {UO}, UE: {UE}, DATA DA DEVOLUÇÃO: {DATADEVOLUCAO}, TIPO DE CREDOR: "
                          "{TIPOCREDOR}, NUMERO CREDOR: {NUMEROCREDOR}, CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE "
                          "ZORV: {ENTIDADE_ZORV} COM SALDO DE {SALDOINICIAL} E NÃO ENCONTRANDO NO XML ANTERIOR!";
    // (21) takes the same ten-column shape as (20), with DATADEVOLUCAO as its date output.
    adiantamento(t, {"**Campo Data da Devolução (DATA_XML) não pode ser vazio", "DATADEVOLUCAO", "DataDevolucao", ""});
    return t;
}

// ---- (22) to (25): agreements and contracts -------------------------------------------

// What each agreement gives the family beside its names and texts.
struct Convenio {
    std::string s1Data, colunaData, elementoData;
    bool tipoAntes;  // FORN_TIPO checked before FORN_IDENT
};

// Builds the family part of (22) to (24). Unlike adiantamento it never reads t.numero, so every
// difference comes from the Convenio passed in.
void convenio(TTipoContaCorrente& t, const Convenio& c) {
    t.juncoes = {JUNCAO_TABEMPRESA};
    t.s1SemJuncoes = true;
    // Seven group columns, all from CONDIA_TCE except UG, in the same order as chaveAbertura
    // below.
    t.grupo = {{"{UG}", "UG"},
               {"CONDIA_TCE.NUMCONV", "NUMCONV"},
               {"CONDIA_TCE.ANO_CONV", "ANO_CONV"},
               {"CONDIA_TCE.FORN_TIPO", "FORN_TIPO"},
               {"CONDIA_TCE.FORN_IDENT", "FORN_IDENT"},
               {"CONDIA_TCE.DATA_XML", "DATA_XML"},
               {"CONDIA_TCE.BALCO", "BALCO"}};
    // The S1 list opens with the date check. Its message is the only one that varies across the
    // three agreements.
    t.s1 = {{"CONDIA_TCE.DATA_XML", "DATA_XML", c.s1Data},
            {"CONDIA_TCE.NUMCONV", "NUMCONV", "**Campo Número do Convênio (NUMCONV) não pode ser vazio"},
            {"CONDIA_TCE.ANO_CONV", "ANO_CONV", "**Campo Ano do Convênio (ANO_CONV) não pode ser vazio"},
            {"CONDIA_TCE.FORN_TIPO", "FORN_TIPO", "**Campo Tipo do Fornecedor (FORN_TIPO) não pode ser vazio"},
            {"CONDIA_TCE.FORN_IDENT", "FORN_IDENT", "**Campo Número do Fornecedor (FORN_IDENT) não pode ser vazio"}};
    const TRegraColuna rTipo{
        "TIPOCREDOR", {"FORN_TIPO"}, Conversor::Inteiro00, "CAMPO \"FORN_TIPO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"};
    const TRegraColuna rIdent{"NUMEROCREDOR",
                              {"FORN_IDENT"},
                              Conversor::TextoNaoVazio,
                              "CAMPO \"FORN_IDENT\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"};
    // (22) passes tipoAntes as true, (23) and (24) as false. The agreement number, its year and
    // the date follow, so each agreement has five rules.
    t.regras = c.tipoAntes ? std::vector<TRegraColuna>{rTipo, rIdent} : std::vector<TRegraColuna>{rIdent, rTipo};
    t.regras.push_back({"NUMEROCONVENIO",
                        {"NUMCONV"},
                        Conversor::TextoNaoVazio,
                        "CAMPO \"NUMCONV\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"});
    t.regras.push_back({"ANOCONVENIO",
                        {"ANO_CONV"},
                        Conversor::TextoNaoVazio,
                        "CAMPO \"ANO_CONV\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"});
    t.regras.push_back(
        {c.colunaData, {"DATA_XML"}, Conversor::Data, "CAMPO \"DATA_XML\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"});
    // chaveAbertura names the seven group outputs. chaveS5 names the five rule outputs, ending
    // with the kind's own date output, e.g. DATACONCESSAO for (22).
    t.chaveAbertura = {"UG", "NUMCONV", "ANO_CONV", "FORN_TIPO", "FORN_IDENT", "DATA_XML", "BALCO"};
    t.chaveS5 = {"NUMEROCONVENIO", "ANOCONVENIO", "TIPOCREDOR", "NUMEROCREDOR", c.colunaData};
    t.elementos = {{"Credor", "NUMEROCREDOR", TipoElemento::Credor, false, "TIPOCREDOR"},
                   {"NumeroConvenio/gen:Numero", "NUMEROCONVENIO"},
                   {"NumeroConvenio/gen:Ano", "ANOCONVENIO"},
                   {c.elementoData, c.colunaData}};
}

TTipoContaCorrente concessaoConvenios() {
    TTipoContaCorrente t;
    t.numero = 22;
    t.parte = 5;
    t.tabela = "ADP_CCR_CONCESSAOCONVENIO";
    t.item = "ConcessaoConvenios";
    t.rotulo = "(22)ConcessaoConvenios";
    t.tag = "ERRO TAG: (22)CONCESSAOCONVENIO";
    t.prefixoCampo = "(22)CONCESSÃOCONVENIOS - ERRO: ";
    t.prefixoS5 = "CONCESSÃOCONVENIOS(22): ";
    t.gravacao = "CONCESSAOCONVENIOS(22): ERRO AO GRAVAR A TABELA DE CONCESSÃO DE CONVÊNIOS "
                 "(ADP_CCR_CONCESSAOCONVENIO)!";
    comum(t);
    t.linhaS2 = "CONTA CORRENTE: UG: {UG}; CONTA CONTÁBIL: {BALCO}; CONVÊNIO: {NUMCONV}; ANO: {ANO_CONV}; TIPO "
                "FORNEC.: {FORN_TIPO}; FORNEC.: {FORN_IDENT}; DATA: {DATA_XML} == SALDO: {SALDO}";
    t.mensagemS5Diferenca = "CONCESSÃOCONVENIOS(22): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO DIÁRIO "
                            "({SALDOINICIAL}) PARA O CONVÊNIO >= NUMERO: {NUMEROCONVENIO}/{ANOCONVENIO}, TIPO DE "
                            "CREDOR: {TIPOCREDOR}, NÚMERO DO CREDOR: {NUMEROCREDOR}, DATA CONCESSÃO: {DATACONCESSAO}, "
                            "CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV}!";
    t.mensagemS5Ausente = "CONCESSÃOCONVENIOS(22): CONVÊNIO >= NUMERO: {NUMEROCONVENIO}/{ANOCONVENIO}, TIPO DE CREDOR: "
                          "{TIPOCREDOR}, NÚMERO DO CREDOR: {NUMEROCREDOR}, DATA CONCESSÃO: {DATACONCESSAO}, CONTA "
                          "CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV} COM SALDO DE {SALDOINICIAL} E NÃO "
                          "ENCONTRANDO NO XML ANTERIOR!";
    // The fields are, in order: S1 date message, date output DATACONCESSAO, element DataConcessao,
    // and tipoAntes set to true.
    convenio(t, {"**Campo Data da Concessão (DATA_XML) não pode ser vazio", "DATACONCESSAO", "DataConcessao", true});
    return t;
}

TTipoContaCorrente recebimentoConvenios() {
    TTipoContaCorrente t;
    t.numero = 23;
    t.parte = 5;
    t.tabela = "ADP_CCR_RECEBCONVENIO";
    t.item = "RecebimentoConvenios";
    t.rotulo = "(23)RecebimentoConvenios";
    t.tag = "ERRO TAG: (23)RECEBIMENTOCONVENIO";
    t.prefixoCampo = "(23)RECEBIMENTOCONVÊNIOS - ERRO: ";
    t.prefixoS5 = "RECEBIMENTOCONVENIOS(23): ";
    t.gravacao = "RECEBIMENTOCONVENIOS(23): ERRO AO GRAVAR A TABELA DE RECEBIMENTO DE CONVENIOS "
                 "(ADP_CCR_RECEBCONVENIO)!";
    comum(t);
    t.linhaS2 = "CONTA CORRENTE: UG: {UG}; CONTA CONTÁBIL: {BALCO}; CONVÊNIO: {NUMCONV}; ANO: {ANO_CONV}; TIPO "
                "FORNEC.: {FORN_TIPO}; FORNEC.: {FORN_IDENT}; DATA: {DATA_XML} == SALDO: {SALDO}";
    t.mensagemS5Diferenca = "RECEBIMENTOCONVENIOS(23): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO DIÁRIO "
                            "({SALDOINICIAL}) PARA O CONVÊNIO >= NUMERO: {NUMEROCONVENIO}/{ANOCONVENIO}, TIPO DE "
                            "CREDOR: {TIPOCREDOR}, NÚMERO DO CREDOR: {NUMEROCREDOR}, DATA RECEBIMENTO: "
                            "{DATARECEBIMENTO}, CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV}!";
    t.mensagemS5Ausente = "RECEBIMENTOCONVENIOS(23): CONVÊNIO >= NUMERO: {NUMEROCONVENIO}/{ANOCONVENIO}, TIPO DE "
                          "CREDOR: {TIPOCREDOR}, NÚMERO DO CREDOR: {NUMEROCREDOR}, DATA RECEBIMENTO: "
                          "{DATARECEBIMENTO}, CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV} COM "
                          "SALDO DE {SALDOINICIAL} E NÃO ENCONTRANDO NO XML ANTERIOR!";
    convenio(t, {"**Campo Data do Recebimento (DATA_XML) não pode ser vazio", "DATARECEBIMENTO", "DataRecebimento",
                 false});
    return t;
}

TTipoContaCorrente quitacaoConvenios() {
    TTipoContaCorrente t;
    t.numero = 24;
    t.parte = 5;
    t.tabela = "ADP_CCR_QUITACAOCONVENIO";
    t.item = "QuitacaoConvenios";
    t.rotulo = "(24)QuitacaoConvenios";
    t.tag = "ERRO TAG: (24)QUITACAOCONVENIO";
    t.prefixoCampo = "(24)QUITAÇÃOCONVÊNIOS - ERRO: ";
    t.prefixoS5 = "QUITACAOCONVENIO(24): ";
    t.gravacao = "QUITACAOCONVENIO(24): ERRO AO GRAVAR A TABELA DE QUITAÇÃO DE CONVENIOS (ADP_CCR_QUITACAOCONVENIO)!";
    comum(t);
    t.linhaS2 = "CONTA CORRENTE: UG: {UG}; CONTA CONTÁBIL: {BALCO}; CONVÊNIO: {NUMCONV}; ANO: {ANO_CONV}; TIPO "
                "FORNEC.: {FORN_TIPO}; FORNEC.: {FORN_IDENT}; DATA: {DATA_XML} == SALDO: {SALDO}";
    t.mensagemS5Diferenca = "QUITACAOCONVENIO(24): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO DIÁRIO "
                            "({SALDOINICIAL}) PARA O CONVÊNIO >= NUMERO: {NUMEROCONVENIO}/{ANOCONVENIO}, TIPO DE "
                            "CREDOR: {TIPOCREDOR}, NÚMERO DO CREDOR: {NUMEROCREDOR}, DATA QUITAÇÃO: {DATAQUITACAO}, "
                            "CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV}!";
    t.mensagemS5Ausente = "QUITACAOCONVENIO(24): CONVÊNIO >= NUMERO: {NUMEROCONVENIO}/{ANOCONVENIO}, TIPO DE CREDOR: "
                          "{TIPOCREDOR}, NÚMERO DO CREDOR: {NUMEROCREDOR}, DATA QUITAÇÃO: {DATAQUITACAO}, CONTA "
                          "CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV} COM SALDO DE {SALDOINICIAL} E NÃO "
                          "ENCONTRANDO NO XML ANTERIOR!";
    convenio(t, {"**Campo Data da Quitação (DATA_XML) não pode ser vazio", "DATAQUITACAO", "DataQuitacao", false});
    return t;
}

// A contract sent without its number is told once its item has it.
void numeroContrato(TContextoContasCorrentes& ctx, const TTipoContaCorrente&, const plat::Cursor& cur) {
    const int c = cur.indexOf("NUMEROCONTRATO");
    // A null NUMEROCONTRATO reads as an empty string, so it goes on to the error below.
    std::string n = cur.isNull(size_t(c)) ? std::string() : cur.value(size_t(c)).asString();
    // A value of spaces only also counts as missing. For "   " find_first_not_of returns npos and
    // the error is logged; for " 12" the function returns at once.
    if (n.find_first_not_of(' ') != std::string::npos) return;
    // The error and a blank line go to Memo1, and ERRO_ENCONTRADO is set; nothing here clears it.
    ctx.janela->Memo1.Add("ERRO: NÚMERO DO CONTRATO NÃO ENCONTRADO NA TABELA DE CONTRATOS DAS ENTIDADES!!!");
    ctx.janela->Memo1.Add("");
    ctx.ERRO_ENCONTRADO = true;
}

// (25) is the one kind here whose group has no date and that has no date rule. It is also the only
// kind hooked per item, through porItem.
TTipoContaCorrente contratos() {
    TTipoContaCorrente t;
    t.numero = 25;
    t.parte = 5;
    t.tabela = "ADP_CCR_CONTRATOS";
    t.item = "Contratos";
    t.rotulo = "(25)Contratos";
    t.tag = "ERRO TAG: (25)CONTRATOS";
    t.prefixoCampo = "(25)CONTRATOS - ERRO: ";
    t.prefixoS5 = "CONTRATOS(25): ";
    t.gravacao = "CONTRATO(25): ERRO AO GRAVAR A TABELA DE CONTRATOS (ADP_CCR_CONTRATOS)!";
    comum(t);
    t.linhaS2 =
        "CONTA CORRENTE: UG: {UG}; CONTA CONTÁBIL: {BALCO}; CONTRATO: {NUMCONTRATO}; ANO: {ANO_CONTRATO}; "
        "TIPO FORNEC.: {FORN_TIPO}; FORNEC.: {FORN_IDENT} == SALDO: {SALDO}";
    // The two comparison messages name the kind differently.
    t.mensagemS5Diferenca =
        "CONTRATOS(25): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO DIÁRIO "
        "({SALDOINICIAL}) PARA O CONTRATO >= NUMERO: {NUMEROCONTRATO}/{ANOCONTRATO}, TIPO CREDOR: {TIPOCREDOR}, "
        "NUMERO CREDOR: {NUMEROCREDOR}, CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV}!";
    t.mensagemS5Ausente =
        "CONTRATO(25): CONTRATO >= NUMERO: {NUMEROCONTRATO}/{ANOCONTRATO}, TIPO CREDOR: "
        "{TIPOCREDOR}, NUMERO CREDOR: {NUMEROCREDOR}, CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: "
        "{ENTIDADE_ZORV} COM SALDO DE {SALDOINICIAL} E NÃO ENCONTRANDO NO XML ANTERIOR!";
    // Like (18) and the agreements, it uses the single entity join, because its S1 list reads only
    // CONDIA_TCE.
    t.juncoes = {JUNCAO_TABEMPRESA};
    t.s1SemJuncoes = true;
    // Six group columns. chaveAbertura below repeats them in the same order.
    t.grupo = {{"{UG}", "UG"},
               {"CONDIA_TCE.NUMCONTRATO", "NUMCONTRATO"},
               {"CONDIA_TCE.ANO_CONTRATO", "ANO_CONTRATO"},
               {"CONDIA_TCE.FORN_TIPO", "FORN_TIPO"},
               {"CONDIA_TCE.FORN_IDENT", "FORN_IDENT"},
               {"CONDIA_TCE.BALCO", "BALCO"}};
    t.s1 = {{"CONDIA_TCE.NUMCONTRATO", "NUMCONTRATO", "**Campo Número do Contrato (NUMCONTRATO) não pode ser vazio"},
            {"CONDIA_TCE.ANO_CONTRATO", "ANO_CONTRATO", "**Campo Ano do Contrato (ANO_CONTRATO) não pode ser vazio"},
            {"CONDIA_TCE.FORN_TIPO", "FORN_TIPO", "**Campo Tipo do Fornecedor (FORN_TIPO) não pode ser vazio"},
            {"CONDIA_TCE.FORN_IDENT", "FORN_IDENT", "**Campo Número do Fornecedor (FORN_IDENT) não pode ser vazio"}};
    // NUMEROCREDOR is checked before TIPOCREDOR, as in (23) and (24), followed by the contract
    // number and year.
    t.regras = {{"NUMEROCREDOR",
                 {"FORN_IDENT"},
                 Conversor::TextoNaoVazio,
                 "CAMPO \"FORN_IDENT\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
                {"TIPOCREDOR",
                 {"FORN_TIPO"},
                 Conversor::Inteiro00,
                 "CAMPO \"FORN_TIPO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
                {"NUMEROCONTRATO",
                 {"NUMCONTRATO"},
                 Conversor::TextoNaoVazio,
                 "CAMPO \"NUMCONTRATO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
                {"ANOCONTRATO",
                 {"ANO_CONTRATO"},
                 Conversor::TextoNaoVazio,
                 "CAMPO \"ANO_CONTRATO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"}};
    t.chaveAbertura = {"UG", "NUMCONTRATO", "ANO_CONTRATO", "FORN_TIPO", "FORN_IDENT", "BALCO"};
    t.chaveS5 = {"NUMEROCONTRATO", "ANOCONTRATO", "TIPOCREDOR", "NUMEROCREDOR"};
    t.elementos = {{"Credor", "NUMEROCREDOR", TipoElemento::Credor, false, "TIPOCREDOR"},
                   {"NumeroContrato/gen:Numero", "NUMEROCONTRATO"},
                   {"NumeroContrato/gen:Ano", "ANOCONTRATO"}};
    // porItem hands numeroContrato the item cursor, whose NUMEROCONTRATO column it tests.
    t.porItem = numeroContrato;
    return t;
}

// ---- (26) and (27): pre-commitment and used appropriation ----------------------------------

void orcamentario(TTipoContaCorrente& t, bool pre) {
    // Builds the family part of (26) and (27), chosen by pre and not by t.numero. The joins are
    // those of the advances, so UO and UE fall back the same way.
    t.juncoes = {JUNCOES_LOCAL[0], JUNCOES_LOCAL[1], JUNCOES_LOCAL[2]};
    // The group starts with UG. (26) then adds PROCESSO and DATA_XML before the twelve shared
    // columns, giving fifteen columns against thirteen for (27).
    t.grupo = {{"{UG}", "UG"}};
    if (pre) t.grupo.insert(t.grupo.end(), {{"CONDIA_TCE.PROCESSO", "PROCESSO"}, {"CONDIA_TCE.DATA_XML", "DATA_XML"}});
    t.grupo.insert(t.grupo.end(), {{"TABEMPRESA.CODREZERE", "ORGAO"},
                                   {"COALESCE(CONDIA_TCE.UO, TABORGAO.CODREZERE)", "UO"},
                                   {"COALESCE(CONDIA_TCE.UE, TABUNIDADE.CODREZERE)", "UE"},
                                   {"CONDIA_TCE.CDFUNCAO", "FUNCAO"},
                                   {"CONDIA_TCE.CDSUBFUNCAO", "SUBFUNCAO"},
                                   {"CONDIA_TCE.CDPROGRAMA", "PROGRAMA"},
                                   {"CONDIA_TCE.CDPROJATIV", "PROJATIV"},
                                   {"CONDIA_TCE.CDCATEC", "CATEC"},
                                   {"CONDIA_TCE.VINGRUPO", "VINGRUPO"},
                                   {"CONDIA_TCE.VINCODIGO", "VINCODIGO"},
                                   {"CONDIA_TCE.FONGRUPO", "FONGRUPO"},
                                   {"CONDIA_TCE.BALCO", "BALCO"}});
    // chaveAbertura is copied from the finished group, names and order alike, so the two stay in
    // step. Neither comum nor the two callers set it before this loop. A column added to grupo
    // after the loop would be missing from the key.
    for (const TColunaGrupo& c : t.grupo) t.chaveAbertura.push_back(c.nome);

    // These eleven checks are shared by both kinds. (26) appends the DATA_XML and PROCESSO checks,
    // making thirteen.
    t.s1 = {{"CONDIA_TCE.FONGRUPO", "FONGRUPO", "**Campo Fonte de Recurso (FONGRUPO) não pode ser vazio"},
            {"CONDIA_TCE.VINGRUPO", "VINGRUPO", "**Campo Grupo do Código de Aplicação (VINGRUPO) não pode ser vazio"},
            {"CONDIA_TCE.VINCODIGO", "VINCODIGO",
             "**Campo Desdobro do Código de Aplicação (VINCODIGO) não pode ser vazio"},
            {"TABEMPRESA.CODREZERE", "ORGAO", "**Campo Orgão (UG) não pode ser vazio"},
            {"COALESCE(CONDIA_TCE.UO, TABORGAO.CODREZERE)", "UO",
             "**Campo Unidade Orçamentária (UO) não pode ser vazio"},
            {"COALESCE(CONDIA_TCE.UE,TABUNIDADE.CODREZERE)", "UE", "**Campo Unidade Executora (UE) não pode ser vazio"},
            {"CONDIA_TCE.CDFUNCAO", "FUNCAO", "**Campo Função (CDFUNCAO) não pode ser vazio"},
            {"CONDIA_TCE.CDSUBFUNCAO", "SUBFUNCAO", "**Campo SubFunção (CDSUBFUNCAO) não pode ser vazio"},
            {"CONDIA_TCE.CDPROGRAMA", "PROGRAMA", "**Campo Programa (CDPROGRAMA) não pode ser vazio"},
            {"CONDIA_TCE.CDPROJATIV", "PROJATIV", "**Campo Programa (CDPROJATIV) não pode ser vazio"},
            {"CONDIA_TCE.CDCATEC", "CATEC", "**Campo Categoria Econômica (CDCATEC) não pode ser vazio"}};
    if (pre)
        t.s1.insert(t.s1.end(), {{"CONDIA_TCE.DATA_XML", "DATA_XML", "**Campo Data de Emissão (DATA_XML) não pode ser vazio"},
                                 {"CONDIA_TCE.PROCESSO", "PROCESSO", "**Campo Processo (PROCESSO) não pode ser vazio"}});

    // The category rule starts with an empty message that each branch replaces. guardaRecusado and
    // semPontos apply to both kinds.
    TRegraColuna categoria{"CLASSIFICACAO", {"CATEC"}, Conversor::ClasseDespesa, ""};
    categoria.guardaRecusado = true;
    categoria.semPontos = true;
    // (26) sets aceitaTipoS and names {PROCESSO} in its message. (27) sets a message for an empty
    // category instead and names {CATEC}.
    if (pre) {
        categoria.aceitaTipoS = true;
        categoria.mensagem = "MÓDULO CONTAS-EMPENHO->({PROCESSO}) CATEGORIA->{CODIGO_CLASSIFICACAO} INVÁLIDA PARA "
                             "REZERE OU NECESSÁRIO O DESDOBRO!)";
    } else {
        categoria.mensagemVazio = "MÓDULO CONTAS->CATEGORIA NÃO PODE SER VAZIO";
        categoria.mensagem = "MÓDULO CONTAS->({CATEC}) CATEGORIA->{CODIGO_CLASSIFICACAO} INVÁLIDA PARA REZERE OU "
                             "NECESSÁRIO O DESDOBRO!)";
    }
    // The order matters below. Counting from 0, the rules are ORGAO, UO, UE, FUNCAO, SUBFUNCAO,
    // PROGRAMA, ACAO, the category, FONTERECURSOS and CODIGOAPLICACAO, so index 8 is
    // FONTERECURSOS. Inserting or removing a rule ahead of it would move (26)'s semAparar flag
    // onto another rule.
    t.regras = {
        {"ORGAO", {"ORGAO"}, Conversor::Inteiro, kSemRezereEntidade},
        {"UO", {"UO"}, Conversor::Inteiro, kSemRezereUo},
        {"UE", {"UE"}, Conversor::Inteiro, kSemRezereUe},
        {"FUNCAO", {"FUNCAO"}, Conversor::TextoNaoVazio, "CAMPO \"FUNCAO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
        {"SUBFUNCAO",
         {"SUBFUNCAO"},
         Conversor::TextoNaoVazio,
         "CAMPO \"SUBFUNCAO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
        {"PROGRAMA",
         {"PROGRAMA"},
         Conversor::TextoNaoVazio,
         "CAMPO \"PROGRAMA\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
        {"ACAO", {"PROJATIV"}, Conversor::TextoNaoVazio, "CAMPO \"PROJATIV\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
        categoria,
        {"FONTERECURSOS",
         {"FONGRUPO"},
         Conversor::Inteiro00,
         "CAMPO \"FONGRUPO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
        {"CODIGOAPLICACAO",
         {"VINGRUPO", "VINCODIGO"},
         Conversor::AplicacaoVerificada,
         "CAMPO \"VINGRUPO\" E/OU \"VINCODIGO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO"}};
    t.elementoEntidade = false;
    // The classification element is ClassificacaoEconomicaDespesa for (26) and
    // ClassificacaoDespesa for (27). Both read the CLASSIFICACAO output.
    t.elementos = {{"EntidadeOrcamentaria/gen:Orgao", "ORGAO", TipoElemento::Inteiro},
                   {"EntidadeOrcamentaria/gen:UO", "UO", TipoElemento::Inteiro},
                   {"EntidadeOrcamentaria/gen:UE", "UE", TipoElemento::Inteiro},
                   {"Funcao", "FUNCAO"},
                   {"SubFuncao", "SUBFUNCAO"},
                   {"Programa", "PROGRAMA"},
                   {"Acao", "ACAO"},
                   {pre ? "ClassificacaoEconomicaDespesa" : "ClassificacaoDespesa", "CLASSIFICACAO"},
                   {"FonteRecursos", "FONTERECURSOS"},
                   {"CodigoAplicacao", "CODIGOAPLICACAO", TipoElemento::Texto, true}};
    // (26) tests its source as read: a blank one is no number.
    if (pre) t.regras[8].semAparar = true;
    // These appends come after the index-8 flag, so they do not shift it. (26) ends with twelve
    // rules and twelve elements, (27) with ten of each.
    if (pre) {
        t.regras.push_back({"NUMPROCORGAO",
                            {"PROCESSO"},
                            Conversor::TextoNaoVazio,
                            "CAMPO \"PROCESSO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"});
        t.regras.push_back(
            {"DATAEMISSAO", {"DATA_XML"}, Conversor::Data, "CAMPO \"DATA_XML\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"});
        t.elementos.push_back({"NumeroProcessoNoOrgao", "NUMPROCORGAO"});
        t.elementos.push_back({"DataEmissao", "DATAEMISSAO"});
        // ORGAO is no part of the search: a changed órgão code is still found.
        t.chaveS5 = {"UO", "UE", "FUNCAO", "SUBFUNCAO", "PROGRAMA", "ACAO", "CLASSIFICACAO", "FONTERECURSOS",
                     "CODIGOAPLICACAO", "NUMPROCORGAO", "DATAEMISSAO"};
        // The S2 line of (26) also prints PROCESSO and DATA_XML, the two group columns that (27)
        // lacks.
        t.linhaS2 =
            "CONTA CORRENTE: UG: {UG}; CONTA CONTÁBIL: {BALCO}; PROCESSO: {PROCESSO}; ORGÃO: {ORGAO}; UO: "
            "{UO}; UE: {UE}; FUNÇÃO: {FUNCAO}; SUBFUNÇÃO: {SUBFUNCAO}; PROGRAMA: {PROGRAMA}; PROJATIV: {PROJATIV}; "
            "CATEC: {CATEC}; FONTE: {FONGRUPO}; VINCULO: {VINGRUPO}.{VINCODIGO}; DATA: {DATA_XML} == SALDO: {SALDO}";
        t.mensagemS5Diferenca =
            "PREEMPENHO(26): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO DIÁRIO "
            "({SALDOINICIAL}) PARA O PREEMPENHO >= UO: {UO}, UE: {UE}, FUNÇÃO: {FUNCAO}, SUBFUNÇÃO: {SUBFUNCAO}, "
            "PROGRAMA: {PROGRAMA}, AÇÃO: {ACAO}, CLASSIFICAÇÃO: {CLASSIFICACAO}, FONTE: {FONTERECURSOS}, CÓDIGO "
            "APLICAÇÃO: {CODIGOAPLICACAO}, PROCESSO: {NUMPROCORGAO}, DATA DE EMISSÃO: {DATAEMISSAO}, CONTA "
            "CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV}!";
        t.mensagemS5Ausente =
            "PREEMPENHO(26): PREEMPENHO >= UO: {UO}, UE: {UE}, FUNÇÃO: {FUNCAO}, SUBFUNÇÃO: "
            "{SUBFUNCAO}, PROGRAMA: {PROGRAMA}, AÇÃO: {ACAO}, CLASSIFICAÇÃO: {CLASSIFICACAO}, FONTE: "
            "{FONTERECURSOS}, CÓDIGO APLICAÇÃO: {CODIGOAPLICACAO}, PROCESSO: {NUMPROCORGAO}, DATA DE EMISSÃO: "
            "{DATAEMISSAO}, CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV} COM SALDO DE "
            "{SALDOINICIAL} E NÃO ENCONTRANDO NO XML ANTERIOR!";
        // Its all-zero rows stay stored and sent.
        t.s6b = false;
    } else {
        // (27) also keys S5 on ORGAO, giving ten entries, where (26) leaves ORGAO out and has
        // eleven.
        t.chaveS5 = {"ORGAO", "UO", "UE", "FUNCAO", "SUBFUNCAO", "PROGRAMA", "ACAO", "CLASSIFICACAO",
                     "FONTERECURSOS", "CODIGOAPLICACAO"};
        t.linhaS2 =
            "CONTA CORRENTE: UG: {UG}; CONTA CONTÁBIL: {BALCO}; ORGÃO: {ORGAO}; UO: {UO}; UE: {UE}; "
            "FUNÇÃO: {FUNCAO}; SUBFUNÇÃO: {SUBFUNCAO}; PROGRAMA: {PROGRAMA}; PROJATIV: {PROJATIV}; CATEC: {CATEC}; "
            "FONTE: {FONGRUPO}; VINCULO: {VINGRUPO}.{VINCODIGO} == SALDO: {SALDO}";
        t.mensagemS5Diferenca =
            "DOTACAOUTILIZADA(27): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO "
            "DIÁRIO ({SALDOINICIAL}) PARA A DOTAÇÃO >= ORGAO: {ORGAO}, UO: {UO}, UE: {UE}, FUNÇÃO: {FUNCAO}, "
            "SUBFUNÇÃO: {SUBFUNCAO}, PROGRAMA: {PROGRAMA}, AÇÃO: {ACAO}, CLASSIFICAÇÃO: {CLASSIFICACAO}, FONTE DE "
            "RECURSO: {FONTERECURSOS}, CODIGO APLICAÇÃO: {CODIGOAPLICACAO}, CONTA CONTABIL: {CONTACONTABIL}, "
            "ENTIDADE ZORV: {ENTIDADE_ZORV}!";
        t.mensagemS5Ausente =
            "DOTACAOUTILIZADA(27): DOTAÇÃO >= ORGAO: {ORGAO}, UO: {UO}, UE: {UE}, FUNÇÃO: "
            "{FUNCAO}, SUBFUNÇÃO: {SUBFUNCAO}, PROGRAMA: {PROGRAMA}, AÇÃO: {ACAO}, CLASSIFICAÇÃO: {CLASSIFICACAO}, "
            "FONTE DE RECURSO: {FONTERECURSOS}, CODIGO APLICAÇÃO: {CODIGOAPLICACAO}, CONTA CONTABIL: "
            "{CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV} COM SALDO DE {SALDOINICIAL} E NÃO ENCONTRANDO NO XML "
            "ANTERIOR!";
        // s5SoComSaldo, linhaJaneiroSemAplicacao and laco are set only for (27) in this file.
        t.s5SoComSaldo = true;
        // The two sentences are joined by a carriage return into one text.
        t.linhaJaneiroSemAplicacao = std::string("DOTACAOUTILIZADA(27): CÓDIGO DE APLICAÇÃO NÃO PODE SER VAZIO!!!") +
                                     "\r" + "EFETUE NOVAMENTE O LANÇAMENTO DE ABERTURA!!!";
        t.laco = LacoCancelamento::Pergunta;
    }
}

// (26) and (27) share comum and orcamentario, and the boolean alone picks their differences.
TTipoContaCorrente preEmpenho() {
    TTipoContaCorrente t;
    t.numero = 26;
    t.parte = 5;
    t.tabela = "ADP_CCR_PREEMPENHO";
    t.item = "PreEmpenho";
    t.rotulo = "(26)PreEmpenho";
    t.tag = "ERRO TAG: (26)PREEMPENHO";
    t.prefixoCampo = "(26)PREEMPENHO - ERRO: ";
    t.prefixoS5 = "PREEMPENHO(26): ";
    t.gravacao = "PREEMPENHO(26): ERRO AO GRAVAR A TABELA DE PRÉ-EMPENHO (ADP_CCR_PREEMPENHO)!";
    comum(t);
    orcamentario(t, true);
    return t;
}

TTipoContaCorrente dotacaoUtilizada() {
    TTipoContaCorrente t;
    t.numero = 27;
    t.parte = 5;
    t.tabela = "ADP_CCR_DOTACAOUTILIZADA";
    t.item = "DotacaoUtilizada";
    t.rotulo = "(27)DotacaoUtilizada";
    t.tag = "ERRO TAG: (27)DOTACAOUTILIZADA";
    t.prefixoCampo = "(27)DOTAÇÃOUTILIZADA - ERRO: ";
    t.prefixoS5 = "DOTACAOUTILIZADA(27): ";
    t.gravacao = "DOTACAOUTILIZADA(27): ERRO AO GRAVAR A TABELA DE DOTAÇÃO UTILIZADA (ADP_CCR_DOTACAOUTILIZADA)!";
    comum(t);
    orcamentario(t, false);
    return t;
}

}  // namespace

// Returns the ten kinds of this Parte in number order, (18) first, so entry k holds kind 18 + k.
// Each kind is built fresh by its function and tagged with its generator name before it is stored.
std::vector<TTipoContaCorrente> TIPOS_PARTE_5() {
    std::vector<TTipoContaCorrente> v;
    v.push_back(gerador("GERA_CC_ARRECADACAO_DIARIA", arrecadacaoDiaria()));
    v.push_back(gerador("GERA_CC_CONCESSAO_ADIANTAMENTOS", concessaoAdiantamentos()));
    v.push_back(gerador("GERA_CC_UTILIZADO_ADIANTAMENTOS", utilizadoAdiantamentos()));
    v.push_back(gerador("GERA_CC_DEVOLUCAO_ADIANTAMENTOS", devolucaoAdiantamentos()));
    v.push_back(gerador("GERA_CC_CONCESSAO_CONVENIOS", concessaoConvenios()));
    v.push_back(gerador("GERA_CC_RECEBIMENTO_CONVENIOS", recebimentoConvenios()));
    v.push_back(gerador("GERA_CC_QUITACAO_CONVENIOS", quitacaoConvenios()));
    v.push_back(gerador("GERA_CC_CONTRATOS", contratos()));
    v.push_back(gerador("GERA_CC_PRE_EMPENHO", preEmpenho()));
    v.push_back(gerador("GERA_CC_DOTACAO_UTILIZADA", dotacaoUtilizada()));
    return v;
}

}  // namespace contas_correntes
