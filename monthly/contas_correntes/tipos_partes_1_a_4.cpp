// Kinds (4) to (9), (12) and (14) to (17), as descriptions on the one engine.
// Texts are the kinds' own, each written out, never derived from another.

#include <array>

#include "app/configuracao.h"
#include "app/dm.h"
#include "app/rotinas.h"
#include "app/trata_erro.h"
#include "monthly/contas_correntes/UContasCorrentesGeracao.h"
#include "monthly/contas_correntes/tipos_comum.h"

namespace contas_correntes {

namespace {

// Builds the descriptions of eleven current-account kinds that one shared engine runs. Each
// description names its table and XML item and holds message templates whose {NAME} fields come
// from grouped or converted columns. It also lists the grouped SQL expressions over CONDIA_TCE,
// the empty-field checks, the conversion rules, the opening-balance key, the key into the earlier
// XML and the XML elements. Helpers fill the shared parts: s1, regra and aplicacao build single
// entries, dotacao fills (7) and (8), and estagioEmpenho fills (14) to (17). Hooks add code for
// (4) before its checks, for (9) after S6b, and for (14) and (15) per group. TIPOS_PARTES_1_A_4
// returns the descriptions in kind order.
const std::vector<std::string> kSemAplicacao{"999999", "000000"};

// Kind (4), before its checks: the journal's revenue codes written with dots
// or ten characters and more, of every entity and account, become their
// first eight digits. Written by old value, once per distinct code, which the
// engine compares as it compared it when it chose the code: the row number
// is not known to be unique.
void reescreveCodigosReceita(TContextoContasCorrentes& ctx, const TTipoContaCorrente&) {
    // The flag is cleared before anything else and nothing below sets it again. So this hook
    // always ends with ERRO_ENCONTRADO false, including on the early return when there is nothing
    // to rewrite.
    ctx.ERRO_ENCONTRADO = false;
    plat::Database& db = DM->Conexao.database();
    // Only the first column of each row is read, as the code to replace. One UPDATE runs per row,
    // so the result is expected to hold each code once.
    const plat::ResultSet r = CODIGOS_RECEITA_A_REESCREVER(ctx);
    // With no codes to rewrite, the journal transaction is never opened.
    if (r.empty()) return;
    // The lambda captures db, r and ctx by reference and passes the transaction it receives to
    // every UPDATE. All the rewrites of one run therefore go through the same tx.
    ctx.janela->SEM_TRAVA_DIARIO([&](plat::Transaction& tx) {
        // Prepared once and run once per code. Matching by the old value changes every journal row
        // with that code, whatever its entity or account, but only up to DATA_FINAL, so entries
        // dated after the period keep their written code.
        plat::Statement st = db.prepare("UPDATE CONDIA_TCE SET CODRE = ? WHERE CODRE = ? AND DATAE <= ?");
        for (const auto& linha : r.rows) {
            const std::string antigo = linha[0].asString();
            // Per the comment above the function, "1112.01.01.99" becomes "11120101", its first
            // eight digits. substr(0, 8) on a shorter result keeps all of it instead of failing.
            // The old value is bound as written, so the WHERE compares it exactly as the query
            // returned it.
            st.execute({plat::Value(SO_NUMEROS(antigo).substr(0, 8)), plat::Value(antigo),
                        plat::Value(ctx.DATA_FINAL)},
                       &tx);
        }
    });
}

// Builds one empty-field check: the SQL expression to test, the alias it is reported under and the
// message line. The condition defaults to Sempre and soLinha to false. Every vínculo check in (5),
// (6), (7), (8) and (12) passes a UsaVinculo flag together with soLinha true; (9) keeps both
// defaults.
TColunaS1 s1(const char* expressao, const char* nome, const char* linha, Condicao c = Condicao::Sempre,
             bool soLinha = false) {
    TColunaS1 s{expressao, nome, linha};
    s.condicao = c;
    s.soLinha = soLinha;
    return s;
}

// Builds one conversion rule: the target column, the grouped aliases it reads, the converter and
// the message. The origins vector is moved into the rule, and the condition defaults to Sempre.
TRegraColuna regra(const char* coluna, std::vector<std::string> origens, Conversor conv, const char* mensagem,
                   Condicao c = Condicao::Sempre) {
    TRegraColuna r{coluna, std::move(origens), conv, mensagem};
    r.condicao = c;
    return r;
}

// Builds the CODIGOAPLICACAO rule from VINGRUPO and VINCODIGO, with an empty message and the codes
// in kSemAplicacao as exempt. The caller's condition ties the rule to the same vínculo flag as
// that kind's grouped vínculo columns. (9) builds its own rule instead, with a message and without
// these exempt codes.
TRegraColuna aplicacao(Condicao c) {
    TRegraColuna r{"CODIGOAPLICACAO", {"VINGRUPO", "VINCODIGO"}, Conversor::AplicacaoVerificada, ""};
    r.condicao = c;
    // Each rule receives its own copy of the shared two-code list.
    r.isentas = kSemAplicacao;
    return r;
}

// ---- (4) to (6): revenue ----------------------------------------------------------

TTipoContaCorrente identificadorReceitas() {
    TTipoContaCorrente t;
    // parte is 1 for (4) to (8), 2 for (9), 3 for (12), (14) and (15), and 4 for (16) and (17).
    t.numero = 4;
    t.parte = 1;
    t.tabela = "ADP_CCR_IDENTRECEITA";
    t.item = "IdentificadorReceitas";
    t.rotulo = "(4)IdentificadorReceitas";
    // Only the kinds of parte 1 set tagS2; each gives it the same text as tag, with a trailing
    // space.
    t.tag = "ERRO TAG: (4)IDENTIFICADORRECEITAS ";
    t.tagS2 = "ERRO TAG: (4)IDENTIFICADORRECEITAS ";
    t.prefixoCampo = "(4)IDENTIFICADORRECEITAS - ERRO: ";
    t.prefixoS5 = "IDENTIFICADORRECEITAS(4): ";
    t.gravacao = "IDENTIFICADORRECEITAS(4): ERRO AO GRAVAR A TABELA DE IDENTIFICADOR DE RECEITAS "
                 "(ADP_CCR_IDENTRECEITA)!";
    // The placeholders of linhaS2 are grouped aliases from t.grupo below, plus SALDO.
    t.linhaS2 = "CONTA CORRENTE: UG: {UG}; CONTA CONTÁBIL: {BALCO}; RECEITA: {CODRE} == SALDO: {SALDO}";
    // Besides {ANTERIOR} and {SALDOINICIAL}, this message names CLASSIFICACAO, which is a rule
    // column and not a grouped alias. The S5 texts are therefore filled after the rules have
    // converted the row.
    t.mensagemS5Diferenca = "IDENTIFICADORRECEITAS(4): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO "
                            "DIÁRIO ({SALDOINICIAL}) PARA A RECEITA >= CLASSIFICAÇÃO: {CLASSIFICACAO}, CONTA "
                            "CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV}!";
    t.mensagemS5Ausente = "IDENTIFICADORRECEITAS(4): RECEITA >=  CLASSIFICAÇÃO: {CLASSIFICACAO}, CONTA CONTABIL: "
                          "{CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV} COM SALDO DE {SALDOINICIAL} E NÃO "
                          "ENCONTRANDO NO XML ANTERIOR!";
    rotulosIe(t);
    // The revenue kinds and (12) take this single join. The dotação and commitment kinds take the
    // first three of JUNCOES_LOCAL, because their grouped expressions read TABEMPRESA, TABORGAO
    // and TABUNIDADE.
    t.juncoes = {JUNCAO_TABEMPRESA};
    // "{UG}" is a placeholder, not a column. CODRE is grouped by its first ten characters, so
    // "1234567890123" and "1234567890999" would fall into one group "1234567890". Codes dated up
    // to DATA_FINAL are already cut to eight digits by the antesS1 hook.
    t.grupo = {{"{UG}", "UG"}, {"CONDIA_TCE.BALCO", "BALCO"}, {"SUBSTRING(CONDIA_TCE.CODRE FROM 1 FOR 10)", "CODRE"}};
    // The numbers are positions in t.grupo, here UG and then BALCO.
    t.orderBy = {1, 2};
    t.s1 = {s1("CONDIA_TCE.CODRE", "CODRE", "**Campo Código da Receita (CODRE) não pode ser vazio")};
    TRegraColuna cls{"CLASSIFICACAO", {"CODRE"}, Conversor::CodigoReceita,
                     "FICHA DA RECEITA - CODIGO DE RECEITA {CODIGO_CLASSIFICACAO} INVÁLIDO PARA REZERE"};
    cls.guardaRecusado = true;
    t.regras = {cls};
    // The same three aliases as t.grupo, listed in a different order: account, entity, code.
    t.chaveAbertura = {"BALCO", "UG", "CODRE"};
    // The earlier XML is matched on the converted classification, not on the raw CODRE.
    t.chaveS5 = {"CLASSIFICACAO"};
    // Every kind in this file uses DentroS3 except (9), which uses AntesS1.
    t.cancelamento = PontoCancelamento::DentroS3;
    // Each pair maps an XML element name to the rule column that fills it.
    t.elementos = {{"ClassificacaoEconomicaReceita", "CLASSIFICACAO"}};
    // semProgressoS7 is set only for this kind.
    t.semProgressoS7 = true;
    // The hook receives the context and this description and runs before the empty-field checks.
    t.antesS1 = reescreveCodigosReceita;
    return t;
}

// Kinds (5) and (6) share their shape; (6) adds the forecast month.
TTipoContaCorrente receitaArrecadar() {
    TTipoContaCorrente t;
    t.numero = 5;
    t.parte = 1;
    t.tabela = "ADP_CCR_ARRECRECEITA";
    t.item = "ReceitaArrecadar";
    t.rotulo = "(5)ReceitaArrecadar";
    t.tag = "ERRO TAG: (5)RECEITAARRECADAR ";
    t.tagS2 = "ERRO TAG: (5)RECEITAARRECADAR ";
    t.prefixoCampo = "(5)RECEITAARRECADAR - ERRO: ";
    t.prefixoS5 = "RECEITAARRECADAR(5): ";
    t.gravacao = "RECEITAARRECADAR(5): ERRO AO GRAVAR A TABELA DE RECEITA ARRECADAR (ADP_CCR_ARRECRECEITA)!";
    t.linhaS2 = "CONTA CORRENTE: UG: {UG}; CONTA CONTÁBIL: {BALCO}; FONTE: {FONGRUPO}; VINCULO: {VINGRUPO}.{VINCODIGO}"
                "; RECEITA: {CODRE} == SALDO: {SALDO}";
    t.mensagemS5Diferenca = "RECEITAARRECADAR(5): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO DIÁRIO "
                            "({SALDOINICIAL}) PARA A RECEITA >= CLASSIFICAÇÃO: {CLASSIFICACAO}, FONTE DE RECURSO: "
                            "{FONTERECURSOS}, CODIGO DE APLICAÇÃO: {CODIGOAPLICACAO}, CONTA CONTABIL: "
                            "{CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV}!";
    t.mensagemS5Ausente = "RECEITAARRECADAR(5): RECEITA >=  CLASSIFICAÇÃO: {CLASSIFICACAO}, FONTE DE RECURSO: "
                          "{FONTERECURSOS}, CODIGO DE APLICAÇÃO: {CODIGOAPLICACAO}, CONTA CONTABIL: "
                          "{CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV} COM SALDO DE {SALDOINICIAL} E NÃO "
                          "ENCONTRANDO NO XML ANTERIOR!";
    // When this flag holds, the *Variante texts below are used. Those texts drop every vínculo and
    // application-code placeholder, so none of them refers to a column that is then left
    // ungrouped.
    t.condicaoVariante = Condicao::NaoUsaVinculo;
    t.linhaS2Variante = "CONTA CORRENTE: UG: {UG}; CONTA CONTÁBIL: {BALCO}; FONTE: {FONGRUPO}; RECEITA: {CODRE} == "
                        "SALDO: {SALDO}";
    t.mensagemS5DiferencaVariante = "RECEITAARRECADAR(5): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO "
                                    "DIÁRIO ({SALDOINICIAL}) PARA A RECEITA >= CLASSIFICAÇÃO: {CLASSIFICACAO}, FONTE "
                                    "DE RECURSO: {FONTERECURSOS}, CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: "
                                    "{ENTIDADE_ZORV}!";
    t.mensagemS5AusenteVariante = "RECEITAARRECADAR(5): RECEITA >=  CLASSIFICAÇÃO: {CLASSIFICACAO}, FONTE DE "
                                  "RECURSO: {FONTERECURSOS}, CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: "
                                  "{ENTIDADE_ZORV} COM SALDO DE {SALDOINICIAL} E NÃO ENCONTRANDO NO XML ANTERIOR!";
    rotulosIe(t);
    t.juncoes = {JUNCAO_TABEMPRESA};
    // A null vínculo groups as '000', so a row with no VINGRUPO and one with '000' fall into one
    // group. Both vínculo columns are grouped only under UsaVinculo.
    t.grupo = {{"CONDIA_TCE.BALCO", "BALCO"},
               {"{UG}", "UG"},
               {"CONDIA_TCE.FONGRUPO", "FONGRUPO"},
               {"COALESCE(CONDIA_TCE.VINGRUPO, '000')", "VINGRUPO", Condicao::UsaVinculo},
               {"COALESCE(CONDIA_TCE.VINCODIGO, '000')", "VINCODIGO", Condicao::UsaVinculo},
               {"SUBSTRING(CONDIA_TCE.CODRE FROM 1 FOR 10)", "CODRE"}};
    // Orders by BALCO, UG and FONGRUPO, the first three positions of t.grupo.
    t.orderBy = {1, 2, 3};
    // The vínculo checks apply only under UsaVinculo and carry soLinha true. The code and source
    // checks always apply.
    t.s1 = {s1("CONDIA_TCE.CODRE", "CODRE", "**Campo Código da Receita (CODRE) não pode ser vazio"),
            s1("CONDIA_TCE.FONGRUPO", "FONGRUPO", "**Campo Fonte de Recurso (FONGRUPO) não pode ser vazio"),
            s1("CONDIA_TCE.VINGRUPO", "VINGRUPO",
               "**Campo Grupo do Código de Aplicação (VINGRUPO) não pode ser vazio", Condicao::UsaVinculo, true),
            s1("CONDIA_TCE.VINCODIGO", "VINCODIGO",
               "**Campo Desdobro do Código de Aplicação (VINCODIGO) não pode ser vazio", Condicao::UsaVinculo, true)};
    TRegraColuna cls{"CLASSIFICACAO", {"CODRE"}, Conversor::CodigoReceita,
                     "FICHA DA RECEITA - CODIGO DE RECEITA {CODIGO_CLASSIFICACAO} INVÁLIDO PARA REZERE"};
    cls.guardaRecusado = true;
    // Every FONTERECURSOS rule in this file reads FONGRUPO with ZerosEsquerda and width 2.
    TRegraColuna fonte{"FONTERECURSOS", {"FONGRUPO"}, Conversor::ZerosEsquerda,
                       "CAMPO \"FONGRUPO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO"};
    fonte.largura = 2;
    // Order matters only to the extent that the engine runs the rules in list order; the
    // application rule runs only under UsaVinculo.
    t.regras = {cls, fonte, aplicacao(Condicao::UsaVinculo)};
    // The vínculo aliases stay in the opening key even though they are grouped only under
    // UsaVinculo.
    t.chaveAbertura = {"BALCO", "UG", "FONGRUPO", "VINGRUPO", "VINCODIGO", "CODRE"};
    // A key entry can carry a condition: CODIGOAPLICACAO joins the match only under UsaVinculo, in
    // step with its rule.
    t.chaveS5 = {"FONTERECURSOS", "CLASSIFICACAO", {"CODIGOAPLICACAO", Condicao::UsaVinculo}};
    t.cancelamento = PontoCancelamento::DentroS3;
    // The CodigoAplicacao element carries no condition, unlike its rule and key entry. It uses the
    // same true flag that (12) explains for a loaded row.
    t.elementos = {{"ClassificacaoEconomicaReceita", "CLASSIFICACAO"},
                   {"FonteRecursos", "FONTERECURSOS"},
                   {"CodigoAplicacao", "CODIGOAPLICACAO", TipoElemento::Texto, true}};
    return t;
}

TTipoContaCorrente previsaoReceita() {
    TTipoContaCorrente t;
    t.numero = 6;
    t.parte = 1;
    t.tabela = "ADP_CCR_PREVRECORC";
    t.item = "PrevisaoReceitaOrcamentaria";
    t.rotulo = "(6)PrevisãoReceitaOrçamentária";
    t.tag = "ERRO TAG: (6)PREVISAORECEITAORCAMENTARIA ";
    t.tagS2 = "ERRO TAG: (6)PREVISAORECEITAORCAMENTARIA ";
    t.prefixoCampo = "(6)PREVISAORECEITAORCAMENTARIA - ERRO: ";
    t.prefixoS5 = "PREVISÃORECEITAORÇAMENTÁRIA(6): ";
    t.gravacao = "PREVISÃORECEITAORÇAMENTÁRIA(6): ERRO AO GRAVAR A TABELA DE PREVISÃO DE RECEITA ORÇAMENTARIA "
                 "(ADP_CCR_PREVRECORC)!";
    t.linhaS2 = "CONTA CORRENTE: UG: {UG}; CONTA CONTÁBIL: {BALCO}; FONTE: {FONGRUPO}; VINCULO: {VINGRUPO}.{VINCODIGO}"
                "; MÊS: {MES}; RECEITA: {CODRE} == SALDO: {SALDO}";
    t.mensagemS5Diferenca = "PREVISÃORECEITAORÇAMENTÁRIA(6): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO "
                            "DO DIÁRIO ({SALDOINICIAL}) PARA A RECEITA >= CLASSIFICAÇÃO: {CLASSIFICACAO}, FONTE DE "
                            "RECURSO: {FONTERECURSOS}, CODIGO DE APLICAÇÃO: {CODIGOAPLICACAO}, CONTA CONTABIL: "
                            "{CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV}!";
    t.mensagemS5Ausente = "PREVISÃORECEITAORÇAMENTÁRIA(6): RECEITA >= CLASSIFICAÇÃO: {CLASSIFICACAO}, FONTE DE "
                          "RECURSO: {FONTERECURSOS}, CODIGO DE APLICAÇÃO: {CODIGOAPLICACAO}, CONTA CONTABIL: "
                          "{CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV} COM SALDO DE {SALDOINICIAL} E NÃO "
                          "ENCONTRANDO NO XML ANTERIOR!";
    // (6) uses a vínculo flag of its own, separate from the one in (5), (7) and (8). The variant
    // texts below likewise omit the application code.
    t.condicaoVariante = Condicao::NaoUsaVinculoPrevRecOrc;
    t.linhaS2Variante = "CONTA CORRENTE: UG: {UG}; CONTA CONTÁBIL: {BALCO}; FONTE: {FONGRUPO}; MÊS: {MES}; RECEITA: "
                        "{CODRE} == SALDO: {SALDO}";
    t.mensagemS5DiferencaVariante = "PREVISÃORECEITAORÇAMENTÁRIA(6): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO "
                                    "SALDO DO DIÁRIO ({SALDOINICIAL}) PARA A RECEITA >= CLASSIFICAÇÃO: "
                                    "{CLASSIFICACAO}, FONTE DE RECURSO: {FONTERECURSOS}, CONTA CONTABIL: "
                                    "{CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV}!";
    t.mensagemS5AusenteVariante = "PREVISÃORECEITAORÇAMENTÁRIA(6): RECEITA >= CLASSIFICAÇÃO: {CLASSIFICACAO}, FONTE "
                                  "DE RECURSO: {FONTERECURSOS}, CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: "
                                  "{ENTIDADE_ZORV} COM SALDO DE {SALDOINICIAL} E NÃO ENCONTRANDO NO XML ANTERIOR!";
    rotulosIe(t);
    t.juncoes = {JUNCAO_TABEMPRESA};
    // The forecast month before the vínculo: the statements order by it right
    // after the source.
    t.grupo = {{"CONDIA_TCE.BALCO", "BALCO"},
               {"{UG}", "UG"},
               {"CONDIA_TCE.FONGRUPO", "FONGRUPO"},
               {"CONDIA_TCE.MES", "MES"},
               {"COALESCE(CONDIA_TCE.VINGRUPO, '000')", "VINGRUPO", Condicao::UsaVinculoPrevRecOrc},
               {"COALESCE(CONDIA_TCE.VINCODIGO, '000')", "VINCODIGO", Condicao::UsaVinculoPrevRecOrc},
               {"SUBSTRING(CONDIA_TCE.CODRE FROM 1 FOR 10)", "CODRE"}};
    // Orders by BALCO, UG, FONGRUPO and MES, positions one to four of t.grupo, which is why MES is
    // grouped before the vínculo.
    t.orderBy = {1, 2, 3, 4};
    // The MES check is unconditional, unlike the two vínculo checks.
    t.s1 = {s1("CONDIA_TCE.CODRE", "CODRE", "**Campo Código da Receita (CODRE) não pode ser vazio"),
            s1("CONDIA_TCE.FONGRUPO", "FONGRUPO", "**Campo Fonte de Recurso (FONGRUPO) não pode ser vazio"),
            s1("CONDIA_TCE.VINGRUPO", "VINGRUPO",
               "**Campo Grupo do Código de Aplicação (VINGRUPO) não pode ser vazio", Condicao::UsaVinculoPrevRecOrc,
               true),
            s1("CONDIA_TCE.VINCODIGO", "VINCODIGO",
               "**Campo Desdobro do Código de Aplicação (VINCODIGO) não pode ser vazio",
               Condicao::UsaVinculoPrevRecOrc, true),
            s1("CONDIA_TCE.MES", "MES", "**Campo Mês da Previsão de Receita (MES) não pode ser vazio")};
    TRegraColuna cls{"CLASSIFICACAO", {"CODRE"}, Conversor::CodigoReceita,
                     "FICHA DA RECEITA- CODIGO DE RECEITA {CODIGO_CLASSIFICACAO} INVÁLIDO PARA REZERE"};
    cls.guardaRecusado = true;
    TRegraColuna fonte{"FONTERECURSOS", {"FONGRUPO"}, Conversor::ZerosEsquerda,
                       "CAMPO \"FONGRUPO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO"};
    fonte.largura = 2;
    // The extra MESPREV rule converts MES to an integer. It is the column that the key and the Mes
    // element read.
    t.regras = {cls, fonte, aplicacao(Condicao::UsaVinculoPrevRecOrc),
                regra("MESPREV", {"MES"}, Conversor::Inteiro, "CAMPO \"MES\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO")};
    // Unlike (5), the opening key starts with UG and places MES after the vínculo, not where
    // t.grupo places it.
    t.chaveAbertura = {"UG", "BALCO", "FONGRUPO", "VINGRUPO", "VINCODIGO", "MES", "CODRE"};
    // Here the application code sits second in the key, between source and classification.
    t.chaveS5 = {"FONTERECURSOS", {"CODIGOAPLICACAO", Condicao::UsaVinculoPrevRecOrc}, "CLASSIFICACAO", "MESPREV"};
    t.cancelamento = PontoCancelamento::DentroS3;
    // Mes is written as an integer element, the only typed element of this kind.
    t.elementos = {{"ClassificacaoEconomicaReceita", "CLASSIFICACAO"},
                   {"FonteRecursos", "FONTERECURSOS"},
                   {"CodigoAplicacao", "CODIGOAPLICACAO", TipoElemento::Texto, true},
                   {"Mes", "MESPREV", TipoElemento::Inteiro}};
    return t;
}

// ---- (7) and (8): budget appropriation ---------------------------------------------

// The messages of ORGAO, UO, UE, FUNCAO, SUBFUNCAO, PROGRAMA, ACAO,
// CLASSIFICACAO and FONTERECURSOS, each kind's own.
using MensagensDotacao = std::array<const char*, 9>;

// Fills everything (7) and (8) share, with the nine messages passed in index order. alteracao true
// adds DATA_XML throughout: a grouped column, a check, the DATAPUBLICACAOATO rule, a key entry and
// an element, and it turns on pulaChaveRepetida. The caller sets the texts that are not filled
// here.
void dotacao(TTipoContaCorrente& t, const MensagensDotacao& mensagens, bool alteracao) {
    rotulosIe(t);
    t.juncoes = {JUNCOES_LOCAL[0], JUNCOES_LOCAL[1], JUNCOES_LOCAL[2]};
    // UO and UE come from the journal row when set, and otherwise from the joined TABORGAO and
    // TABUNIDADE codes. ORGAO always comes from TABEMPRESA.
    t.grupo = {{"{UG}", "UG"},
               {"TABEMPRESA.CODREZERE", "ORGAO"},
               {"COALESCE(CONDIA_TCE.UO, TABORGAO.CODREZERE)", "UO"},
               {"COALESCE(CONDIA_TCE.UE,TABUNIDADE.CODREZERE)", "UE"},
               {"CONDIA_TCE.CDFUNCAO", "FUNCAO"},
               {"CONDIA_TCE.CDSUBFUNCAO", "SUBFUNCAO"},
               {"CONDIA_TCE.CDPROGRAMA", "PROGRAMA"},
               {"CONDIA_TCE.CDPROJATIV", "PROJATIV"},
               // The zero-total check takes the category by the vínculo in (7), by
               // its first 9 characters always in (8).
               {"CONDIA_TCE.CDCATEC", "CATEC", Condicao::ConversaoDiario,
                alteracao ? Condicao::Nunca : Condicao::UsaVinculo},
               {"SUBSTRING(CONDIA_TCE.CDCATEC FROM 1 FOR 9)", "CATEC", Condicao::NaoConversaoDiario,
                alteracao ? Condicao::Sempre : Condicao::NaoUsaVinculo},
               {"CONDIA_TCE.FONGRUPO", "FONGRUPO"},
               {"COALESCE(CONDIA_TCE.VINGRUPO, '000')", "VINGRUPO", Condicao::UsaVinculo},
               {"COALESCE(CONDIA_TCE.VINCODIGO, '000')", "VINCODIGO", Condicao::UsaVinculo}};
    // DATA_XML is inserted before BALCO so that the account stays the last grouped column in both
    // kinds.
    if (alteracao) t.grupo.push_back({"CONDIA_TCE.DATA_XML", "DATA_XML"});
    t.grupo.push_back({"CONDIA_TCE.BALCO", "BALCO"});
    // The dotação kinds are the only kinds here that ask for no ordering.
    t.semOrderBy = true;
    // The checks test the same expressions that t.grupo groups by, in a different order, so each
    // alias reports the exact value that was grouped.
    t.s1 = {s1("CONDIA_TCE.FONGRUPO", "FONGRUPO", "**Campo Fonte de Recurso (FONGRUPO) não pode ser vazio"),
            s1("CONDIA_TCE.VINGRUPO", "VINGRUPO",
               "**Campo Grupo do Código de Aplicação (VINGRUPO) não pode ser vazio", Condicao::UsaVinculo, true),
            s1("CONDIA_TCE.VINCODIGO", "VINCODIGO",
               "**Campo Desdobro do Código de Aplicação (VINCODIGO) não pode ser vazio", Condicao::UsaVinculo, true),
            s1("TABEMPRESA.CODREZERE", "ORGAO", "**Campo Orgão (UG) não pode ser vazio"),
            s1("COALESCE(CONDIA_TCE.UO, TABORGAO.CODREZERE)", "UO",
               "**Campo Unidade Orçamentária (UO) não pode ser vazio"),
            s1("COALESCE(CONDIA_TCE.UE,TABUNIDADE.CODREZERE)", "UE", "**Campo Unidade Executora (UE) não pode ser vazio"),
            s1("CONDIA_TCE.CDFUNCAO", "FUNCAO", "**Campo Função (CDFUNCAO) não pode ser vazio"),
            s1("CONDIA_TCE.CDSUBFUNCAO", "SUBFUNCAO", "**Campo SubFunção (CDSUBFUNCAO) não pode ser vazio"),
            s1("CONDIA_TCE.CDPROGRAMA", "PROGRAMA", "**Campo Programa (CDPROGRAMA) não pode ser vazio"),
            s1("CONDIA_TCE.CDPROJATIV", "PROJATIV", "**Campo Programa (CDPROJATIV) não pode ser vazio"),
            s1("CONDIA_TCE.CDCATEC", "CATEC", "**Campo Categoria Econômica (CDCATEC) não pode ser vazio")};
    if (alteracao)
        t.s1.push_back(s1("CONDIA_TCE.DATA_XML", "DATA_XML", "**Campo Data da Alteração (DATA_XML) não pode ser vazio"));
    // mensagens[8] is the FONGRUPO text; indexes 0 to 7 feed the rules below in the order that
    // MensagensDotacao lists.
    TRegraColuna fonte{"FONTERECURSOS", {"FONGRUPO"}, Conversor::ZerosEsquerda, mensagens[8]};
    fonte.largura = 2;
    // ORGAO, UO and UE must convert to integers, and the texts only need to be present. ACAO reads
    // the PROJATIV alias, and CLASSIFICACAO reads CATEC, whichever of the two CATEC expressions
    // was grouped.
    t.regras = {regra("ORGAO", {"ORGAO"}, Conversor::Inteiro, mensagens[0]),
                regra("UO", {"UO"}, Conversor::Inteiro, mensagens[1]),
                regra("UE", {"UE"}, Conversor::Inteiro, mensagens[2]),
                regra("FUNCAO", {"FUNCAO"}, Conversor::TextoNaoVazio, mensagens[3]),
                regra("SUBFUNCAO", {"SUBFUNCAO"}, Conversor::TextoNaoVazio, mensagens[4]),
                regra("PROGRAMA", {"PROGRAMA"}, Conversor::TextoNaoVazio, mensagens[5]),
                regra("ACAO", {"PROJATIV"}, Conversor::TextoNaoVazio, mensagens[6]),
                regra("CLASSIFICACAO", {"CATEC"}, Conversor::ClassificacaoDotacao, mensagens[7]),
                fonte,
                aplicacao(Condicao::UsaVinculo)};
    // Only (8) converts DATA_XML, as a date, into DATAPUBLICACAOATO.
    if (alteracao)
        t.regras.push_back(regra("DATAPUBLICACAOATO", {"DATA_XML"}, Conversor::Data,
                                 "CAMPO \"DATA_XML\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"));
    t.chaveAbertura = {"UG",       "ORGAO", "UO",       "UE",       "FUNCAO",    "SUBFUNCAO", "PROGRAMA",
                       "PROJATIV", "CATEC", "FONGRUPO", "VINGRUPO", "VINCODIGO", "DATA_XML",  "BALCO"};
    // The key into the earlier XML uses the converted columns. CODIGOAPLICACAO joins only under
    // UsaVinculo.
    t.chaveS5 = {"ORGAO",         "UO",
                 "UE",            "FUNCAO",
                 "SUBFUNCAO",     "PROGRAMA",
                 "ACAO",          "CLASSIFICACAO",
                 "FONTERECURSOS", {"CODIGOAPLICACAO", Condicao::UsaVinculo}};
    // The publication date joins the key only for (8), which is also the only dotação kind to set
    // pulaChaveRepetida.
    if (alteracao) {
        t.chaveS5.push_back("DATAPUBLICACAOATO");
        t.pulaChaveRepetida = true;
    }
    // (7) and (8) share the vínculo flag of (5). The caller's variant texts drop both the VINCULO
    // part and the CODIGO DE APLICAÇÃO part.
    t.condicaoVariante = Condicao::NaoUsaVinculo;
    t.cancelamento = PontoCancelamento::DentroS3;
    // Cleared in the dotação and commitment kinds. Their elements write the entity themselves, as
    // EntidadeOrcamentaria/gen:Orgao, gen:UO and gen:UE.
    t.elementoEntidade = false;
    // A slash separates nested element names, and the gen: prefix names the child element's
    // namespace.
    t.elementos = {{"EntidadeOrcamentaria/gen:Orgao", "ORGAO", TipoElemento::Inteiro},
                   {"EntidadeOrcamentaria/gen:UO", "UO", TipoElemento::Inteiro},
                   {"EntidadeOrcamentaria/gen:UE", "UE", TipoElemento::Inteiro},
                   {"Funcao", "FUNCAO"},
                   {"SubFuncao", "SUBFUNCAO"},
                   {"Programa", "PROGRAMA"},
                   {"Acao", "ACAO"},
                   {"ClassificacaoEconomicaDespesa", "CLASSIFICACAO"},
                   {"FonteRecursos", "FONTERECURSOS"},
                   {"CodigoAplicacao", "CODIGOAPLICACAO", TipoElemento::Texto, true}};
    if (alteracao) t.elementos.push_back({"DataPublicacaoAto", "DATAPUBLICACAOATO"});
}

TTipoContaCorrente dotacaoOrcamentaria() {
    TTipoContaCorrente t;
    t.numero = 7;
    t.parte = 1;
    t.tabela = "ADP_CCR_DOTACAOORC";
    t.item = "DotacaoOrcamentaria";
    t.rotulo = "(7)DotaçãoOrçamentária";
    t.tag = "ERRO TAG: (7)DOTACAOORCAMENTÁRIA";
    t.tagS2 = "ERRO TAG: (7)DOTACAOORCAMENTÁRIA ";
    t.prefixoCampo = "(7)DOTAÇÃOORÇAMENTÁRIA - ERRO: ";
    t.prefixoS5 = "DOTACAOORCAMENTARIA(7): ";
    t.gravacao = "DOTACAOORCAMENTARIA(7): ERRO AO GRAVAR A TABELA DE DOTAÇÃO ORÇAMENTÁRIA (ADP_CCR_DOTACAOORC)!";
    // The nine messages follow MensagensDotacao order: ORGAO, UO, UE, FUNCAO, SUBFUNCAO, PROGRAMA,
    // ACAO (PROJATIV), CLASSIFICACAO (CATEC) and FONTERECURSOS.
    dotacao(t,
            {"CAMPO \"COD. REZERE\" DA ENTIDADE {UG} NÃO INFORMADO NAS CLASSIFICAÇÕES INICIAIS!!!",
             "CAMPO \"COD. REZERE\" DA UNIDADE ORÇAMENTÁRIA NÃO INFORMADO NAS CLASSIFICAÇÕES INICIAIS!!!",
             "CAMPO \"COD. REZERE\" DA UNIDADE EXECUTORA NÃO INFORMADO NAS CLASSIFICAÇÕES INICIAIS!!!",
             "CAMPO \"FUNÇÃO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!",
             "CAMPO \"SUBFUNÇÃO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!",
             "CAMPO \"PROGRAMA\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!",
             "CAMPO \"PROJATIV\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!",
             "CAMPO \"CATEC\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!",
             "CAMPO \"FONGRUPO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
            false);
    // dotacao sets neither linhaS2 nor the S5 texts, so setting them after the call loses nothing.
    t.linhaS2 = "CONTA CORRENTE: UG: {UG}; CONTA CONTÁBIL: {BALCO}; ORGAO: {ORGAO}; UO: {UO}; UE: {UE}; FUNÇÃO: "
                "{FUNCAO}; SUBFUNÇÃO: {SUBFUNCAO}; PROGRAMA: {PROGRAMA}; PROJATIV: {PROJATIV}; CATEC: {CATEC}; "
                "FONTE: {FONGRUPO}; VINCULO: {VINGRUPO}.{VINCODIGO} == SALDO: {SALDO}";
    t.linhaS2Variante = "CONTA CORRENTE: UG: {UG}; CONTA CONTÁBIL: {BALCO}; ORGAO: {ORGAO}; UO: {UO}; UE: {UE}; "
                        "FUNÇÃO: {FUNCAO}; SUBFUNÇÃO: {SUBFUNCAO}; PROGRAMA: {PROGRAMA}; PROJATIV: {PROJATIV}; "
                        "CATEC: {CATEC}; FONTE: {FONGRUPO} == SALDO: {SALDO}";
    t.mensagemS5Diferenca = "DOTACAOORCAMENTARIA(7): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO DIÁRIO "
                            "({SALDOINICIAL}) PARA A DOTAÇÃO >= ORGÃO: {ORGAO}, UO: {UO}, UE: {UE}, FUNÇÃO: "
                            "{FUNCAO}, SUBFUNÇÃO: {SUBFUNCAO}, PROGRAMA: {PROGRAMA}, AÇÃO: {ACAO}, CLASSIFICAÇÃO: "
                            "{CLASSIFICACAO}, FONTE DE RECURSO: {FONTERECURSOS}, CODIGO DE APLICAÇÃO: "
                            "{CODIGOAPLICACAO}, CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV}!";
    t.mensagemS5Ausente = "DOTACAOORCAMENTARIA(7): DOTAÇÃO >= ORGÃO: {ORGAO}, UO: {UO}, UE: {UE}, FUNÇÃO: {FUNCAO}, "
                          "SUBFUNÇÃO: {SUBFUNCAO}, PROGRAMA: {PROGRAMA}, AÇÃO: {ACAO}, CLASSIFICAÇÃO: "
                          "{CLASSIFICACAO}, FONTE DE RECURSO: {FONTERECURSOS}, CODIGO DE APLICAÇÃO: "
                          "{CODIGOAPLICACAO}, CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV} COM "
                          "SALDO DE {SALDOINICIAL} E NÃO ENCONTRANDO NO XML ANTERIOR!";
    // The variant texts for (7) drop both CLASSIFICAÇÃO and CODIGO DE APLICAÇÃO. Those of (8) keep
    // CLASSIFICAÇÃO.
    t.mensagemS5DiferencaVariante = "DOTACAOORCAMENTARIA(7): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO "
                                    "DIÁRIO ({SALDOINICIAL}) PARA A DOTAÇÃO >= ORGÃO: {ORGAO}, UO: {UO}, UE: {UE}, "
                                    "FUNÇÃO: {FUNCAO}, SUBFUNÇÃO: {SUBFUNCAO}, PROGRAMA: {PROGRAMA}, AÇÃO: {ACAO}, "
                                    "FONTE DE RECURSO: {FONTERECURSOS}, CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE "
                                    "ZORV: {ENTIDADE_ZORV}!";
    t.mensagemS5AusenteVariante = "DOTACAOORCAMENTARIA(7): DOTAÇÃO >= ORGÃO: {ORGAO}, UO: {UO}, UE: {UE}, FUNÇÃO: "
                                  "{FUNCAO}, SUBFUNÇÃO: {SUBFUNCAO}, PROGRAMA: {PROGRAMA}, AÇÃO: {ACAO}, FONTE DE "
                                  "RECURSO: {FONTERECURSOS}, CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: "
                                  "{ENTIDADE_ZORV} COM SALDO DE {SALDOINICIAL} E NÃO ENCONTRANDO NO XML ANTERIOR!";
    return t;
}

TTipoContaCorrente alteracaoDotacao() {
    TTipoContaCorrente t;
    t.numero = 8;
    t.parte = 1;
    t.tabela = "ADP_CCR_ALTERACAODOTACAO";
    t.item = "AlteracaoDotacaoOrcamentaria";
    t.rotulo = "(8)AlteraçãoDotaçãoOrçamentária";
    t.tag = "ERRO TAG: (8)ALTERACAODOTACAOORCAMENTARIA";
    t.tagS2 = "ERRO TAG: (8)ALTERACAODOTACAOORCAMENTARIA ";
    t.prefixoCampo = "(8)ALTERAÇÃODOTAÇÃOORÇAMENTÁRIA - ERRO: ";
    t.prefixoS5 = "ALTERACAODOTACAOORCAMENTARIA(8): ";
    t.gravacao = "ALTERACAODOTACAOORCAMENTARIA(8): ERRO AO GRAVAR A TABELA DE ALTERAÇÃO DE DOTAÇÃO "
                 "(ADP_CCR_ALTERACAODOTACAO)!";
    // Only the FUNCAO and SUBFUNCAO texts differ from those of (7), which are written with
    // accents. The true flag adds the date of the alteration.
    dotacao(t,
            {"CAMPO \"COD. REZERE\" DA ENTIDADE {UG} NÃO INFORMADO NAS CLASSIFICAÇÕES INICIAIS!!!",
             "CAMPO \"COD. REZERE\" DA UNIDADE ORÇAMENTÁRIA NÃO INFORMADO NAS CLASSIFICAÇÕES INICIAIS!!!",
             "CAMPO \"COD. REZERE\" DA UNIDADE EXECUTORA NÃO INFORMADO NAS CLASSIFICAÇÕES INICIAIS!!!",
             "CAMPO \"FUNCAO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!",
             "CAMPO \"SUBFUNCAO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!",
             "CAMPO \"PROGRAMA\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!",
             "CAMPO \"PROJATIV\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!",
             "CAMPO \"CATEC\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!",
             "CAMPO \"FONGRUPO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
            true);
    // DATA is the extra grouped DATA_XML alias that alteracao true pushed before BALCO.
    t.linhaS2 = "CONTA CORRENTE: UG: {UG}; CONTA CONTÁBIL: {BALCO}; ORGAO: {ORGAO}; UO: {UO}; UE: {UE}; FUNÇÃO: "
                "{FUNCAO}; SUBFUNÇÃO: {SUBFUNCAO}; PROGRAMA: {PROGRAMA}; PROJATIV: {PROJATIV}; CATEC: {CATEC}; "
                "FONTE: {FONGRUPO}; VINCULO: {VINGRUPO}.{VINCODIGO}; DATA: {DATA_XML} == SALDO: {SALDO}";
    t.linhaS2Variante = "CONTA CORRENTE: UG: {UG}; CONTA CONTÁBIL: {BALCO}; ORGAO: {ORGAO}; UO: {UO}; UE: {UE}; "
                        "FUNÇÃO: {FUNCAO}; SUBFUNÇÃO: {SUBFUNCAO}; PROGRAMA: {PROGRAMA}; PROJATIV: {PROJATIV}; "
                        "CATEC: {CATEC}; FONTE: {FONGRUPO}; DATA: {DATA_XML} == SALDO: {SALDO}";
    t.mensagemS5Diferenca = "ALTERACAODOTACAOORCAMENTARIA(8): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO "
                            "DO DIÁRIO ({SALDOINICIAL}) PARA A DOTAÇÃO >= ORGÃO: {ORGAO}, UO: {UO}, UE: {UE}, "
                            "FUNÇÃO: {FUNCAO}, SUBFUNÇÃO: {SUBFUNCAO}, PROGRAMA: {PROGRAMA}, AÇÃO: {ACAO}, "
                            "CLASSIFICAÇÃO: {CLASSIFICACAO}, FONTE DE RECURSO: {FONTERECURSOS}, CODIGO APLICAÇÃO: "
                            "{CODIGOAPLICACAO}, DATA PUBL.: {DATAPUBLICACAOATO}, CONTA CONTABIL: {CONTACONTABIL}, "
                            "ENTIDADE ZORV: {ENTIDADE_ZORV}!";
    t.mensagemS5Ausente = "ALTERACAODOTACAOORCAMENTARIA(8): DOTAÇÃO >= ORGÃO: {ORGAO}, UO: {UO}, UE: {UE}, FUNÇÃO: "
                          "{FUNCAO}, SUBFUNÇÃO: {SUBFUNCAO}, PROGRAMA: {PROGRAMA}, AÇÃO: {ACAO}, CLASSIFICAÇÃO: "
                          "{CLASSIFICACAO}, FONTE DE RECURSO: {FONTERECURSOS}, DATA PUBL.: {DATAPUBLICACAOATO}, "
                          "CODIGO APLICAÇÃO: {CODIGOAPLICACAO}, CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: "
                          "{ENTIDADE_ZORV} COM SALDO DE {SALDOINICIAL} E NÃO ENCONTRANDO NO XML ANTERIOR!";
    t.mensagemS5DiferencaVariante = "ALTERACAODOTACAOORCAMENTARIA(8): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO "
                                    "SALDO DO DIÁRIO ({SALDOINICIAL}) PARA A DOTAÇÃO >= ORGÃO: {ORGAO}, UO: {UO}, UE: "
                                    "{UE}, FUNÇÃO: {FUNCAO}, SUBFUNÇÃO: {SUBFUNCAO}, PROGRAMA: {PROGRAMA}, AÇÃO: "
                                    "{ACAO}, CLASSIFICAÇÃO: {CLASSIFICACAO}, FONTE DE RECURSO: {FONTERECURSOS}, DATA "
                                    "PUBL.: {DATAPUBLICACAOATO}, CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: "
                                    "{ENTIDADE_ZORV}!";
    t.mensagemS5AusenteVariante = "ALTERACAODOTACAOORCAMENTARIA(8): DOTAÇÃO >= ORGÃO: {ORGAO}, UO: {UO}, UE: {UE}, "
                                  "FUNÇÃO: {FUNCAO}, SUBFUNÇÃO: {SUBFUNCAO}, PROGRAMA: {PROGRAMA}, AÇÃO: {ACAO}, "
                                  "CLASSIFICAÇÃO: {CLASSIFICACAO}, FONTE DE RECURSO: {FONTERECURSOS}, DATA PUBL.: "
                                  "{DATAPUBLICACAOATO}, CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: "
                                  "{ENTIDADE_ZORV} COM SALDO DE {SALDOINICIAL} E NÃO ENCONTRANDO NO XML ANTERIOR!";
    return t;
}

// ---- (9): commitment issue -----------------------------------------------------------

void verificaDespesa(TContextoContasCorrentes& ctx, const TTipoContaCorrente&) {
    // The flag is only ever set here, never cleared, so an error found earlier in the run stays
    // reported.
    if (!VERIFICA_DESPESA_DIARIO(ctx)) ctx.ERRO_ENCONTRADO = true;
}

TTipoContaCorrente emissaoEmpenho() {
    TTipoContaCorrente t;
    t.numero = 9;
    // (9) alone is parte 2. It sets neither tagS2, condicaoVariante nor any variant text, so its
    // vínculo is always grouped.
    t.parte = 2;
    t.tabela = "ADP_CCR_EMISSAOEMPENHO";
    t.item = "EmissaoEmpenho";
    t.rotulo = "(9)EmissãoEmpenho";
    t.tag = "ERRO TAG: (9)EMISSAOEMPENHO";
    t.prefixoCampo = "(9)EMISSÃOEMPENHO - ERRO: ";
    t.prefixoS5 = "EMISSAOEMPENHO(9): ";
    t.gravacao = "EMISSAOEMPENHO(9): ERRO AO GRAVAR A TABELA DE EMISSÃO DE EMPENHO (ADP_CCR_EMISSAOEMPENHO)!";
    // Names every grouped alias except CFPRO, whose parts are printed one by one.
    t.linhaS2 = "CONTA CORRENTE: UG: {UG}; CONTA CONTÁBIL: {BALCO}; EMPENHO: {NDOC}; ANO: {ANO_DOC}; TIPO EMP.: "
                "{TPEM_NDOC}; LICIT: {LICIT}; NUMLIC: {NUMLIC}; REGIME: {REGIMEDESPESA}; TIPO FORNEC: {FORN_TIPO}; "
                "FORNECEDOR: {FORN_IDENT}; ORGÃO: {ORGAO}; UO: {UO}; UE: {UE}; FUNÇÃO: {FUNCAO}; SUBFUNÇÃO: "
                "{SUBFUNCAO}; PROGRAMA: {PROGRAMA}; PROJATIV: {PROJATIV}; CATEC: {CATEC}; FONTE: {FONGRUPO}; "
                "VINCULO: {VINGRUPO}.{VINCODIGO}; DATA: {DATA_XML} == SALDO: {SALDO}";
    t.mensagemS5Diferenca =
        "EMISSAOEMPENHO(9): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO DIÁRIO ({SALDOINICIAL}) PARA O "
        "EMPENHO >= ORGÃO: {ORGAO}, UO: {UO}, UE: {UE}, FUNÇÃO: {FUNCAO}, SUBFUNÇÃO: {SUBFUNCAO}, PROGRAMA: "
        "{PROGRAMA}, AÇÃO: {ACAO}, CLASSIFICAÇÃO: {CLASSIFICACAO}, FONTE DE RECURSO: {FONTERECURSOS}, CODIGO "
        "APLICACAÇÃO: {CODIGOAPLICACAO}, EMPENHO: {NUMEROEMPENHO}, ANO EMPENHO: {ANOEMPENHO}, TIPO CREDOR: "
        "{TIPOCREDOR}, NUMERO CREDOR: {NUMEROCREDOR}, TIPO EMPENHO: {TIPOEMPENHO}, DATA EMPENHO: {DATAEMISSAO}, "
        "CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV}!";
    t.mensagemS5Ausente =
        "EMISSAOEMPENHO(9): EMPENHO >= ORGÃO: {ORGAO}, UO: {UO}, UE: {UE}, FUNÇÃO: {FUNCAO}, SUBFUNÇÃO: {SUBFUNCAO}, "
        "PROGRAMA: {PROGRAMA}, AÇÃO: {ACAO}, CLASSIFICAÇÃO: {CLASSIFICACAO}, FONTE DE RECURSO: {FONTERECURSOS}, "
        "CODIGO APLICACAÇÃO: {CODIGOAPLICACAO}, EMPENHO: {NUMEROEMPENHO}, ANO EMPENHO: {ANOEMPENHO}, TIPO CREDOR: "
        "{TIPOCREDOR}, NUMERO CREDOR: {NUMEROCREDOR}, TIPO EMPENHO: {TIPOEMPENHO}, DATA EMPENHO: {DATAEMISSAO}, "
        "CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV} COM SALDO DE {SALDOINICIAL} E NÃO "
        "ENCONTRANDO NO XML ANTERIOR!";
    rotulosIe(t);
    t.juncoes = {JUNCOES_LOCAL[0], JUNCOES_LOCAL[1], JUNCOES_LOCAL[2]};
    // A commitment without bidding groups without its bidding number: two
    // numbers of one such commitment are one group with one opening balance.
    const char* numlic = "CASE WHEN COALESCE(TRIM(CONDIA_TCE.LICIT), '') IN ('', '5', '6', '9') THEN NULL ELSE "
                         "CONDIA_TCE.NUMLIC END";
    // CFPRO joins eight journal columns with '.'; in standard SQL a null in any part makes all of
    // CFPRO null. The vínculo columns are grouped raw here, without COALESCE and without a
    // condition.
    t.grupo = {{"{UG}", "UG"},
               {"CONDIA_TCE.NDOC", "NDOC"},
               {"CONDIA_TCE.ANO_DOC", "ANO_DOC"},
               {"CONDIA_TCE.TPEM_NDOC", "TPEM_NDOC"},
               {"CONDIA_TCE.LICIT", "LICIT"},
               {numlic, "NUMLIC"},
               {"CONDIA_TCE.REGIMEDESPESA", "REGIMEDESPESA"},
               {"CONDIA_TCE.FORN_TIPO", "FORN_TIPO"},
               {"CONDIA_TCE.FORN_IDENT", "FORN_IDENT"},
               {"CONDIA_TCE.CDFUNCAO||'.'||CONDIA_TCE.CDSUBFUNCAO||'.'||CONDIA_TCE.CDPROGRAMA||'.'||"
                "CONDIA_TCE.CDPROJATIV||'.'||CONDIA_TCE.CDCATEC||'.'||CONDIA_TCE.FONGRUPO||'.'||"
                "CONDIA_TCE.VINGRUPO||'.'||CONDIA_TCE.VINCODIGO",
                "CFPRO"},
               {"TABEMPRESA.CODREZERE", "ORGAO"},
               {"COALESCE(CONDIA_TCE.UO, TABORGAO.CODREZERE)", "UO"},
               {"COALESCE(CONDIA_TCE.UE,TABUNIDADE.CODREZERE)", "UE"},
               {"CONDIA_TCE.CDFUNCAO", "FUNCAO"},
               {"CONDIA_TCE.CDSUBFUNCAO", "SUBFUNCAO"},
               {"CONDIA_TCE.CDPROGRAMA", "PROGRAMA"},
               {"CONDIA_TCE.CDPROJATIV", "PROJATIV"},
               {"CONDIA_TCE.CDCATEC", "CATEC"},
               {"CONDIA_TCE.FONGRUPO", "FONGRUPO"},
               {"CONDIA_TCE.VINGRUPO", "VINGRUPO"},
               {"CONDIA_TCE.VINCODIGO", "VINCODIGO"},
               {"CONDIA_TCE.DATA_XML", "DATA_XML"},
               {"CONDIA_TCE.BALCO", "BALCO"}};
    // Orders by NDOC, position 2 of t.grupo.
    t.orderBy = {2};
    // All the checks here are unconditional, the vínculo ones included, because (9) always groups
    // by the vínculo.
    t.s1 = {s1("CONDIA_TCE.FONGRUPO", "FONGRUPO", "**Campo Fonte de Recurso (FONGRUPO) não pode ser vazio"),
            s1("CONDIA_TCE.VINGRUPO", "VINGRUPO", "**Campo Grupo do Código de Aplicação (VINGRUPO) não pode ser vazio"),
            s1("CONDIA_TCE.VINCODIGO", "VINCODIGO",
               "**Campo Desdobro do Código de Aplicação (VINCODIGO) não pode ser vazio"),
            s1("TABEMPRESA.CODREZERE", "ORGAO", "**Campo Orgão (UG) não pode ser vazio"),
            s1("COALESCE(CONDIA_TCE.UO, TABORGAO.CODREZERE)", "UO",
               "**Campo Unidade Orçamentária (UO) não pode ser vazio"),
            s1("COALESCE(CONDIA_TCE.UE,TABUNIDADE.CODREZERE)", "UE", "**Campo Unidade Executora (UE) não pode ser vazio"),
            s1("CONDIA_TCE.CDFUNCAO", "FUNCAO", "**Campo Função (CDFUNCAO) não pode ser vazio"),
            s1("CONDIA_TCE.CDSUBFUNCAO", "SUBFUNCAO", "**Campo SubFunção (CDSUBFUNCAO) não pode ser vazio"),
            s1("CONDIA_TCE.CDPROGRAMA", "PROGRAMA", "**Campo Programa (CDPROGRAMA) não pode ser vazio"),
            s1("CONDIA_TCE.CDPROJATIV", "PROJATIV", "**Campo Programa (CDPROJATIV) não pode ser vazio"),
            s1("CONDIA_TCE.CDCATEC", "CATEC", "**Campo Categoria Econômica (CDCATEC) não pode ser vazio"),
            s1("CONDIA_TCE.DATA_XML", "DATA_XML", "**Campo Data de Emissão (DATA_XML) não pode ser vazio"),
            s1("CONDIA_TCE.NDOC", "NDOC", "**Campo Número do Empenho (NDOC) não pode ser vazio"),
            s1("CONDIA_TCE.ANO_DOC", "ANO_DOC", "**Campo Ano do Empenho (ANO_DOC) não pode ser vazio"),
            s1("CONDIA_TCE.LICIT", "LICIT", "**Campo Código da Licitação (LICIT) não pode ser vazio"),
            // Missing only under a bidding code.
            s1("CASE WHEN CONDIA_TCE.LICIT IS NOT NULL AND CONDIA_TCE.LICIT <> '5' AND CONDIA_TCE.LICIT <> '6' AND "
               "CONDIA_TCE.LICIT <> '9' THEN CONDIA_TCE.NUMLIC ELSE '-' END",
               "NUMLIC", "**Campo Número da Licitação (NUMLIC) não pode ser vazio"),
            s1("CONDIA_TCE.FORN_TIPO", "FORN_TIPO", "**Campo Tipo do Fornecedor (FORN_TIPO) não pode ser vazio"),
            s1("CONDIA_TCE.FORN_IDENT", "FORN_IDENT", "**Campo Número do Fornecedor (FORN_IDENT) não pode ser vazio"),
            s1("CONDIA_TCE.REGIMEDESPESA", "REGIMEDESPESA",
               "**Campo Regime da Despesa (REGIMEDESPESA) não pode ser vazio"),
            s1("CONDIA_TCE.TPEM_NDOC", "TPEM_NDOC",
               "**Campo Código do Tipo do Empenho (TPEM_NDOC) não pode ser vazio")};
    // semPontos is set only on this rule. Together with guardaRecusado it is one of the two
    // classification flags of this kind.
    TRegraColuna cls{"CLASSIFICACAO", {"CATEC"}, Conversor::ClasseDespesa,
                     "MÓDULO CONTAS-EMPENHO->({NDOC}) CATEGORIA->{CODIGO_CLASSIFICACAO} INVÁLIDA PARA REZERE OU "
                     "NECESSÁRIO O DESDOBRO!)"};
    cls.semPontos = true;
    cls.guardaRecusado = true;
    TRegraColuna fonte{"FONTERECURSOS", {"FONGRUPO"}, Conversor::ZerosEsquerda,
                       "CAMPO \"FONGRUPO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"};
    fonte.largura = 2;
    // Built by hand rather than by aplicacao: it has no condition and no exempt codes, and it has
    // a message of its own.
    TRegraColuna aplic{"CODIGOAPLICACAO", {"VINGRUPO", "VINCODIGO"}, Conversor::AplicacaoVerificada,
                       "CAMPO \"VINGRUPO\" E/OU \"VINCODIGO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO"};
    // The LICIT codes that the grouping and the NUMLIC check treat as having no bidding. Each of
    // the three bidding rules receives a copy.
    const std::vector<std::string> semLicitacao{"5", "6", "9"};
    // Reads LICIT with SemLicitacao. It uses "5" as its padrao and has an empty message.
    TRegraColuna sem{"DESPESASEMLICITACAO", {"LICIT"}, Conversor::SemLicitacao, ""};
    sem.isentas = semLicitacao;
    sem.padrao = "5";
    // The same codes as sem, with the ComLicitacao converter and no padrao.
    TRegraColuna com{"DESPESACOMLICITACAO", {"LICIT"}, Conversor::ComLicitacao, ""};
    com.isentas = semLicitacao;
    // Reads both LICIT and NUMLIC, with "0/0000" as its padrao and the only message among the
    // three bidding rules.
    TRegraColuna numero{"NUMEROLICITACAO", {"LICIT", "NUMLIC"}, Conversor::ComLicitacao,
                        "CAMPO \"NUMLIC\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"};
    numero.isentas = semLicitacao;
    numero.padrao = "0/0000";
    // Two of these rules use Inteiro00 (TIPOEMPENHO and TIPOCREDOR), the only use of that
    // converter in this file. The date is the last rule.
    t.regras = {
        regra("ORGAO", {"ORGAO"}, Conversor::Inteiro,
              "CAMPO \"COD. REZERE\" DA ENTIDADE {UG} NÃO INFORMADO NAS CLASSIFICAÇÕES INICIAIS!!!"),
        regra("UO", {"UO"}, Conversor::Inteiro,
              "CAMPO \"COD. REZERE\" DA UNIDADE ORÇAMENTÁRIA NÃO INFORMADO NAS CLASSIFICAÇÕES INICIAIS!!!"),
        regra("UE", {"UE"}, Conversor::Inteiro,
              "CAMPO \"COD. REZERE\" DA UNIDADE EXECUTORA NÃO INFORMADO NAS CLASSIFICAÇÕES INICIAIS!!!"),
        regra("FUNCAO", {"FUNCAO"}, Conversor::TextoNaoVazio, "CAMPO \"FUNÇÃO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"),
        regra("SUBFUNCAO", {"SUBFUNCAO"}, Conversor::TextoNaoVazio,
              "CAMPO \"SUBFUNCAO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"),
        regra("PROGRAMA", {"PROGRAMA"}, Conversor::TextoNaoVazio,
              "CAMPO \"PROGRAMA\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"),
        regra("ACAO", {"PROJATIV"}, Conversor::TextoNaoVazio, "CAMPO \"PROJATIV\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"),
        cls,
        fonte,
        aplic,
        regra("NUMEROEMPENHO", {"NDOC"}, Conversor::TextoNaoVazio, "CAMPO \"NDOC\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"),
        regra("ANOEMPENHO", {"ANO_DOC"}, Conversor::TextoNaoVazio,
              "CAMPO \"ANO_DOC\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"),
        regra("TIPOEMPENHO", {"TPEM_NDOC"}, Conversor::Inteiro00,
              "CAMPO \"TPEM_NDOC\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"),
        regra("TIPOCREDOR", {"FORN_TIPO"}, Conversor::Inteiro00,
              "CAMPO \"FORN_TIPO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"),
        regra("NUMEROCREDOR", {"FORN_IDENT"}, Conversor::TextoNaoVazio,
              "CAMPO \"FORN_IDENT\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"),
        regra("REGIMEDESPESA", {"REGIMEDESPESA"}, Conversor::TextoNaoVazio,
              "CAMPO \"REGIMEDESPESA\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"),
        sem,
        com,
        numero,
        regra("DATAEMISSAO", {"DATA_XML"}, Conversor::Data, "CAMPO \"DATA_XML\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!")};
    // Keys the opening balance on CFPRO instead of the eight columns it joins, plus the supplier,
    // document, bidding, date and account aliases.
    t.chaveAbertura = {"UG",        "ORGAO",   "UO",       "UE",    "CFPRO",         "FORN_TIPO", "FORN_IDENT", "NDOC",
                       "ANO_DOC",   "TPEM_NDOC", "REGIMEDESPESA", "LICIT", "NUMLIC", "DATA_XML", "BALCO"};
    t.pulaChaveRepetida = true;
    // The earlier row by the stored columns the court's key joins, a null
    // matching a null; a bidding row has no no-bidding code and the reverse.
    t.chaveS5 = {"ORGAO",         "UO",           "UE",           "FUNCAO",        "SUBFUNCAO",
                 "PROGRAMA",      "ACAO",         "CLASSIFICACAO", "FONTERECURSOS", "CODIGOAPLICACAO",
                 "NUMEROEMPENHO", "ANOEMPENHO",   "TIPOEMPENHO",  "TIPOCREDOR",    "NUMEROCREDOR",
                 "REGIMEDESPESA", "DESPESACOMLICITACAO", "NUMEROLICITACAO", "DESPESASEMLICITACAO", "DATAEMISSAO"};
    // The only kind that sets the cancellation point before S1 rather than inside S3.
    t.cancelamento = PontoCancelamento::AntesS1;
    t.elementoEntidade = false;
    // The Credor element writes NUMEROCREDOR and names TIPOCREDOR as its extra column. The three
    // bidding elements carry the true flag, since each row fills only the side that matches its
    // LICIT.
    t.elementos = {{"EntidadeOrcamentaria/gen:Orgao", "ORGAO", TipoElemento::Inteiro},
                   {"EntidadeOrcamentaria/gen:UO", "UO", TipoElemento::Inteiro},
                   {"EntidadeOrcamentaria/gen:UE", "UE", TipoElemento::Inteiro},
                   {"Funcao", "FUNCAO"},
                   {"SubFuncao", "SUBFUNCAO"},
                   {"Programa", "PROGRAMA"},
                   {"Acao", "ACAO"},
                   {"ClassificacaoDespesa", "CLASSIFICACAO"},
                   {"FonteRecursos", "FONTERECURSOS"},
                   {"CodigoAplicacao", "CODIGOAPLICACAO", TipoElemento::Texto, true},
                   {"NumeroEmpenho/gen:Numero", "NUMEROEMPENHO"},
                   {"NumeroEmpenho/gen:Ano", "ANOEMPENHO"},
                   {"TipoEmpenho", "TIPOEMPENHO"},
                   {"Credor", "NUMEROCREDOR", TipoElemento::Credor, false, "TIPOCREDOR"},
                   {"RegimeDespesa", "REGIMEDESPESA"},
                   {"DespesaSemLicitacao", "DESPESASEMLICITACAO", TipoElemento::Texto, true},
                   {"DespesaComLicitacao/aux:CodigoComLicitacao", "DESPESACOMLICITACAO", TipoElemento::Texto, true},
                   {"DespesaComLicitacao/aux:NumeroLicitacao", "NUMEROLICITACAO", TipoElemento::Texto, true},
                   {"DataEmissao", "DATAEMISSAO"}};
    // Runs VERIFICA_DESPESA_DIARIO after S6b and sets the error flag when it fails.
    t.aposS6b = verificaDespesa;
    return t;
}

// ---- (12): disbursement schedule -------------------------------------------------

TTipoContaCorrente cronogramaDesembolso() {
    TTipoContaCorrente t;
    t.numero = 12;
    // Parte 3, like (14) and (15). No tagS2 is set.
    t.parte = 3;
    t.tabela = "ADP_CCR_CRODES";
    t.item = "CronogramaDesembolsoMensal";
    t.rotulo = "(12)CronogramaDesembolsoMensal";
    t.tag = "ERRO TAG: (12)CRONOGAMADESEMBOLSOMENSAL";
    t.prefixoCampo = "(12)CRONOGRAMADESEMBOLSOMENSAL - ERRO: ";
    t.prefixoS5 = "CRONOGRAMADESEMBOLSOMENSAL(12): ";
    t.gravacao = "CRONOGRAMADESEMBOLSOMENSAL(12): ERRO AO GRAVAR A TABELA DE CRONOGRAMA DE DESEMBOLSO MENSAL "
                 "(ADP_CCR_CRODES)!";
    t.linhaS2 = "CONTA CORRENTE: UG: {UG}; CONTA CONTÁBIL: {BALCO}; FONTE: {FONGRUPO}; VINCULO: {VINGRUPO}.{VINCODIGO}"
                "; GRUPO DES.: {GRUPO_DES}; MÊS: {MES} == SALDO: {SALDO}";
    t.linhaS2Variante = "CONTA CORRENTE: UG: {UG}; CONTA CONTÁBIL: {BALCO}; FONTE: {FONGRUPO}; GRUPO DES.: "
                        "{GRUPO_DES}; MÊS: {MES} == SALDO: {SALDO}";
    t.mensagemS5Diferenca = "CRONOGRAMADESEMBOLSOMENSAL(12): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO "
                            "DIÁRIO ({SALDOINICIAL}) PARA O CRONOGRAMA >= GRUPO DESPESA: {GRUPODESPESA}, FONTE DE "
                            "RECURSO: {FONTERECURSOS}, CODIGO DE APLICAÇÃO: {CODIGOAPLICACAO}, MÊS DE REF.: "
                            "{MESCRODES}, CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV}!";
    t.mensagemS5DiferencaVariante = "CRONOGRAMADESEMBOLSOMENSAL(12): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO "
                                    "SALDO DO DIÁRIO ({SALDOINICIAL}) PARA O CRONOGRAMA >= GRUPO DESPESA: "
                                    "{GRUPODESPESA}, FONTE DE RECURSO: {FONTERECURSOS}, MÊS DE REF.: {MESCRODES}, "
                                    "CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV}!";
    // Unlike the difference text, this one has no application code, so the variant reuses it
    // unchanged.
    t.mensagemS5Ausente = "CRONOGRAMADESEMBOLSOMENSAL(12): CRONOGRAMA >={CONTACONTABIL} GRUPO DESPESA: "
                          "{GRUPODESPESA}, FONTE DE RECURSO: {FONTERECURSOS}, MÊS DE REF.: {MESCRODES} COM SALDO DE "
                          "{SALDOINICIAL} E NÃO ENCONTRANDO NO XML ANTERIOR!";
    t.mensagemS5AusenteVariante = t.mensagemS5Ausente;
    // (12) uses its own vínculo flag, separate from those of (5) and (6).
    t.condicaoVariante = Condicao::NaoUsaVinculoCrodes;
    rotulosIe(t);
    t.juncoes = {JUNCAO_TABEMPRESA};
    // The account first: the statements order by it, then by the rest in
    // this order, with or without the vínculo.
    t.grupo = {{"CONDIA_TCE.BALCO", "BALCO"},
               {"COALESCE(CONDIA_TCE.VINGRUPO, '000')", "VINGRUPO", Condicao::UsaVinculoCrodes},
               {"COALESCE(CONDIA_TCE.VINCODIGO, '000')", "VINCODIGO", Condicao::UsaVinculoCrodes},
               {"CONDIA_TCE.FONGRUPO", "FONGRUPO"},
               {"CONDIA_TCE.GRUPO_DES", "GRUPO_DES"},
               {"CONDIA_TCE.MES", "MES"},
               {"{UG}", "UG"}};
    t.s1 = {s1("CONDIA_TCE.FONGRUPO", "FONGRUPO", "**Campo Fonte de Recurso (FONGRUPO) não pode ser vazio"),
            s1("CONDIA_TCE.VINGRUPO", "VINGRUPO",
               "**Campo Grupo do Código de Aplicação (VINGRUPO) não pode ser vazio", Condicao::UsaVinculoCrodes, true),
            s1("CONDIA_TCE.VINCODIGO", "VINCODIGO",
               "**Campo Desdobro do Código de Aplicação (VINCODIGO) não pode ser vazio", Condicao::UsaVinculoCrodes,
               true),
            s1("CONDIA_TCE.GRUPO_DES", "GRUPO_DES", "**Campo Grupo da Despesa (GRUPO_DES) não pode ser vazio"),
            s1("CONDIA_TCE.MES", "MES", "**Campo Mês de Referência (MES) não pode ser vazio")};
    TRegraColuna fonte{"FONTERECURSOS", {"FONGRUPO"}, Conversor::ZerosEsquerda,
                       "CAMPO \"FONGRUPO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"};
    fonte.largura = 2;
    // GRUPODESPESA and MESCRODES both convert to integers and are written as integer elements.
    t.regras = {regra("GRUPODESPESA", {"GRUPO_DES"}, Conversor::Inteiro,
                      "CAMPO \"GRUPO_DES\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"),
                fonte, aplicacao(Condicao::UsaVinculoCrodes),
                regra("MESCRODES", {"MES"}, Conversor::Inteiro, "CAMPO \"MES\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!")};
    // The opening key starts with UG and ends with BALCO, the reverse of their places in t.grupo.
    t.chaveAbertura = {"UG", "FONGRUPO", "VINGRUPO", "VINCODIGO", "GRUPO_DES", "MES", "BALCO"};
    t.pulaChaveRepetida = true;
    // CODIGOAPLICACAO joins the match only under the vínculo flag of (12).
    t.chaveS5 = {"GRUPODESPESA", "FONTERECURSOS", {"CODIGOAPLICACAO", Condicao::UsaVinculoCrodes}, "MESCRODES"};
    t.cancelamento = PontoCancelamento::DentroS3;
    t.elementos = {{"GrupoDespesa", "GRUPODESPESA", TipoElemento::Inteiro},
                   {"FonteRecursos", "FONTERECURSOS"},
                   // A loaded row keeps its code whatever this entity's flag.
                   {"CodigoAplicacao", "CODIGOAPLICACAO", TipoElemento::Texto, true},
                   {"Mes", "MESCRODES", TipoElemento::Inteiro}};
    return t;
}

// ---- (14) to (17): commitment stages ----------------------------------------------

bool semNumeroAviso(TContextoContasCorrentes& ctx, const TTipoContaCorrente&, const plat::ResultSet& rs, size_t i) {
    // NDOC is a grouped alias of every stage kind, so the lookup resolves in the result set that
    // is passed in. i is the group's row.
    const plat::Value& v = rs.rows[i][size_t(rs.indexOf("NDOC"))];
    // Returns false, keeping the group, whenever NDOC has a value. A null and an empty string both
    // fall through.
    if (!v.isNull() && !v.asString().empty()) return false;
    // The warning is shown for each group without a number, and true is returned after the user
    // confirms.
    ctx.janela->usuario().message(CAPTION_ATENCAO,
                                  "Existem lançamentos de restos a pagar inscritos manualmente na abertura do diário, "
                                  "isso não é permitido! Verifique!",
                                  plat::Icon::Warning, plat::Buttons::Ok);
    return true;
}

// The same test as semNumeroAviso without the dialog. (15) uses it, so a group without a number
// returns true without notice.
bool semNumero(TContextoContasCorrentes&, const TTipoContaCorrente&, const plat::ResultSet& rs, size_t i) {
    const plat::Value& v = rs.rows[i][size_t(rs.indexOf("NDOC"))];
    return v.isNull() || v.asString().empty();
}

// The stage's date: its stored column and element, its row-check line, and
// the prefix of the ANO_DOC and DATA_XML messages (the kind's own).
struct DataEstagio {
    // coluna is the rule column that DATA_XML converts into. It is also the last key entry and the
    // source of the stage's element.
    const char* coluna;
    const char* elemento;
    const char* linhaS1;
    const char* prefixo;
};

// Fills everything the four stage kinds share. The caller sets the table, labels and S5 texts,
// because none of them is touched here. The stage date comes from data, and the same grouping,
// checks and rules apply to (14) through (17).
void estagioEmpenho(TTipoContaCorrente& t, const DataEstagio& data) {
    t.linhaS2 = "CONTA CORRENTE: UG: {UG}; CONTA CONTÁBIL: {BALCO}; EMPENHO: {NDOC}; ANO: {ANO_DOC}; ORGÃO.: "
                "{ORGAO}; UO: {UO}; UE: {UE}; DATA: {DATA_XML} == SALDO: {SALDO}";
    rotulosIe(t);
    t.juncoes = {JUNCOES_LOCAL[0], JUNCOES_LOCAL[1], JUNCOES_LOCAL[2]};
    // Each stage is grouped per commitment number, year, date and account under its entity. ORGAO
    // comes from TABEMPRESA, and UO and UE come from the journal or the joined tables.
    t.grupo = {{"{UG}", "UG"},
               {"TABEMPRESA.CODREZERE", "ORGAO"},
               {"COALESCE(CONDIA_TCE.UO, TABORGAO.CODREZERE)", "UO"},
               {"COALESCE(CONDIA_TCE.UE, TABUNIDADE.CODREZERE)", "UE"},
               {"CONDIA_TCE.NDOC", "NDOC"},
               {"CONDIA_TCE.ANO_DOC", "ANO_DOC"},
               {"CONDIA_TCE.DATA_XML", "DATA_XML"},
               {"CONDIA_TCE.BALCO", "BALCO"}};
    // Position 6 is ANO_DOC and position 5 is NDOC, so rows are ordered by year and then by
    // number.
    t.orderBy = {6, 5};
    t.s1 = {s1("TABEMPRESA.CODREZERE", "ORGAO", "**Campo Orgão (UG) não pode ser vazio"),
            s1("COALESCE(CONDIA_TCE.UO, TABORGAO.CODREZERE)", "UO",
               "**Campo Unidade Orçamentária (UO) não pode ser vazio"),
            s1("COALESCE(CONDIA_TCE.UE,TABUNIDADE.CODREZERE)", "UE", "**Campo Unidade Executora (UE) não pode ser vazio"),
            s1("CONDIA_TCE.DATA_XML", "DATA_XML", data.linhaS1),
            s1("CONDIA_TCE.NDOC", "NDOC", "**Campo Número do Empenho (NDOC) não pode ser vazio"),
            s1("CONDIA_TCE.ANO_DOC", "ANO_DOC", "**Campo Ano do Empenho (ANO_DOC) não pode ser vazio")};
    // Only the year and date rules take the stage's prefix. The ORGAO, UO, UE and NUMEROEMPENHO
    // rules keep their plain messages.
    TRegraColuna ano{"ANOEMPENHO", {"ANO_DOC"}, Conversor::TextoNaoVazio,
                     "CAMPO \"ANO_DOC\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"};
    ano.prefixo = data.prefixo;
    // The rule's column is the stage's own, for example DATAPAGAMENTO for (16), and is always read
    // from DATA_XML as a date.
    TRegraColuna dia{data.coluna, {"DATA_XML"}, Conversor::Data,
                     "CAMPO \"DATA_XML\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"};
    dia.prefixo = data.prefixo;
    t.regras = {
        regra("ORGAO", {"ORGAO"}, Conversor::Inteiro,
              "CAMPO \"COD. REZERE\" DA ENTIDADE {UG} NÃO INFORMADO NAS CLASSIFICAÇÕES INICIAIS!!!"),
        regra("UO", {"UO"}, Conversor::Inteiro,
              "CAMPO \"COD. REZERE\" DA UNIDADE ORÇAMENTÁRIA NÃO INFORMADO NAS CLASSIFICAÇÕES INICIAIS!!!"),
        regra("UE", {"UE"}, Conversor::Inteiro,
              "CAMPO \"COD. REZERE\" DA UNIDADE EXECUTORA NÃO INFORMADO NAS CLASSIFICAÇÕES INICIAIS!!!"),
        regra("NUMEROEMPENHO", {"NDOC"}, Conversor::TextoNaoVazio, "CAMPO \"NDOC\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"),
        ano, dia};
    t.chaveAbertura = {"UG", "ORGAO", "UO", "UE", "NDOC", "ANO_DOC", "DATA_XML", "BALCO"};
    t.pulaChaveRepetida = true;
    // The stage date closes the key. Two payments of one commitment on different dates are
    // therefore two rows in the earlier XML.
    t.chaveS5 = {"ORGAO", "UO", "UE", "NUMEROEMPENHO", "ANOEMPENHO", data.coluna};
    t.cancelamento = PontoCancelamento::DentroS3;
    t.elementoEntidade = false;
    // The last element maps the stage's element name to its column, for example DataVencimento to
    // DATAVENCIMENTO for (14).
    t.elementos = {{"EntidadeOrcamentaria/gen:Orgao", "ORGAO", TipoElemento::Inteiro},
                   {"EntidadeOrcamentaria/gen:UO", "UO", TipoElemento::Inteiro},
                   {"EntidadeOrcamentaria/gen:UE", "UE", TipoElemento::Inteiro},
                   {"NumeroEmpenho/gen:Numero", "NUMEROEMPENHO"},
                   {"NumeroEmpenho/gen:Ano", "ANOEMPENHO"},
                   {data.elemento, data.coluna}};
}

TTipoContaCorrente vencimentoEmpenho() {
    TTipoContaCorrente t;
    t.numero = 14;
    t.parte = 3;
    t.tabela = "ADP_CCR_VENCIMENTOEMPENHO";
    t.item = "VencimentoEmpenho";
    t.rotulo = "(14)VencimentoEmpenho";
    t.tag = "ERRO TAG: (14)VENCIMENTOEMPENHO";
    t.prefixoCampo = "(14)VENCIMENTOEMPENHO - ERRO: ";
    t.prefixoS5 = "VENCIMENTOEMPENHO (14): ";
    t.gravacao = "VENCIMENTOEMPENHO (14): ERRO AO GRAVAR A TABELA DE VENCIMENTO DE EMPENHO (ADP_CCR_VENCIMENTOEMPENHO)!";
    t.mensagemS5Diferenca = "VENCIMENTOEMPENHO (14): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO DIÁRIO "
                            "({SALDOINICIAL}) >= EMPENHO N.º {NUMEROEMPENHO}/{ANOEMPENHO} VENCIMENTO {DATAVENCIMENTO}!";
    t.mensagemS5Ausente = "VENCIMENTOEMPENHO (14): VENCIMENTO DO EMPENHO N.º {NUMEROEMPENHO}/{ANOEMPENHO} ORGÃO:{ORGAO} "
                          "UO:{UO} UE:{UE} VENCIMENTO {DATAVENCIMENTO} COM SALDO: {SALDOINICIAL} E NÃO ENCONTRANDO NO "
                          "XML ANTERIOR!";
    estagioEmpenho(t, {"DATAVENCIMENTO", "DataVencimento", "**Campo Data de Vencimento (DATA_XML) não pode ser vazio",
                       "(14)VENCIMENTOEMPENHO - ERRO: "});
    // Only (14) warns the user about groups without a number. (15) skips them silently, and (16)
    // and (17) set no check.
    t.pulaGrupo = semNumeroAviso;
    // Both S5 flags are set only for (14).
    t.s5SoComSaldo = true;
    t.s5ValorSimples = true;
    return t;
}

// (15)'s check of the entity against the remainder's record is not made:
// its statement carries neither the local code, the number nor the date
// of the record, and grouped by REZERE code it would compare a REZERE
// code with a local entity number.
TTipoContaCorrente inscricaoRPNaoProcessado() {
    TTipoContaCorrente t;
    t.numero = 15;
    t.parte = 3;
    t.tabela = "ADP_CCR_RPNPROCESSADO";
    t.item = "InscricaoRPNaoProcessado";
    t.rotulo = "(15)InscricaoRPNaoProcessado";
    t.tag = "ERRO TAG: (15)INSCRICAORPNAOPROCESSADO";
    t.prefixoCampo = "(15)INSCRICAORPNAOPROCESSADO - ERRO: ";
    t.prefixoS5 = "INSCRICAORPNAOPROCESSADO(15): ";
    t.gravacao = "INSCRICAORPNAOPROCESSADO(15): ERRO AO GRAVAR A TABELA DE INSCRIÇÃO DE RESTOS À PAGAR NÃO "
                 "PROCESSADOS (ADP_CCR_RPNPROCESSADO)!";
    t.mensagemS5Diferenca = "INSCRICAORPNAOPROCESSADO(15): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO "
                            "DIÁRIO ({SALDOINICIAL}) PARA O EMPENHO DE RESTOS >= NUMERO: {NUMEROEMPENHO}/{ANOEMPENHO}, "
                            "ORGAO: {ORGAO}, UO{UO}, UE: {UE}, DATA DE INSCRIÇÃO: {DATAINSCRICAO}, CONTA CONTABIL: "
                            "{CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV}!";
    t.mensagemS5Ausente = "INSCRICAORPNAOPROCESSADO(15): EMPENHO DE RESTOS >= NUMERO: {NUMEROEMPENHO}/{ANOEMPENHO}, "
                          "ORGAO: {ORGAO}, UO{UO}, UE: {UE}, DATA DE INSCRIÇÃO: {DATAINSCRICAO}, CONTA CONTABIL: "
                          "{CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV} COM SALDO DE {SALDOINICIAL} E NÃO "
                          "ENCONTRANDO NO XML ANTERIOR!";
    estagioEmpenho(t, {"DATAINSCRICAO", "DataInscricao", "**Campo Data de Inscrição (DATA_XML) não pode ser vazio",
                       "(15)INSCRICAORPNAOPROCESSADO - ERRO: "});
    // No warning here, unlike (14).
    t.pulaGrupo = semNumero;
    return t;
}

TTipoContaCorrente pagamentoEmpenho() {
    TTipoContaCorrente t;
    t.numero = 16;
    // Parte 4, like (17). It sets no pulaGrupo, so groups without a number are not filtered by
    // this description.
    t.parte = 4;
    t.tabela = "ADP_CCR_PAGEMPENHO";
    t.item = "PagamentoEmpenho";
    t.rotulo = "(16)PagamentoEmpenho";
    t.tag = "ERRO TAG: (16)PAGAMENTOEMPENHO";
    t.prefixoCampo = "(16)PAGAMENTOEMPENHO - ERRO: ";
    t.prefixoS5 = "PAGAMENTOEMPENHO(16): ";
    t.gravacao = "PAGAMENTOEMPENHO(16): ERRO AO GRAVAR A TABELA DE PAGAMENTO DE EMPENHO (ADP_CCR_PAGEMPENHO)!";
    t.mensagemS5Diferenca = "PAGAMENTOEMPENHO(16): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO DIÁRIO "
                            "({SALDOINICIAL}) PARA O EMPENHO >= NUMERO: {NUMEROEMPENHO}/{ANOEMPENHO}, ORGÃO: {ORGAO}, "
                            "UO: {UO}, UE: {UE}, DATA DE PAGAMENTO: {DATAPAGAMENTO}, CONTA CONTABIL: {CONTACONTABIL}, "
                            "ENTIDADE ZORV: {ENTIDADE_ZORV}!";
    t.mensagemS5Ausente = "PAGAMENTOEMPENHO(16): EMPENHO >= NUMERO: {NUMEROEMPENHO}/{ANOEMPENHO}, ORGÃO: {ORGAO}, UO: "
                          "{UO}, UE: {UE}, DATA DE PAGAMENTO: {DATAPAGAMENTO}, CONTA CONTABIL: {CONTACONTABIL}, "
                          "ENTIDADE ZORV: {ENTIDADE_ZORV} COM SALDO DE {SALDOINICIAL} E NÃO ENCONTRANDO NO XML "
                          "ANTERIOR!";
    estagioEmpenho(t, {"DATAPAGAMENTO", "DataPagamento", "**Campo Data de Pagamento (DATA_XML) não pode ser vazio",
                       "(16)PAGAMENTOEMPENHO - ERRO: "});
    return t;
}

TTipoContaCorrente cancelamentoRP() {
    TTipoContaCorrente t;
    t.numero = 17;
    t.parte = 4;
    t.tabela = "ADP_CCR_CANCELRP";
    t.item = "CancelamentoRP";
    t.rotulo = "(17)CancelamentoRP";
    t.tag = "ERRO TAG: (17)CANCELAMENTORP";
    t.prefixoCampo = "(17)CANCELAMENTORP - ERRO: ";
    t.prefixoS5 = "CANCELAMENTORP(17): ";
    t.gravacao = "CANCELAMENTORP(17): ERRO AO GRAVAR A TABELA DE CANCELAMENTO DE RESTOS À PAGAR (ADP_CCR_CANCELRP)!";
    t.mensagemS5Diferenca = "CANCELAMENTORP(17): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO DIÁRIO "
                            "({SALDOINICIAL}) PARA O EMPENHO >= NUMERO: {NUMEROEMPENHO}/{ANOEMPENHO}, ORGÃO: {ORGAO}, "
                            "UO: {UO}, UE: {UE}, DATA DE CANCELAMENTO: {DATACANCELAMENTO}, CONTA CONTABIL: "
                            "{CONTACONTABIL}, ENTIDADE ZORV: {ENTIDADE_ZORV}!";
    t.mensagemS5Ausente = "CANCELAMENTORP(17): EMPENHO >= NUMERO: {NUMEROEMPENHO}/{ANOEMPENHO}, ORGÃO: {ORGAO}, UO: {UO}, "
                          "UE: {UE}, DATA DE CANCELAMENTO: {DATACANCELAMENTO}, CONTA CONTABIL: {CONTACONTABIL}, "
                          "ENTIDADE ZORV: {ENTIDADE_ZORV} COM SALDO DE {SALDOINICIAL} E NÃO ENCONTRANDO NO XML "
                          "ANTERIOR!";
    // The date prefix passed here is the kind's own text, used as written.
    estagioEmpenho(t, {"DATACANCELAMENTO", "DataCancelamento",
                       "**Campo Data de Cancelamento (DATA_XML) não pode ser vazio", "(17)CANCELAMENTORR - ERRO: "});
    return t;
}

}  // namespace

// Each call builds a fresh description and hands it, under its generator name, to gerador. The
// vector follows kind order, from (4) to (17).
std::vector<TTipoContaCorrente> TIPOS_PARTES_1_A_4() {
    std::vector<TTipoContaCorrente> v;
    // (4) carries the antesS1 hook that rewrites revenue codes before its checks.
    v.push_back(gerador("GERA_CC_IDENTIFICADOR_RECEITAS", identificadorReceitas()));
    v.push_back(gerador("GERA_CC_RECEITA_ARRECADAR", receitaArrecadar()));
    v.push_back(gerador("GERA_CC_PREVISAO_RECEITA_ORCAMENTARIA", previsaoReceita()));
    v.push_back(gerador("GERA_CC_DOTACAO_ORCAMENTARIA", dotacaoOrcamentaria()));
    v.push_back(gerador("GERA_CC_ALTERACAO_DOTACAO_ORCAMENTARIA", alteracaoDotacao()));
    // (9) is the only kind here that cancels before S1 and checks expenses after S6b.
    v.push_back(gerador("GERA_CC_EMISSAO_EMPENHO", emissaoEmpenho()));
    v.push_back(gerador("GERA_CC_CRONOGRAMA_DESEMBOLSO_MENSAL", cronogramaDesembolso()));
    // (14) to (17) all go through estagioEmpenho and differ in the stage date and the per-group
    // filter.
    v.push_back(gerador("GERA_CC_VENCIMENTO_EMPENHO", vencimentoEmpenho()));
    v.push_back(gerador("GERA_CC_INSCRICAO_RP_NAO_PROCESSADO", inscricaoRPNaoProcessado()));
    v.push_back(gerador("GERA_CC_PAGAMENTO_EMPENHO", pagamentoEmpenho()));
    v.push_back(gerador("GERA_CC_CANCELAMENTO_RP", cancelamentoRP()));
    return v;
}

}  // namespace contas_correntes
