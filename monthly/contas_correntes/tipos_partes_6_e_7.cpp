// Kinds (28) to (35): Partes 6 and 7, as descriptions on the one engine.
// All of them ask "Cancelar?" after the opening balances (kind (32) right
// after the delete) and at every row; texts are the kinds' own, quirks kept.

#include "monthly/contas_correntes/UContasCorrentesGeracao.h"
#include "monthly/contas_correntes/tipos_comum.h"

namespace contas_correntes {

namespace {

// What every kind of these Partes shares beside its names and texts.
void comum(TTipoContaCorrente& t) {
    // Every builder calls this before its own settings, so anything set here can be replaced
    // afterwards: empenho assigns a new join list, (34) appends a second join to this one, and
    // (32) resets the cancel point after the call. Moving comum below those settings would
    // silently undo them.
    rotulosIe(t);
    t.semOrderBy = true;
    t.cancelamento = PontoCancelamento::DentroS3;
    t.laco = LacoCancelamento::Pergunta;
    // The default join list. (30) to (33) and (35) keep it as is, (34) adds the client row after
    // it, and the two commitment kinds replace it through empenho.
    t.juncoes = {JUNCAO_TABEMPRESA};
}

// Kinds (28) and (29): commitments through their location code.
// `prefixoEmpenho` is the NDOC and ANO_DOC messages' own prefix.
void empenho(TTipoContaCorrente& t, const std::string& prefixoEmpenho, bool comData) {
    // Replaces the join list comum set, so empenho must run after comum, as both callers do. The
    // UO and UE expressions below read TABORGAO and TABUNIDADE, which the comum list does not
    // name.
    t.juncoes = {JUNCOES_LOCAL[0], JUNCOES_LOCAL[1], JUNCOES_LOCAL[2]};
    // Grouping expressions with their aliases. UO and UE take the journal's own value and fall
    // back to the organ and unit tables when it is null. The date is pushed before BALCO, so BALCO
    // is the seventh entry for (28) and the eighth for (29).
    t.grupo = {{"{UG}", "UG"},
               {"CONDIA_TCE.NDOC", "NDOC"},
               {"CONDIA_TCE.ANO_DOC", "ANO_DOC"},
               {"TABEMPRESA.CODREZERE", "ORGAO"},
               {"COALESCE(CONDIA_TCE.UO, TABORGAO.CODREZERE)", "UO"},
               {"COALESCE(CONDIA_TCE.UE, TABUNIDADE.CODREZERE)", "UE"}};
    if (comData) t.grupo.push_back({"CONDIA_TCE.DATA_XML", "DATA_XML"});
    t.grupo.push_back({"CONDIA_TCE.BALCO", "BALCO"});
    // Empty-field checks, in the order their messages come out: organ, UO and UE, then the
    // liquidation date for (29) only, then the commitment number and year.
    t.s1 = {{"TABEMPRESA.CODREZERE", "ORGAO", "**Campo Orgão (UG) não pode ser vazio"},
            {"COALESCE(CONDIA_TCE.UO, TABORGAO.CODREZERE)", "UO",
             "**Campo Unidade Orçamentária (UO) não pode ser vazio"},
            {"COALESCE(CONDIA_TCE.UE,TABUNIDADE.CODREZERE)", "UE", "**Campo Unidade Executora (UE) não pode ser vazio"}};
    if (comData)
        t.s1.push_back({"CONDIA_TCE.DATA_XML", "DATA_XML", "**Campo Data de Liquidação (DATA_XML) não pode ser vazio"});
    t.s1.push_back({"CONDIA_TCE.NDOC", "NDOC", "**Campo Número do Empenho (NDOC) não pode ser vazio"});
    t.s1.push_back({"CONDIA_TCE.ANO_DOC", "ANO_DOC", "**Campo Ano do Empenho (ANO_DOC) não pode ser vazio"});
    // Each rule reads the listed grupo aliases and yields the named column. The three body codes
    // must convert to integers, and the organ message carries a {UG} placeholder.
    t.regras = {
        {"ORGAO", {"ORGAO"}, Conversor::Inteiro,
         "CAMPO \"COD. REZERE\" DA ENTIDADE {UG} NÃO INFORMADO NAS CLASSIFICAÇÕES INICIAIS!!!"},
        {"UO", {"UO"}, Conversor::Inteiro,
         "CAMPO \"COD. REZERE\" DA UNIDADE ORÇAMENTÁRIA NÃO INFORMADO NAS CLASSIFICAÇÕES INICIAIS!!!"},
        {"UE", {"UE"}, Conversor::Inteiro,
         "CAMPO \"COD. REZERE\" DA UNIDADE EXECUTORA NÃO INFORMADO NAS CLASSIFICAÇÕES INICIAIS!!!"}};
    // NUMEROEMPENHO and ANOEMPENHO are built apart so they can take the passed prefix before being
    // appended after the three body rules. Only these two rules get a prefix in this helper.
    TRegraColuna ndoc{"NUMEROEMPENHO", {"NDOC"}, Conversor::TextoNaoVazio,
                      "CAMPO \"NDOC\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"};
    TRegraColuna ano{"ANOEMPENHO", {"ANO_DOC"}, Conversor::TextoNaoVazio,
                     "CAMPO \"ANO_DOC\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"};
    // The passed prefix can differ from prefixoCampo. For (28) it has two spaces before the dash,
    // while prefixoCampo has one. For (29) it is the same text as prefixoCampo.
    ndoc.prefixo = ano.prefixo = prefixoEmpenho;
    t.regras.push_back(ndoc);
    t.regras.push_back(ano);
    if (comData)
        t.regras.push_back({"DATALIQUIDACAO", {"DATA_XML"}, Conversor::Data,
                            "CAMPO \"DATA_XML\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"});
    // Mirrors grupo alias for alias and in the same order: UG, document, year, the three bodies,
    // the date when comData is set, then BALCO. That is 7 keys for (28) and 8 for (29).
    t.chaveAbertura = {"UG", "NDOC", "ANO_DOC", "ORGAO", "UO", "UE"};
    if (comData) t.chaveAbertura.push_back("DATA_XML");
    t.chaveAbertura.push_back("BALCO");
    // Every kind in this file sets pulaChaveRepetida next to its chaveAbertura. cronograma does
    // not set it, so (33) and (34) set it themselves.
    t.pulaChaveRepetida = true;
    // This key uses rule outputs rather than grupo aliases, and it leaves out UG and BALCO. It has
    // five columns for (28) and six for (29), where DATALIQUIDACAO is added.
    t.chaveS5 = {"ORGAO", "UO", "UE", "NUMEROEMPENHO", "ANOEMPENHO"};
    if (comData) t.chaveS5.push_back("DATALIQUIDACAO");
    // Only these two kinds set elementoEntidade to false in this file. They write organ, UO and UE
    // as integer elements nested under EntidadeOrcamentaria, with number and year nested under
    // NumeroEmpenho.
    t.elementoEntidade = false;
    t.elementos = {{"EntidadeOrcamentaria/gen:Orgao", "ORGAO", TipoElemento::Inteiro},
                   {"EntidadeOrcamentaria/gen:UO", "UO", TipoElemento::Inteiro},
                   {"EntidadeOrcamentaria/gen:UE", "UE", TipoElemento::Inteiro},
                   {"NumeroEmpenho/gen:Numero", "NUMEROEMPENHO"},
                   {"NumeroEmpenho/gen:Ano", "ANOEMPENHO"}};
    if (comData) t.elementos.push_back({"DataLiquidacao", "DATALIQUIDACAO"});
}

// Kind (28) is the one kind in this file with parte 6; all the others are 7. It has no liquidation
// date, so empenho is called with comData false.
TTipoContaCorrente empenhoEmitido() {
    TTipoContaCorrente t;
    t.numero = 28;
    t.parte = 6;
    t.tabela = "ADP_CCR_EMPENHOEMITIDO";
    t.item = "EmpenhoEmitido";
    t.rotulo = "(28)EmpenhoEmitido";
    t.tag = "ERRO TAG: (28)EMPENHOEMITIDO";
    t.prefixoCampo = "(28)EMPENHOEMITIDO - ERRO: ";
    t.prefixoS5 = "EMPENHOEMITIDO(28): ";
    t.gravacao = "EMPENHOEMITIDO(28): ERRO AO GRAVAR A TABELA DE EMPENHO EMITIDO (ADP_CCR_EMPENHOEMITIDO)!";
    // comum runs before the texts and before empenho, whose join list must replace the one set
    // here.
    comum(t);
    // linhaS2 placeholders are grupo aliases plus {SALDO}. The two S5 messages instead use rule
    // outputs such as {NUMEROEMPENHO}, together with {ANTERIOR}, {SALDOINICIAL}, {CONTACONTABIL}
    // and {ENTIDADE_ZORV}, which no rule here produces.
    t.linhaS2 = "CONTA CORRENTE: UG: {UG}; CONTA CONTÁBIL: {BALCO}; EMPENHO: {NDOC}; ANO: {ANO_DOC}; ORGÃO.: {ORGAO}; "
                "UO: {UO}; UE: {UE} == SALDO: {SALDO}";
    t.mensagemS5Diferenca = "EMPENHOEMITIDO(28): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO DIÁRIO "
                            "({SALDOINICIAL}) PARA O EMPENHO >= NUMERO: {NUMEROEMPENHO}/{ANOEMPENHO}, ORGÃO: {ORGAO}, "
                            "UO: {UO}, UE: {UE}, CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV}!";
    t.mensagemS5Ausente = "EMPENHOEMITIDO(28): EMPENHO >= NUMERO: {NUMEROEMPENHO}/{ANOEMPENHO}, ORGÃO: {ORGAO}, UO: "
                          "{UO}, UE: {UE}, CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV} COM SALDO "
                          "DE {SALDOINICIAL} E NÃO ENCONTRANDO NO XML ANTERIOR!";
    empenho(t, "(28)EMPENHOEMITIDO  - ERRO: ", false);
    return t;
}

// Kind (29) has the same shape as (28) plus the liquidation date. Through comData, DATA_XML is
// added to the grouping, checks and opening key, and DATALIQUIDACAO to the rules, S5 key and
// elements. Its linhaS2 and messages name the date as well.
TTipoContaCorrente liquidacaoEmpenho() {
    TTipoContaCorrente t;
    t.numero = 29;
    t.parte = 7;
    t.tabela = "ADP_CCR_LIQUIDACAOEMPENHO";
    t.item = "LiquidacaoEmpenho";
    t.rotulo = "(29)LiquidacaoEmpenho";
    t.tag = "ERRO TAG: (29)LIQUIDACAOEMPENHO";
    t.prefixoCampo = "(29)LIQUIDAÇÃOEMPENHO - ERRO: ";
    t.prefixoS5 = "LIQUIDACAOEMPENHO(29): ";
    t.gravacao = "LIQUIDACAOEMPENHO(29): ERRO AO GRAVAR A TABELA DE LIQUIDAÇÃO DE EMPENHO (ADP_CCR_LIQUIDACAOEMPENHO)!";
    comum(t);
    t.linhaS2 = "CONTA CORRENTE: UG: {UG}; CONTA CONTÁBIL: {BALCO}; EMPENHO: {NDOC}; ANO: {ANO_DOC}; ORGÃO.: {ORGAO}; "
                "UO: {UO}; UE: {UE}; DATA: {DATA_XML} == SALDO: {SALDO}";
    t.mensagemS5Diferenca = "LIQUIDACAOEMPENHO(29): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO DIÁRIO "
                            "({SALDOINICIAL}) PARA O EMPENHO >= NUMERO: {NUMEROEMPENHO}/{ANOEMPENHO}, ORGÃO: {ORGAO}, "
                            "UO: {UO}, UE: {UE}, DATA LIQUIDAÇÃO: {DATALIQUIDACAO}, CONTA CONTABIL: {CONTACONTABIL}, "
                            "ENTIDADE ZORV: {ENTIDADE_ZORV}!";
    t.mensagemS5Ausente = "LIQUIDACAOEMPENHO(29): EMPENHO >= NUMERO: {NUMEROEMPENHO}/{ANOEMPENHO}, ORGÃO: {ORGAO}, UO: "
                          "{UO}, UE: {UE}, DATA LIQUIDAÇÃO: {DATALIQUIDACAO}, CONTA CONTABIL: {CONTACONTABIL}, "
                          "ENTIDADE ZORV: {ENTIDADE_ZORV} COM SALDO DE {SALDOINICIAL} E NÃO ENCONTRANDO NO XML "
                          "ANTERIOR!";
    empenho(t, "(29)LIQUIDAÇÃOEMPENHO - ERRO: ", true);
    return t;
}

// Kinds (30) and (32): one body, grantor or receiver.
// `coluna` is the journal's column of the body, `linhaS1` its row-check line
// and `campoVazio` the message of an empty one.
void orgao(TTipoContaCorrente& t, const std::string& coluna, const char* linhaS1, const char* campoVazio) {
    // coluna is both the journal column and its alias. For (30), for example,
    // CONDIA_TCE.ORGAORECEBEDOR is grouped under the alias ORGAORECEBEDOR and sits between UG and
    // BALCO.
    t.grupo = {{"{UG}", "UG"}, {"CONDIA_TCE." + coluna, coluna}, {"CONDIA_TCE.BALCO", "BALCO"}};
    t.s1 = {{"CONDIA_TCE." + coluna, coluna, linhaS1}};
    // Whatever the column, the single rule yields ORGAO. So the S5 key, the element and both S5
    // messages use {ORGAO}, while linhaS2 uses the column alias. campoVazio goes to this rule and
    // linhaS1 to the empty-field check.
    t.regras = {{"ORGAO", {coluna}, Conversor::Inteiro, campoVazio}};
    // Three aliases in grupo order.
    t.chaveAbertura = {"UG", coluna, "BALCO"};
    t.pulaChaveRepetida = true;
    t.chaveS5 = {"ORGAO"};
    t.elementos = {{"Orgao", "ORGAO", TipoElemento::Inteiro}};
}

// Kind (30) is comum followed by orgao on ORGAORECEBEDOR. It keeps the cancel point comum sets.
TTipoContaCorrente orgaoRecebedor() {
    TTipoContaCorrente t;
    t.numero = 30;
    t.parte = 7;
    t.tabela = "ADP_CCR_ORGAORECEBEDOR";
    t.item = "OrgaoRecebedor";
    t.rotulo = "(30)OrgaoRecebedor";
    t.tag = "ERRO TAG: (30)ORGAORECEBEDOR";
    t.prefixoCampo = "(30)ORGÃRECEBEDOR - ERRO: ";
    t.prefixoS5 = "ORGAORECEBEDOR(30): ";
    t.gravacao = "ORGAORECEBEDOR(30): ERRO AO GRAVAR A TABELA DE ORGÃO RECEBEDOR (ADP_CCR_ORGAORECEBEDOR)!";
    comum(t);
    t.linhaS2 = "CONTA CORRENTE: UG: {UG}; CONTA CONTÁBIL: {BALCO}; ORGÃO RECEBEDOR: {ORGAORECEBEDOR} == SALDO: {SALDO}";
    t.mensagemS5Diferenca = "ORGAORECEBEDOR(30): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO DIÁRIO "
                            "({SALDOINICIAL}) PARA O ORGÃO RECEBEDOR >= ORGÃO REZERE: {ORGAO}, CONTA CONTABIL: "
                            "{CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV}!";
    t.mensagemS5Ausente = "ORGAORECEBEDOR(30): ORGÃO RECEBEDOR >= ORGÃO REZERE: {ORGAO}, CONTA CONTABIL: "
                          "{CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV} COM SALDO DE {SALDOINICIAL} E NÃO "
                          "ENCONTRANDO NO XML ANTERIOR!";
    // Called after the texts are set; orgao touches only grouping, checks, rules, keys and
    // elements.
    orgao(t, "ORGAORECEBEDOR", "**Campo Orgão Recebedor (ORGAORECEBEDOR) não pode ser vazio",
          "CAMPO \"ORGAORECEBEDOR\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!");
    return t;
}

// Kind (32) is built like (30) but on ORGAOCONCESSOR, and its cancel point differs.
TTipoContaCorrente orgaoConcessor() {
    TTipoContaCorrente t;
    t.numero = 32;
    t.parte = 7;
    t.tabela = "ADP_CCR_ORGAOCONCESSOR";
    t.item = "OrgaoConcessor";
    t.rotulo = "(32)OrgaoConcessor";
    t.tag = "ERRO TAG: (32)ORGAOCONCESSOR";
    t.prefixoCampo = "(32)ORGÃOCONCESSOR - ERRO: ";
    t.prefixoS5 = "ORGAOCONCESSOR(32): ";
    t.gravacao = "ORGAOCONCESSOR(32): ERRO AO GRAVAR A TABELA DE ORGÃO CONCESSOR (ADP_CCR_ORGAOCONCESSOR)!";
    comum(t);
    t.linhaS2 = "CONTA CORRENTE: UG: {UG}; CONTA CONTÁBIL: {BALCO}; ORGÃO CONCESSOR: {ORGAOCONCESSOR} == SALDO: {SALDO}";
    t.mensagemS5Diferenca = "ORGAOCONCESSOR(32): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO DIÁRIO "
                            "({SALDOINICIAL}) PARA O ORGÃO CONCESSOR >= ORGÃO: {ORGAO}, CONTA CONTABIL: "
                            "{CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV}!";
    t.mensagemS5Ausente = "ORGAOCONCESSOR(32): ORGÃO CONCESSOR >= ORGÃO: {ORGAO}, CONTA CONTABIL: {CONTACONTABIL}, "
                          "ENTIDADE ZORV: {ENTIDADE_ZORV} COM SALDO DE {SALDOINICIAL} E NÃO ENCONTRANDO NO XML "
                          "ANTERIOR!";
    orgao(t, "ORGAOCONCESSOR", "**Campo Orgão Concessor (ORGAOCONCESSOR) não pode ser vazio",
          "CAMPO \"ORGAOCONCESSOR\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!");
    // This must follow comum(t), which sets DentroS3 for every kind. If moved above that call, the
    // override would be lost and (32) would ask at the same point as the others.
    t.cancelamento = PontoCancelamento::DentroS3AntesAbertura;
    return t;
}

// Kind (31) uses no shared helper beyond comum and keeps comum's single join. It groups by
// function, subfunction, program, project, application code parts and source, with BALCO last.
TTipoContaCorrente transferenciaPrevidenciaria() {
    TTipoContaCorrente t;
    t.numero = 31;
    t.parte = 7;
    t.tabela = "ADP_CCR_TRANSFPREVIDENC";
    t.item = "TransferenciaPrevidenciaria";
    t.rotulo = "(31)TransferenciaPrevidenciaria";
    t.tag = "ERRO TAG: (31)TRANSFERENCIAPREVIDENCIARIA";
    t.prefixoCampo = "(31)TRANSFERENCIAPREVIDENCIARIA - ERRO: ";
    t.prefixoS5 = "TRANSFERENCIAPREVIDENCIARIA(31): ";
    t.gravacao = "TRANSFERENCIAPREVIDENCIARIA(31): ERRO AO GRAVAR A TABELA DE TRANSF. PREVIDÊNCIARIA "
                 "(ADP_CCR_TRANSFPREVIDENC)!";
    comum(t);
    t.linhaS2 = "CONTA CORRENTE: UG: {UG}; CONTA CONTÁBIL: {BALCO}; FUNÇÃO: {FUNCAO}; SUBFUNÇÃO: {SUBFUNCAO}; "
                "PROGRAMA: {PROGRAMA}; PROJATIV: {PROJATIV}; FONTE: {FONGRUPO}; VINCULO: {VINGRUPO}.{VINCODIGO} == "
                "SALDO: {SALDO}";
    t.mensagemS5Diferenca =
        "TRANSFERENCIAPREVIDENCIARIA(31): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO "
        "SALDO DO DIÁRIO ({SALDOINICIAL}) PARA A TRANSF. PREVIDÊNCIARIA >= FUNÇÃO: {FUNCAO}, SUBFUNÇÃO: "
        "{SUBFUNCAO}, PROGRAMA: {PROGRAMA}, AÇÃO: {ACAO}, CÓDIGO DE APLICAÇÃO: {CODIGOAPLICACAO},FONTE DE RECURSO: "
        "{FONTERECURSOS}, CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV}!";
    t.mensagemS5Ausente =
        "TRANSFERENCIAPREVIDENCIARIA(31): TRANSF. PREVIDÊNCIARIA >= FUNÇÃO: {FUNCAO}, SUBFUNÇÃO: "
        "{SUBFUNCAO}, PROGRAMA: {PROGRAMA}, AÇÃO: {ACAO}, CÓDIGO DE APLICAÇÃO: {CODIGOAPLICACAO},FONTE DE RECURSO: "
        "{FONTERECURSOS}, CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV} COM SALDO DE "
        "{SALDOINICIAL} E NÃO ENCONTRANDO NO XML ANTERIOR!";
    // There is no COALESCE here, unlike (33) and (34), so null VINGRUPO and VINCODIGO values reach
    // the checks and rules as they are.
    t.grupo = {{"{UG}", "UG"},
               {"CONDIA_TCE.CDFUNCAO", "FUNCAO"},
               {"CONDIA_TCE.CDSUBFUNCAO", "SUBFUNCAO"},
               {"CONDIA_TCE.CDPROGRAMA", "PROGRAMA"},
               {"CONDIA_TCE.CDPROJATIV", "PROJATIV"},
               {"CONDIA_TCE.VINGRUPO", "VINGRUPO"},
               {"CONDIA_TCE.VINCODIGO", "VINCODIGO"},
               {"CONDIA_TCE.FONGRUPO", "FONGRUPO"},
               {"CONDIA_TCE.BALCO", "BALCO"}};
    // Checks run on the source first, then the two application code parts, then function,
    // subfunction, program and project.
    t.s1 = {{"CONDIA_TCE.FONGRUPO", "FONGRUPO", "**Campo Fonte de Recurso (FONGRUPO) não pode ser vazio"},
            {"CONDIA_TCE.VINGRUPO", "VINGRUPO", "**Campo Grupo do Código de Aplicação (VINGRUPO) não pode ser vazio"},
            {"CONDIA_TCE.VINCODIGO", "VINCODIGO",
             "**Campo Desdobro do Código de Aplicação (VINGRUPO) não pode ser vazio"},
            {"CONDIA_TCE.CDFUNCAO", "FUNCAO", "**Campo Função (CDFUNCAO) não pode ser vazio"},
            {"CONDIA_TCE.CDSUBFUNCAO", "SUBFUNCAO", "**Campo SubFunção (CDSUBFUNCAO) não pode ser vazio"},
            {"CONDIA_TCE.CDPROGRAMA", "PROGRAMA", "**Campo Programa (CDPROGRAMA) não pode ser vazio"},
            {"CONDIA_TCE.CDPROJATIV", "PROJATIV", "**Campo Programa (CDPROJATIV) não pode ser vazio"}};
    // ACAO is the one output not named after its source, since it reads PROJATIV. CODIGOAPLICACAO
    // is built from two aliases, group and desdobro, with the AplicacaoVerificada conversion.
    // FONTERECURSOS uses Inteiro00 where the others take non-empty text.
    t.regras = {
        {"FUNCAO", {"FUNCAO"}, Conversor::TextoNaoVazio, "CAMPO \"FUNCAO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
        {"SUBFUNCAO", {"SUBFUNCAO"}, Conversor::TextoNaoVazio,
         "CAMPO \"SUBFUNCAO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
        {"PROGRAMA", {"PROGRAMA"}, Conversor::TextoNaoVazio, "CAMPO \"PROGRAMA\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
        {"ACAO", {"PROJATIV"}, Conversor::TextoNaoVazio, "CAMPO \"PROJATIV\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
        {"FONTERECURSOS", {"FONGRUPO"}, Conversor::Inteiro00,
         "CAMPO \"FONGRUPO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
        {"CODIGOAPLICACAO", {"VINGRUPO", "VINCODIGO"}, Conversor::AplicacaoVerificada,
         "CAMPO \"VINGRUPO\" E/OU \"VINCODIGO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO"}};
    // Nine aliases: every grupo entry, in grupo's own order.
    t.chaveAbertura = {"UG", "FUNCAO", "SUBFUNCAO", "PROGRAMA", "PROJATIV", "VINGRUPO", "VINCODIGO", "FONGRUPO", "BALCO"};
    t.pulaChaveRepetida = true;
    // The S5 key and the elements both take all six rule outputs in rule order. CodigoAplicacao is
    // the only element here with its fourth field set to true.
    t.chaveS5 = {"FUNCAO", "SUBFUNCAO", "PROGRAMA", "ACAO", "FONTERECURSOS", "CODIGOAPLICACAO"};
    t.elementos = {{"Funcao", "FUNCAO"},
                   {"SubFuncao", "SUBFUNCAO"},
                   {"Programa", "PROGRAMA"},
                   {"Acao", "ACAO"},
                   {"FonteRecursos", "FONTERECURSOS"},
                   {"CodigoAplicacao", "CODIGOAPLICACAO", TipoElemento::Texto, true}};
    return t;
}

// Kinds (33) and (34) share their bodies, source, application code and
// schedule month.
void cronograma(TTipoContaCorrente& t, const std::string& prefixo, const std::string& prefixoS1Mes,
                const std::string& colunaMes, Condicao vinculo) {
    // Assigns grupo, s1 and regras wholesale, so callers must add their own entries after the
    // call. (33) and (34) both push BALCO afterwards, and (34) also inserts two rules. VINGRUPO
    // and VINCODIGO default to '000' when null and carry the caller's condition.
    t.grupo = {{"{UG}", "UG"},
               {"COALESCE(CONDIA_TCE.VINGRUPO, '000')", "VINGRUPO", vinculo},
               {"COALESCE(CONDIA_TCE.VINCODIGO, '000')", "VINCODIGO", vinculo},
               {"CONDIA_TCE.FONGRUPO", "FONGRUPO"},
               {"CONDIA_TCE.ORGAOCONCESSOR", "ORGAOCONCESSOR"},
               {"CONDIA_TCE.ORGAORECEBEDOR", "ORGAORECEBEDOR"},
               {"CONDIA_TCE.MES", "MES"}};
    t.s1 = {{"CONDIA_TCE.ORGAOCONCESSOR", "ORGAOCONCESSOR", "**Campo Orgão Concessor (ORGAOCONCESSOR) não pode ser vazio"},
            {"CONDIA_TCE.ORGAORECEBEDOR", "ORGAORECEBEDOR", "**Campo Orgão Recebedor (ORGAORECEBEDOR) não pode ser vazio"}};
    // The application code checks are built apart so they can set soLinha and the same condition
    // as the grouped columns. They are then appended between the two body checks and the source
    // and month checks.
    TColunaS1 grupo{"CONDIA_TCE.VINGRUPO", "VINGRUPO",
                    "**Campo Grupo do Código de Aplicação (VINGRUPO) não pode ser vazio"};
    TColunaS1 desdobro{"CONDIA_TCE.VINCODIGO", "VINCODIGO",
                       "**Campo Desdobro do Código de Aplicação (VINCODIGO) não pode ser vazio"};
    grupo.soLinha = desdobro.soLinha = true;
    grupo.condicao = desdobro.condicao = vinculo;
    t.s1.push_back(grupo);
    t.s1.push_back(desdobro);
    t.s1.push_back({"CONDIA_TCE.FONGRUPO", "FONGRUPO", "**Campo Fonte de Recurso (FONGRUPO) não pode ser vazio"});
    t.s1.push_back({"CONDIA_TCE.MES", "MES", "**Campo Mês de Referência (MES) não pode ser vazio"});
    TRegraColuna concessor{"ORGAOCONCESSOR", {"ORGAOCONCESSOR"}, Conversor::Inteiro,
                           "CAMPO \"ORGAOCONCESSOR\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"};
    TRegraColuna recebedor{"ORGAORECEBEDOR", {"ORGAORECEBEDOR"}, Conversor::Inteiro,
                           "CAMPO \"ORGAORECEBEDOR\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"};
    TRegraColuna fonte{"FONTERECURSOS", {"FONGRUPO"}, Conversor::Inteiro00,
                       "CAMPO \"FONGRUPO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"};
    // The rule has an empty message, exempts the two six-character values listed, and carries the
    // caller's condition like the grouped VINGRUPO and VINCODIGO.
    TRegraColuna aplicacao{"CODIGOAPLICACAO", {"VINGRUPO", "VINCODIGO"}, Conversor::AplicacaoVerificada, ""};
    aplicacao.isentas = {"999999", "000000"};
    aplicacao.condicao = vinculo;
    // The month rule's output name and message come from the caller: MESCROTRANFIN for (33) and
    // MESCROTRANPREV for (34). The two message texts differ only in the trailing marks.
    TRegraColuna mes{colunaMes, {"MES"}, Conversor::Inteiro, prefixoS1Mes};
    t.regras = {concessor, recebedor, fonte, aplicacao};
    // The loop covers only the first four rules, because mes is pushed after it and gets the same
    // prefix on its own line. Keeping mes last is what lets (34) insert before end() - 1.
    for (TRegraColuna& r : t.regras) r.prefixo = prefixo;
    mes.prefixo = prefixo;
    t.regras.push_back(mes);
}

// Kind (33) calls cronograma with Condicao::Sempre, unlike (34), which passes UsaVinculo.
TTipoContaCorrente cronogramaFinanceiro() {
    TTipoContaCorrente t;
    t.numero = 33;
    t.parte = 7;
    t.tabela = "ADP_CCR_CROTRANFIN";
    t.item = "CronogramaTransferenciasFinanceiras";
    t.rotulo = "(33)CronogramaTransferenciasFinanceiras";
    t.tag = "ERRO TAG: (33)CRONOGRAMATRANSFERENCIASFINANCEIRAS";
    t.prefixoCampo = "(33)CRONOGRAMATRANSFERENCIAFINANCEIRAS - ERRO: ";
    t.prefixoS5 = "CRONOGRAMATRANSFERENCIASFINANCEIRAS(33): ";
    t.gravacao = "CRONOGRAMATRANSFERENCIASFINANCEIRAS(33): ERRO AO GRAVAR A TABELA DE CRONOGRAMA DE TRANSF. "
                 "FINANCEIRA (ADP_CCR_CROTRANFIN)!";
    comum(t);
    t.linhaS2 =
        "CONTA CORRENTE: UG: {UG}; CONTA CONTÁBIL: {BALCO}; ORGÃO CONCESSOR: {ORGAOCONCESSOR}; ORGÃO "
        "RECEBEDOR: {ORGAORECEBEDOR}; MÊS: {MES}; FONTE: {FONGRUPO}; VINCULO: {VINGRUPO}.{VINCODIGO} == "
        "SALDO: {SALDO}";
    t.mensagemS5Diferenca =
        "CRONOGRAMATRANSFERENCIASFINANCEIRAS(33): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE "
        "DO SALDO DO DIÁRIO ({SALDOINICIAL}) PARA O CRONOGRAMA TRANSF. FINANC. >= ORGÃO CONCESSOR: "
        "{ORGAOCONCESSOR}, ORGÃO RECEBEDOR: {ORGAORECEBEDOR}, CÓDIGO DE APLICAÇÃO: {CODIGOAPLICACAO}, FONTE DE "
        "RECURSO: {FONTERECURSOS}, MÊS REF.: {MESCROTRANFIN}, CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: "
        "{ENTIDADE_ZORV}!";
    t.mensagemS5Ausente =
        "CRONOGRAMATRANSFERENCIASFINANCEIRAS(33): CRONOGRAMA TRANSF. FINANC. >= ORGÃO CONCESSOR: "
        "{ORGAOCONCESSOR}, ORGÃO RECEBEDOR: {ORGAORECEBEDOR}, CÓDIGO DE APLICAÇÃO: {CODIGOAPLICACAO}, FONTE DE "
        "RECURSO: {FONTERECURSOS}, MÊS REF.: {MESCROTRANFIN}, CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: "
        "{ENTIDADE_ZORV} COM SALDO DE {SALDOINICIAL} E NÃO ENCONTRANDO NO XML ANTERIOR!";
    // Passes t.prefixoCampo, which is read here, so the call must stay below the assignment of
    // that field.
    cronograma(t, t.prefixoCampo, "CAMPO \"MES\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO", "MESCROTRANFIN",
               Condicao::Sempre);
    // Its source and schedule month are tested as read: blanks are no number.
    for (TRegraColuna& r : t.regras)
        if (r.coluna == "FONTERECURSOS" || r.coluna == "MESCROTRANFIN") r.semAparar = true;
    // Added after cronograma, whose wholesale assignment of grupo would drop it. BALCO ends up
    // eighth, the same place it holds in chaveAbertura, whose order matches grupo.
    t.grupo.push_back({"CONDIA_TCE.BALCO", "BALCO"});
    t.chaveAbertura = {"UG", "VINGRUPO", "VINCODIGO", "FONGRUPO", "ORGAOCONCESSOR", "ORGAORECEBEDOR", "MES", "BALCO"};
    t.pulaChaveRepetida = true;
    // Five rule outputs; the elements list the same five in the same order, with the month last.
    t.chaveS5 = {"ORGAOCONCESSOR", "ORGAORECEBEDOR", "FONTERECURSOS", "CODIGOAPLICACAO", "MESCROTRANFIN"};
    t.elementos = {{"OrgaoConcessor", "ORGAOCONCESSOR", TipoElemento::Inteiro},
                   {"OrgaoRecebedor", "ORGAORECEBEDOR", TipoElemento::Inteiro},
                   {"FonteRecursos", "FONTERECURSOS"},
                   {"CodigoAplicacao", "CODIGOAPLICACAO", TipoElemento::Texto, true},
                   {"Mes", "MESCROTRANFIN", TipoElemento::Inteiro}};
    return t;
}

// Kind (34) calls cronograma with UsaVinculo and adds a contribution code and a competence
// exercise. It sets semS2 instead of a linhaS2, and it has a second pair of S5 messages for the
// NaoUsaVinculo case.
TTipoContaCorrente cronogramaPrevidenciario() {
    TTipoContaCorrente t;
    t.numero = 34;
    t.parte = 7;
    t.tabela = "ADP_CCR_CROTRANPREV";
    t.item = "CronogramaTransferenciasPrevidenciarias";
    t.rotulo = "(34)CronogramaTransferenciasPrevidenciarias";
    t.tag = "ERRO TAG: (34)CRONOGRAMATRANSFERENCIAPREVIDENCIARIA";
    t.prefixoCampo = "(34)CRONOGRAMATRANSFPREV  - ERRO: ";
    t.prefixoS5 = "CRONOGRAMATRANSFERENCIASPREVIDENCIARIAS(34): ";
    t.gravacao = "CRONOGRAMATRANSFERENCIASPREVIDENCIARIAS(34): ERRO AO GRAVAR A TABELA DE CRONOGRAMA DE TRANSF. "
                 "PREVID.(ADP_CCR_CROTRANPREV)!";
    comum(t);
    t.semS2 = true;
    t.mensagemS5Diferenca =
        "CRONOGRAMATRANSFERENCIASPREVIDENCIARIAS(34): SALDO DO XML ANTERIOR ({ANTERIOR}) "
        "DIFERENTE DO SALDO DO DIÁRIO ({SALDOINICIAL}) PARA O CRONOGRAMA TRANSF. PREV. >= ORGÃO CONCESSOR: "
        "{ORGAOCONCESSOR}, ORGÃO RECEBEDOR: {ORGAORECEBEDOR}, CÓDIGO DE APLICAÇÃO: {CODIGOAPLICACAO}, FONTE DE "
        "RECURSO: {FONTERECURSOS}, MÊS REF.: {MESCROTRANPREV}, EXERCICIO COMPETENCIA : {EXERCICIOCOMPETENCIA}, "
        "CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV}!";
    t.mensagemS5Ausente =
        "CRONOGRAMATRANSFERENCIASPREVIDENCIARIAS(34): CRONOGRAMA TRANSF. PREV. >= ORGÃO "
        "CONCESSOR: {ORGAOCONCESSOR}, ORGÃO RECEBEDOR: {ORGAORECEBEDOR}, CÓDIGO DE APLICAÇÃO: {CODIGOAPLICACAO}, "
        "FONTE DE RECURSO: {FONTERECURSOS}, MÊS REF.: {MESCROTRANPREV}, EXERCICIO COMPETENCIA : "
        "{EXERCICIOCOMPETENCIA}, CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV} COM SALDO DE "
        "{SALDOINICIAL} E NÃO ENCONTRANDO NO XML ANTERIOR!";
    // The variant messages leave out the application code. This matches the S5 key, where
    // CODIGOAPLICACAO is the one entry tagged UsaVinculo.
    t.condicaoVariante = Condicao::NaoUsaVinculo;
    t.mensagemS5DiferencaVariante =
        "CRONOGRAMATRANSFERENCIASPREVIDENCIARIAS(34): SALDO DO XML ANTERIOR "
        "({ANTERIOR}) DIFERENTE DO SALDO DO DIÁRIO ({SALDOINICIAL}) PARA O CRONOGRAMA TRANSF. PREV. >= ORGÃO "
        "CONCESSOR: {ORGAOCONCESSOR}, ORGÃO RECEBEDOR: {ORGAORECEBEDOR}, FONTE DE RECURSO: {FONTERECURSOS}, MÊS "
        "REF.: {MESCROTRANPREV}, EXERCICIO COMPETENCIA : {EXERCICIOCOMPETENCIA}, CONTA CONTABIL: {CONTACONTABIL}, "
        "ENTIDADE ZORV: {ENTIDADE_ZORV}!";
    t.mensagemS5AusenteVariante =
        "CRONOGRAMATRANSFERENCIASPREVIDENCIARIAS(34): CRONOGRAMA TRANSF. PREV. >= ORGÃO "
        "CONCESSOR: {ORGAOCONCESSOR}, ORGÃO RECEBEDOR: {ORGAORECEBEDOR}, FONTE DE RECURSO: {FONTERECURSOS}, MÊS "
        "REF.: {MESCROTRANPREV}, EXERCICIO COMPETENCIA : {EXERCICIOCOMPETENCIA}, CONTA CONTABIL: {CONTACONTABIL}, "
        "ENTIDADE ZORV: {ENTIDADE_ZORV} COM SALDO DE {SALDOINICIAL} E NÃO ENCONTRANDO NO XML ANTERIOR!";
    // As in (33), this reads prefixoCampo, so it must come after that assignment.
    cronograma(t, t.prefixoCampo, "CAMPO \"MES\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!", "MESCROTRANPREV",
               Condicao::UsaVinculo);
    // The exercise comes from the parameter row joined once, so the
    // competence is a plain column and each key is grouped once whatever
    // the document years behind it.
    t.juncoes.push_back("CROSS JOIN (SELECT FIRST 1 CADCLI.MEXER FROM CADCLI) CLIENTE ");
    // Pushed after cronograma so its grupo assignment keeps them. A null contribution code groups
    // as '04'.
    t.grupo.push_back({"COALESCE(CONDIA_TCE.CODCONTRIBUICAO, '04')", "CODCONTRIBUICAO"});
    // Yields '00' when the document year equals MEXER and '01' otherwise; for example, a document
    // year one behind MEXER gives '01'. A null ANO_DOC makes the comparison unknown, so it falls
    // to ELSE and gives '00'.
    t.grupo.push_back(
        {"CASE WHEN CONDIA_TCE.ANO_DOC <> CLIENTE.MEXER THEN '01' ELSE '00' END", "EXERC_COMPET"});
    t.grupo.push_back({"CONDIA_TCE.BALCO", "BALCO"});
    // ANO_DOC is checked though it is not grouped as its own alias; it feeds only the CASE above.
    t.s1.push_back({"CONDIA_TCE.ANO_DOC", "ANO_DOC", "**Campo Ano de Referência (ANO_DOC) não pode ser vazio"});
    // The contribution code is kept as written ("4" stays "4", as a loaded
    // file has it) but must be a number: it is sent as one.
    TRegraColuna contribuicao{"CODIGOCONTRIBUICAO", {"CODCONTRIBUICAO"}, Conversor::NumeroComoLido,
                              "CAMPO \"CODCONTRIBUICAO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"};
    // The empty message fits because EXERC_COMPET, coming from the CASE, is always '00' or '01'.
    TRegraColuna competencia{"EXERCICIOCOMPETENCIA", {"EXERC_COMPET"}, Conversor::Texto, ""};
    // Before the schedule month, as the kind fills them.
    t.regras.insert(t.regras.end() - 1, contribuicao);
    // Each insert goes just before the month rule, which cronograma leaves last. The first insert
    // gives ..., aplicacao, contribuicao, mes, and the second gives ..., contribuicao,
    // competencia, mes. Both are added after cronograma's prefix loop and get no prefix here.
    t.regras.insert(t.regras.end() - 1, competencia);
    // Ten aliases in grupo order, with the two new columns between MES and BALCO.
    t.chaveAbertura = {"UG",  "VINGRUPO",        "VINCODIGO",    "FONGRUPO", "ORGAOCONCESSOR", "ORGAORECEBEDOR",
                       "MES", "CODCONTRIBUICAO", "EXERC_COMPET", "BALCO"};
    t.pulaChaveRepetida = true;
    // Seven outputs. Only CODIGOAPLICACAO is tagged with a condition, UsaVinculo, the same one the
    // application columns carry.
    t.chaveS5 = {"ORGAOCONCESSOR",     "ORGAORECEBEDOR",
                 "FONTERECURSOS",      {"CODIGOAPLICACAO", Condicao::UsaVinculo},
                 "MESCROTRANPREV",     "CODIGOCONTRIBUICAO",
                 "EXERCICIOCOMPETENCIA"};
    // Element order differs from the S5 key: contribution and competence come before the month,
    // following the rule order built above.
    t.elementos = {{"OrgaoConcessor", "ORGAOCONCESSOR", TipoElemento::Inteiro},
                   {"OrgaoRecebedor", "ORGAORECEBEDOR", TipoElemento::Inteiro},
                   {"FonteRecursos", "FONTERECURSOS"},
                   {"CodigoAplicacao", "CODIGOAPLICACAO", TipoElemento::Texto, true},
                   {"CodigoContribuicao", "CODIGOCONTRIBUICAO", TipoElemento::Inteiro},
                   {"ExercicioCompetencia", "EXERCICIOCOMPETENCIA"},
                   {"Mes", "MESCROTRANPREV", TipoElemento::Inteiro}};
    return t;
}

// Kind (35) is contract-based and uses no helper beyond comum. It has no linhaS2 and groups by
// application code, source, contract, supplier and date, with BALCO last.
TTipoContaCorrente antecipacaoReceita() {
    TTipoContaCorrente t;
    t.numero = 35;
    t.parte = 7;
    t.tabela = "ADP_CCR_ANTECRECEITA";
    t.item = "AntecipacaoReceitaOrcamentaria";
    t.rotulo = "(35)AntecipaçãoReceitaOrçamentária";
    t.tag = "ERRO TAG: (35)ANTECIPACAORECEITAORCAMENTARIA";
    t.prefixoCampo = "(35)ANTECRECEITAOR - ERRO: ";
    t.prefixoS5 = "ANTECIPACAORECEITAORCAMENTARIA(35): ";
    t.gravacao = "ANTECIPACAORECEITAORCAMENTARIA(35): ERRO AO GRAVAR A TABELA DE ANTECIPAÇÃO DE RECEITA "
                 "(ADP_CCR_ANTECRECEITA)!";
    comum(t);
    t.semS2 = true;
    t.mensagemS5Diferenca =
        "ANTECIPACAORECEITAORCAMENTARIA(35): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO "
        "SALDO DO DIÁRIO ({SALDOINICIAL}) PARA A ANTECIPAÇÃO RECEITA >= CONTRATO: {NUMEROCONTRATO}/{ANOCONTRATO}, "
        "FONTE DE RECURSO: {FONTERECURSOS}, CÓDIGO DE APLICAÇÃO: {CODIGOAPLICACAO}, DATA: {DATA}, TIPO CREDOR: "
        "{TIPOCREDOR}, NUMERO CREDOR: {NUMEROCREDOR}, CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: "
        "{ENTIDADE_ZORV}!";
    t.mensagemS5Ausente =
        "ANTECIPACAORECEITAORCAMENTARIA(35): ANTECIPAÇÃO RECEITA >= CONTRATO: "
        "{NUMEROCONTRATO}/{ANOCONTRATO}, FONTE DE RECURSO: {FONTERECURSOS}, CÓDIGO DE APLICAÇÃO: "
        "{CODIGOAPLICACAO}, DATA: {DATA}, TIPO CREDOR: {TIPOCREDOR}, NUMERO CREDOR: {NUMEROCREDOR}, CONTA "
        "CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV} COM SALDO DE {SALDOINICIAL} E NÃO ENCONTRANDO "
        "NO XML ANTERIOR!";
    // There is no COALESCE here either, so a null application code part reaches the checks and the
    // AplicacaoVerificada rule as it is.
    t.grupo = {{"{UG}", "UG"},
               {"CONDIA_TCE.VINGRUPO", "VINGRUPO"},
               {"CONDIA_TCE.VINCODIGO", "VINCODIGO"},
               {"CONDIA_TCE.FONGRUPO", "FONGRUPO"},
               {"CONDIA_TCE.NUMCONTRATO", "NUMCONTRATO"},
               {"CONDIA_TCE.ANO_CONTRATO", "ANO_CONTRATO"},
               {"CONDIA_TCE.FORN_IDENT", "FORN_IDENT"},
               {"CONDIA_TCE.FORN_TIPO", "FORN_TIPO"},
               {"CONDIA_TCE.DATA_XML", "DATA_XML"},
               {"CONDIA_TCE.BALCO", "BALCO"}};
    t.s1 = {{"CONDIA_TCE.NUMCONTRATO", "NUMCONTRATO", "**Campo Número do Contrato (NUMCONTRATO) não pode ser vazio"},
            {"CONDIA_TCE.ANO_CONTRATO", "ANO_CONTRATO", "**Campo Ano do contrato (ANO_CONTRATO) não pode ser vazio"},
            {"CONDIA_TCE.VINGRUPO", "VINGRUPO", "**Campo Grupo do Código de Aplicação (VINGRUPO) não pode ser vazio"},
            {"CONDIA_TCE.VINCODIGO", "VINCODIGO",
             "**Campo Desdobro do Código de Aplicação (VINCODIGO) não pode ser vazio"},
            {"CONDIA_TCE.FONGRUPO", "FONGRUPO", "**Campo Fonte de Recurso (FONGRUPO) não pode ser vazio"},
            {"CONDIA_TCE.FORN_TIPO", "FORN_TIPO", "**Campo Tipo do Fornecedor (FORN_TIPO) não pode ser vazio"},
            {"CONDIA_TCE.FORN_IDENT", "FORN_IDENT", "**Campo Número do Fornecedor (FORN_IDENT) não pode ser vazio"},
            {"CONDIA_TCE.DATA_XML", "DATA_XML", "**Campo Data da Antecipação (DATA_XML) não pode ser vazio"}};
    // Built apart to give it a prefix of its own, which is not prefixoCampo: it ends in ORC where
    // prefixoCampo ends in OR. The other six rules get no prefix here.
    TRegraColuna aplicacao{"CODIGOAPLICACAO", {"VINGRUPO", "VINCODIGO"}, Conversor::AplicacaoVerificada,
                           "CAMPO \"VINGRUPO\" E/OU \"VINCODIGO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO"};
    aplicacao.prefixo = "(35)ANTECRECEITAORC - ERRO: ";
    // Rule order is supplier number and type, source, application code, contract number and year,
    // then date. TIPOCREDOR and FONTERECURSOS both use Inteiro00, and DATA uses the Data
    // conversion.
    t.regras = {
        {"NUMEROCREDOR", {"FORN_IDENT"}, Conversor::TextoNaoVazio,
         "CAMPO \"FORN_IDENT\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
        {"TIPOCREDOR", {"FORN_TIPO"}, Conversor::Inteiro00, "CAMPO \"FORN_TIPO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
        {"FONTERECURSOS", {"FONGRUPO"}, Conversor::Inteiro00,
         "CAMPO \"FONGRUPO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
        aplicacao,
        {"NUMEROCONTRATO", {"NUMCONTRATO"}, Conversor::TextoNaoVazio,
         "CAMPO \"NUMCONTRATO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
        {"ANOCONTRATO", {"ANO_CONTRATO"}, Conversor::TextoNaoVazio,
         "CAMPO \"ANO_CONTRATO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
        {"DATA", {"DATA_XML"}, Conversor::Data, "CAMPO \"DATA_XML\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"}};
    // Ten aliases: every grupo entry, in grupo's own order.
    t.chaveAbertura = {"UG",         "VINGRUPO",  "VINCODIGO", "FONGRUPO", "NUMCONTRATO",
                       "ANO_CONTRATO", "FORN_IDENT", "FORN_TIPO", "DATA_XML", "BALCO"};
    t.pulaChaveRepetida = true;
    // All seven rule outputs, in an order of their own that starts with the contract.
    t.chaveS5 = {"NUMEROCONTRATO", "ANOCONTRATO", "DATA", "TIPOCREDOR", "NUMEROCREDOR", "FONTERECURSOS",
                 "CODIGOAPLICACAO"};
    // Credor is the one element in this file that names a second output: NUMEROCREDOR is its
    // column and TIPOCREDOR is given in the fifth field. Contract number and year nest under
    // NumeroContrato, as the commitment did under NumeroEmpenho.
    t.elementos = {{"Credor", "NUMEROCREDOR", TipoElemento::Credor, false, "TIPOCREDOR"},
                   {"FonteRecursos", "FONTERECURSOS"},
                   {"CodigoAplicacao", "CODIGOAPLICACAO", TipoElemento::Texto, true},
                   {"NumeroContrato/gen:Numero", "NUMEROCONTRATO"},
                   {"NumeroContrato/gen:Ano", "ANOCONTRATO"},
                   {"Data", "DATA"}};
    return t;
}

}  // namespace

// Builds each description fresh on every call and wraps it with gerador under its routine name.
// The kinds come in numeric order, (28) through (35), so (31) sits between the two body kinds.
std::vector<TTipoContaCorrente> TIPOS_PARTES_6_E_7() {
    std::vector<TTipoContaCorrente> v;
    v.push_back(gerador("GERA_CC_EMPENHO_EMITIDO", empenhoEmitido()));
    v.push_back(gerador("GERA_CC_LIQUIDACAO_EMPENHO", liquidacaoEmpenho()));
    v.push_back(gerador("GERA_CC_ORGAO_RECEBEDOR", orgaoRecebedor()));
    v.push_back(gerador("GERA_CC_TRANSFERENCIA_PREVIDENCIARIA", transferenciaPrevidenciaria()));
    v.push_back(gerador("GERA_CC_ORGAO_CONCESSOR", orgaoConcessor()));
    v.push_back(gerador("GERA_CC_CRONOGRAMA_TRANSFERENCIAS_FINANCEIRAS", cronogramaFinanceiro()));
    v.push_back(gerador("GERA_CC_CRONOGRAMA_TRANSFERENCIAS_PREVIDENCIARIAS", cronogramaPrevidenciario()));
    v.push_back(gerador("GERA_CC_ANTECIPACAO_RECEITA_ORCAMENTARIA", antecipacaoReceita()));
    return v;
}

}  // namespace contas_correntes
