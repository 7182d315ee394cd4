/*
 * Builds and saves the yearly balances XML of the REZERE package, either for one isolated entity
 * (or the group sharing its REZERE code) or as a joint package listing the entities. GERAR runs
 * verificacoes, which reads the year and settings and stops at the first missing piece with a
 * warning, then GERA_BALANCOS, which checks the journal, builds the entity blocks and the
 * descriptor's entity, and evaluates each block's statements from SQL put together by Consultas.
 * Each value goes into the XML binding through the setter table demonstrativos and is logged on
 * the screen and in the print dataset CdsImp, which GRUPOS_IMPRESSAO later groups by heading. The
 * progress holds a run total counted before the first row and a step per statement; a cancel
 * request is polled after each value. The file is written only after every block is done, so a
 * refusal or a cancel leaves an earlier file as it was.
 */
#include "balancete/UContasAnuais.h"

#include <algorithm>

#include "app/configuracao.h"
#include "app/dm.h"
#include "app/rezere_ini.h"
#include "app/rotinas.h"
#include "app/salva_xml.h"
#include "app/trata_erro.h"
#include "balancete/REZERE_BALANCOS_2009_A.h"
#include "platform/text.h"
#include "platform/value.h"

using plat::Money;
using REZERE_BALANCOS_2009_A::TXMLBalancosEntidadeType;

const char* const TContasAnuais::MSG_SITE =
    "Esta opção deve ser efetuada via Interação Direta efetuando Login no site do Rezere!";
// Shown by GERAR only when GERA_BALANCOS reports Gerado.
const char* const TContasAnuais::MSG_SUCESSO = "Arquivos gerados com sucesso!";
// Shown by GERAR's closing step whenever the run was cancelled or a cancel request is still
// pending, and on the exception path as well.
const char* const TContasAnuais::MSG_CANCELADA = "Operação Cancelada!!!";
// Shown when saving the file raises; the exception still reaches GERAR's caller.
const char* const TContasAnuais::MSG_COLETOR =
    "Verifique se o coletor rezere esteja sendo executado! Feche-o e tente novamente!";

// How the values of one block are filtered: `condicao` is appended to a
// WHERE, `clausula` is a whole WHERE for a query that has none.
struct TContasAnuais::Filtro {
    // Starts with " AND " because diario appends it straight after the other conditions.
    std::string condicao;
    // Used by the budget subqueries that join TABEMPRESA but have no WHERE of their own.
    std::string clausula;
    plat::Value valor;  // bound where the texts hold MARCA_FILTRO
};

// One BalancosEntidade element: the heading logged for it, the code written as EntidadeCtb, and
// the filter every query of the block carries.
struct TContasAnuais::Bloco {
    std::string cabecalho;
    int entidadeCtb = 0;
    Filtro filtro;
};

namespace {

// Names of the two print-dataset fields; a heading row stores only the entity, a value row both.
const char* const kCampoEntidade = "Entidade";
const char* const kCampoDescr = "Descr";

// Reads the current row, so the caller positions the dataset first.
TContasAnuais::Entidade entidadeDaLinha(plat::ClientDataSet& ds) {
    return {ds.fieldByName("EMPRESA").asString(), ds.fieldByName("NOME").asString()};
}

// ---- the statements --------------------------------------------------------

const char* const N = "NUMERIC(18,2)";

// The statements are put together from many pieces; the values they compare
// with travel in the text as markers, each turned into a bound parameter in
// the order they stand when the statement runs.
const char MARCA = '\x01';
const std::string MARCA_INICIO = std::string(1, MARCA) + "I";
const std::string MARCA_FIM = std::string(1, MARCA) + "F";
const std::string MARCA_FILTRO = std::string(1, MARCA) + "E";

// `sql` with its markers as parameters, and the parameters in order.
std::pair<std::string, plat::Params> ligaValores(const std::string& sql, const plat::Date& inicio,
                                                  const plat::Date& fim, const plat::Value& filtro) {
    // The text is copied byte by byte, and each marker is replaced where it stands, so the
    // parameters follow the same left-to-right order as the placeholders.
    std::pair<std::string, plat::Params> r;
    r.first.reserve(sql.size());
    for (size_t i = 0; i < sql.size(); ++i) {
        // A control byte in the last position has no letter after it and is copied unchanged.
        if (sql[i] != MARCA || i + 1 == sql.size()) {
            r.first += sql[i];
            continue;
        }
        const char tipo = sql[++i];
        // Example: "DATAE <= \x01F AND EMPRESA = \x01E" becomes "DATAE <= CAST(? AS DATE) AND
        // EMPRESA = ?" with parameters [fim, filtro]. A letter other than E gets the date cast.
        r.first += tipo == 'E' ? "?" : "CAST(? AS DATE)";
        r.second.push_back(tipo == 'I' ? plat::Value(inicio) : tipo == 'F' ? plat::Value(fim) : filtro);
    }
    return r;
}

struct Consultas {
    // These hold markers rather than dates, so one Consultas object serves every block and year,
    // and ligaValores binds the real dates when the query runs.
    std::string inicio = MARCA_INICIO, fim = MARCA_FIM;

    // Each total is cast to NUMERIC(18,2), so every member of a UNION ALL has the same type.
    static std::string cast(const std::string& soma) { return "CAST(" + soma + " AS " + N + ")"; }

    // One total over the journal of the block's entities.
    static std::string diario(const std::string& soma, const std::string& condicoes, const std::string& condicao,
                              const std::string& having = {}, bool plano = true, const std::string& juncoes = {}) {
        // With plano false, the chart is not joined here, and the conditions must name it through
        // `juncoes` (as financeiro's alias A does). `condicao` follows `condicoes` with no
        // separator, which is why Filtro texts begin with " AND ".
        return "SELECT " + soma +
               " AS SALDO FROM CONDIA_TCE INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = CONDIA_TCE.UG" +
               (plano ? " INNER JOIN CONPLA_TCE ON CONPLA_TCE.BALCO = CONDIA_TCE.BALCO" : "") + juncoes + " WHERE " +
               condicoes + condicao + (having.empty() ? "" : " HAVING " + having);
    }
    // The totals of several queries added up (a missing one counts 0).
    static std::string soma(std::initializer_list<std::string> membros) {
        // The outer SUM adds the single SALDO row of each member. A member whose HAVING removes
        // its row contributes nothing, so 10 and a missing row add up to 10.
        std::string s = "SELECT SUM(V.SALDO) AS SALDO FROM (";
        bool primeiro = true;
        for (const std::string& m : membros) {
            if (!primeiro) s += " UNION ALL ";
            s += m;
            primeiro = false;
        }
        return s + ") V";
    }
    static std::string extra(const std::string& condicoes) {
        // `condicoes` is appended after the entity match and must start with " AND ". The check
        // refers to CONPLA_TCE and CONDIA_TCE, so it only fits queries that join both under those
        // names.
        return "EXISTS (SELECT FIRST 1 '1' FROM EXTRA WHERE EXTRA.BALCO_TCE = CONPLA_TCE.BALCO AND "
               "EXTRA.EMPRESA = CONDIA_TCE.UG" +
               condicoes + ")";
    }

    // The four values of the budget statement, by COD '1' to '4', in SALDO_FINAL.
    std::string orcamentario(const TContasAnuais::Filtro& f) const {
        // Rows 1 and 3 select from RDB$DATABASE and rows 2 and 4 are aggregates without GROUP BY,
        // so each COD comes back as one row. GERA_BALANCOS finds them by COD, not by position.
        return "SELECT '1' AS COD, " +
               cast("(SELECT SUM(RECORC.TOTOR) FROM RECORC INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = "
                    "RECORC.EMPRESA" +
                    f.clausula +
                    ") + COALESCE((SELECT SUM(RECALP.VALOR) FROM RECALP INNER JOIN RECDIS ON "
                    "RECDIS.FICHA=RECALP.FICHA INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = RECDIS.EMPRESA "
                    "WHERE RECDIS.EXTRA='N'" +
                    f.condicao + "), 0)") +
               " AS SALDO_FINAL FROM RDB$DATABASE"
               " UNION ALL SELECT '2', " +
               cast("SUM(RECEIT.VAREC)") +
               " FROM RECEIT INNER JOIN RECDIS ON RECDIS.FICHA = RECEIT.FICHA INNER JOIN TABEMPRESA ON "
               "TABEMPRESA.EMPRESA = RECDIS.EMPRESA WHERE RECDIS.EXTRA = 'N'" +
               f.condicao +
               " UNION ALL SELECT '3', " +
               cast("(SELECT COALESCE(SUM(DESDIS.DOTAC),0) FROM DESDIS INNER JOIN TABEMPRESA ON "
                    "TABEMPRESA.EMPRESA = DESDIS.EMPRESA" +
                    f.clausula +
                    ") + COALESCE((SELECT COALESCE(SUM(DESALD.VALOR),0) FROM DESALD INNER JOIN DESDIS ON "
                    "DESDIS.FICHA = DESALD.FICHA INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = DESDIS.EMPRESA "
                    "WHERE DESALD.DTLAN <= " +
                    fim + f.condicao + "), 0)") +
               " FROM RDB$DATABASE"
               " UNION ALL SELECT '4', " +
               cast("COALESCE(SUM(D.VADEM), 0)") +
               " FROM DESPES D INNER JOIN DESDIS ON DESDIS.FICHA = D.FICHA INNER JOIN TABEMPRESA ON "
               "TABEMPRESA.EMPRESA = DESDIS.EMPRESA WHERE D.DATAE <= " +
               fim + " AND DESDIS.extra = 'N'" + f.condicao;
    }

    // The six texts stand in the order of the financial statement's six values in demonstrativos;
    // GERA_BALANCOS pairs query k with value k, so reordering one list means reordering the other.
    std::vector<std::string> financeiro(const TContasAnuais::Filtro& f) const {
        const std::string c = f.condicao;
        // Joins the chart twice, by the entry's account and by that row's N6, for the queries
        // built with plano false. The indicator is then read from alias A.
        const std::string disponivel =
            " INNER JOIN CONPLA_TCE A ON A.BALCO = CONDIA_TCE.BALCO INNER JOIN CONPLA_TCE B ON B.BALCO = A.N6";
        const std::string caixa = "(CONDIA_TCE.BALCO LIKE '111%' OR CONDIA_TCE.BALCO LIKE '114%')";
        const std::string saldo = cast("SUM(COALESCE(CONDIA_TCE.DEBIT,0)) - SUM(COALESCE(CONDIA_TCE.CREDI,0))");
        // Entries of the year after its first day, without the closings of 32
        // and the ones independent of execution.
        const std::string movimento =
            "(CONDIA_TCE.IE <> 10) AND (CONDIA_TCE.IE <> 13) AND (CONDIA_TCE.IE <> 32) AND ((CONDIA_TCE.IE > 1) "
            "AND (CONDIA_TCE.IE <= 33)) AND (CONDIA_TCE.DATAE > " +
            inicio + ") AND (CONDIA_TCE.DATAE <= " + fim + ")";
        // The entry's own indicator wins; the chart's applies only when the entry has none.
        const std::string financeira = "(COALESCE(CONDIA_TCE.ISF,CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) = 'F')";
        // BETWEEN includes both ends, unlike `movimento`, which excludes the first day.
        const std::string ano = "(CONDIA_TCE.DATAE BETWEEN " + inicio + " AND " + fim + ")";
        const std::string consignacoes =
            " AND (CONPLA_TCE.BALCO LIKE '2188%' OR " + extra(" AND EXTRA.BALCO_TCE LIKE '2%'") + ") AND " + financeira;
        const std::string realizavel = " AND ((CONPLA_TCE.BALCO LIKE '1138%' AND " + financeira + ") OR " +
                                       extra(" AND EXTRA.BALCO_TCE LIKE '1%' AND EXTRA.BALCO_TCE NOT LIKE '114%'") +
                                       ")";
        // Shared tail of the two budget-revenue queries over the RECEITA_NIVEL procedure for the
        // year's two dates. Positive and negative months are summed separately and then added by
        // soma.
        const std::string receitaNivel = " FROM RECEITA_NIVEL(" + inicio + ", " + fim +
                                         ") A INNER JOIN RECDIS R ON R.FICHA = A.FICHA INNER JOIN TABEMPRESA ON "
                                         "TABEMPRESA.EMPRESA = R.EMPRESA WHERE R.FICHA > 0 AND R.EXTRA = 'N'";
        return {
            // SaldoExercAnterior: the opening entries of 1 January included.
            diario(saldo,
                   caixa + " AND COALESCE(CONDIA_TCE.ISF,A.IDENTIFICADOR_SUP_FINAN) = 'F' AND (CONDIA_TCE.DATAE <= " +
                       inicio + ")",
                   c, {}, false, disponivel),
            // TotalReceitaOrcamentaria
            soma({"SELECT DISTINCT " + cast("SUM(A.MES)") + " AS SALDO" + receitaNivel + " AND A.MES > 0" + c +
                      " HAVING " + cast("SUM(A.MES)") + " <> 0",
                  "SELECT " + cast("SUM(A.MES)") + " AS SALDO" + receitaNivel + " AND A.MES < 0" + c}),
            // TotalReceitaExtraOrcamentaria
            soma({diario(cast("SUM(CONDIA_TCE.DEBIT-CONDIA_TCE.CREDI)"),
                         "(CONDIA_TCE.IE<=33) AND " + ano +
                             " AND ((CONDIA_TCE.BALCO LIKE '5317%') OR (CONDIA_TCE.BALCO LIKE '5327%'))",
                         c),
                  diario(cast("SUM(CONDIA_TCE.CREDI)"), movimento + consignacoes, c),
                  diario(cast("SUM(CONDIA_TCE.CREDI)"), movimento + realizavel, c)}),
            // TotalDespesaOrcamentaria
            diario(cast("SUM(CONDIA_TCE.CREDI)-SUM(CONDIA_TCE.DEBIT)"),
                   "CONPLA_TCE.BALCO LIKE '62213%' AND CONDIA_TCE.IE <= 33 AND CONDIA_TCE.DATAE <= " + fim, c,
                   cast("SUM(CONDIA_TCE.CREDI)-SUM(CONDIA_TCE.DEBIT)") + " <> 0", true,
                   " LEFT JOIN DESPES ON DESPES.PKEMP = CONDIA_TCE.PKEMP LEFT JOIN DESDIS ON DESDIS.FICHA = "
                   "DESPES.FICHA"),
            // TotalDespesaExtraOrcamentaria
            soma({diario(cast("SUM(CONDIA_TCE.CREDI-CONDIA_TCE.DEBIT)"),
                         "(CONDIA_TCE.IE < 33) AND " + ano +
                             " AND ((CONDIA_TCE.BALCO LIKE '6314%') OR (CONDIA_TCE.BALCO LIKE '6322%'))",
                         c),
                  diario(cast("SUM(CONDIA_TCE.DEBIT)"), movimento + consignacoes, c),
                  diario(cast("SUM(CONDIA_TCE.DEBIT)"), movimento + " AND CONDIA_TCE.CDCATEC IS NULL" + realizavel,
                         c)}),
            // SaldoExercAtual
            diario(saldo,
                   caixa +
                       " AND (COALESCE(CONDIA_TCE.ISF,A.IDENTIFICADOR_SUP_FINAN) = 'F' AND CONDIA_TCE.BALCO NOT "
                       "LIKE '1149%') AND (CONDIA_TCE.IE <= 33) AND (CONDIA_TCE.DATAE <= " +
                       fim + ")",
                   c, {}, false, disponivel),
        };
    }

    // Four values in the order of the patrimonial statement. Each total covers entries up to the
    // year's last day, and `having` drops a member whose total is zero.
    std::vector<std::string> patrimonial(const TContasAnuais::Filtro& f) const {
        const std::string c = f.condicao;
        const std::string base = "(CONDIA_TCE.IE <= 34) AND (CONDIA_TCE.DATAE <= " + fim + ") AND ";
        const std::string having = cast("SUM(CONDIA_TCE.DEBIT - CONDIA_TCE.CREDI)") + " <> 0";
        // Builds an account-prefix test combined with the effective indicator, the entry's one
        // first and the chart's otherwise. Example: ("1", "F") gives BALCO LIKE '1%' with
        // indicator 'F'.
        auto grupo = [](const char* inicio, const char* isf) {
            return std::string("(CONDIA_TCE.BALCO LIKE '") + inicio +
                   "%' AND (COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) = '" + isf + "'))";
        };
        const std::string devedor = cast("SUM(CONDIA_TCE.DEBIT - CONDIA_TCE.CREDI)");
        const std::string credor = cast("SUM(CONDIA_TCE.CREDI - CONDIA_TCE.DEBIT)");
        return {
            diario(devedor, base + grupo("1", "F"), c, having),
            diario(devedor, base + grupo("1", "P"), c, having),
            soma({diario(credor, base + grupo("2", "F"), c, having),
                  diario(credor, base + "(CONDIA_TCE.BALCO LIKE '6311%' OR CONDIA_TCE.BALCO LIKE '6317%')", c)}),
            diario(credor, base + grupo("2", "P") + " AND (CONDIA_TCE.BALCO NOT LIKE '23%')", c, having),
        };
    }

    // The economic result has no query of its own (empty text).
    std::vector<std::string> variacoes(const TContasAnuais::Filtro& f) const {
        // The third, empty text tells GERA_BALANCOS to compute the value from the first two
        // instead of querying. Example: 500 and 300 give 200.
        const std::string base = "(CONDIA_TCE.IE <= 33) AND (CONDIA_TCE.DATAE <= " + fim + ") AND ";
        return {
            diario(cast("SUM(CONDIA_TCE.CREDI - CONDIA_TCE.DEBIT)"), base + "(CONDIA_TCE.BALCO LIKE '4%')",
                   f.condicao, {}, false),
            diario(cast("SUM(CONDIA_TCE.DEBIT - CONDIA_TCE.CREDI)"), base + "(CONDIA_TCE.BALCO LIKE '3%')",
                   f.condicao, {}, false),
            {},
        };
    }
};

using Grava = void (*)(TXMLBalancosEntidadeType&, Money);

// One value of a statement: the label logged before the formatted amount and the setter that
// stores it in the entity's XML element.
struct ValorDef {
    const char* rotulo;
    Grava grava;
};

// A statement's title, logged as its own row, and its values in file order.
struct Demonstrativo {
    const char* titulo;
    std::vector<ValorDef> valores;
};

// Pastes the statement and field names into Get_ and Set_ calls. The lambda captures nothing, so
// it converts to the Grava pointer.
#define BAL_GRAVA(Stmt, Name) [](TXMLBalancosEntidadeType& b, Money v) { b.Get_##Stmt()->Set_##Name(v); }

const std::vector<Demonstrativo>& demonstrativos() {
    // Built once on first use. The statement order fixes GERA_BALANCOS's index s (0 budget, 1
    // financial, 2 patrimonial, 3 variations), and the value counts (4, 6, 4, 3) must match COD
    // '1'–'4' and each Consultas list.
    static const std::vector<Demonstrativo> d = {
        {"BALANÇO ORÇAMENTÁRIO",
         {{"      Receita Prevista Atualizada........: ", BAL_GRAVA(BalancoOrcamentario, ReceitaPrevistaAtualizada)},
          {"      Total da  Receita Arrecadada......: ", BAL_GRAVA(BalancoOrcamentario, TotalReceitaArrecadada)},
          {"      Dotação  Utilizada....................: ", BAL_GRAVA(BalancoOrcamentario, DotacaoAtualizada)},
          {"      Total da Despesa Empenhada......: ", BAL_GRAVA(BalancoOrcamentario, TotalDespesaEmpenhada)}}},
        {"BALANÇO FINANCEIRO",
         {{"      Saldo do Exercício Anterior.........: ", BAL_GRAVA(BalancoFinanceiro, SaldoExercAnterior)},
          {"      Total da Receita Orçamentária.....: ", BAL_GRAVA(BalancoFinanceiro, TotalReceitaOrcamentaria)},
          {"      Total da Receita Extra Orçament..: ",
           BAL_GRAVA(BalancoFinanceiro, TotalReceitaExtraOrcamentaria)},
          {"      Total da Despesa Orçamentária...: ", BAL_GRAVA(BalancoFinanceiro, TotalDespesaOrcamentaria)},
          {"      Total da Despesa Extra Orçament: ", BAL_GRAVA(BalancoFinanceiro, TotalDespesaExtraOrcamentaria)},
          {"      Saldo Exercício Atual................: ", BAL_GRAVA(BalancoFinanceiro, SaldoExercAtual)}}},
        {"BALANÇO PATRIMONIAL",
         {{"      Total Ativo Financeiro...............: ", BAL_GRAVA(BalancoPatrimonial, TotalAtivoFinanceiro)},
          {"      Total Ativo Permanente.............: ", BAL_GRAVA(BalancoPatrimonial, TotalAtivoPermanente)},
          {"      Total Passivo Financeiro............: ", BAL_GRAVA(BalancoPatrimonial, TotalPassivoFinanceiro)},
          {"      Total Passivo Permanente..........: ", BAL_GRAVA(BalancoPatrimonial, TotalPassivoPermanente)}}},
        {"VARIAÇÕES PATRIMONIAIS",
         {{"      Total das Variações Ativas..........: ", BAL_GRAVA(DemVariacoesPatrimoniais, TotalVariacoesAtivas)},
          {"      Total das Variações Passivas.......: ",
           BAL_GRAVA(DemVariacoesPatrimoniais, TotalVariacoesPassivas)},
          {"      Resultado Econômico................: ", BAL_GRAVA(DemVariacoesPatrimoniais, ResultadoEconomico)}}},
    };
    return d;
}

#undef BAL_GRAVA

// Matches every entity whose CODREZERE equals the code. The code is bound as text, and the same
// value goes into both the condition and the clause forms.
TContasAnuais::Filtro filtroCodigo(int codigo) {
    const std::string existe =
        "EXISTS (SELECT Z.EMPRESA FROM TABEMPRESA Z WHERE Z.EMPRESA = TABEMPRESA.EMPRESA AND Z.CODREZERE = " +
        MARCA_FILTRO + ") ";
    return {" AND " + existe, " WHERE " + existe, plat::Value(std::to_string(codigo))};
}

// Restricts the queries to the one entity numbered by `empresa`.
TContasAnuais::Filtro filtroEmpresa(const std::string& empresa) {
    const std::string igual = "TABEMPRESA.EMPRESA = " + MARCA_FILTRO + " ";
    return {" AND " + igual, " WHERE " + igual, plat::Value(empresa)};
}

}  // namespace

// ---------------------------------------------------------------------------

TContasAnuais::TContasAnuais(TDM& dm, TTelaAnual* tela, plat::Prompts* prompts, plat::Progress* progresso)
    : dm_(dm), prompts_(prompts), tela_(tela ? tela : &semTela_),
      progresso_(progresso ? progresso : &plat::silentProgress()) {
    // The fields must be defined before criaImpressao creates the dataset. Entity headings are
    // limited to 155 characters and value rows to 255.
    CdsImp.defineField({kCampoEntidade, plat::FieldType::VarChar, 155});
    CdsImp.defineField({kCampoDescr, plat::FieldType::VarChar, 255});
    // The dataset exists from construction on, so Insere can append before any run has called
    // criaImpressao.
    criaImpressao();
}

void TContasAnuais::aviso(const std::string& texto) {
    prompts().message(CAPTION_ATENCAO, texto, plat::Icon::Warning, plat::Buttons::Ok);
}

void TContasAnuais::simples(const std::string& texto) {
    prompts().message(TITULO_APLICACAO, texto, plat::Icon::None, plat::Buttons::Ok);
}

void TContasAnuais::criaImpressao() {
    // Called again at the start of each GERA_BALANCOS, so the print rows hold only the latest run.
    CdsImp.createDataSet();
    // Keeps the rows ordered by the heading text, which lets GRUPOS_IMPRESSAO gather an entity's
    // rows by comparing neighbours.
    CdsImp.setIndexFieldNames("ENTIDADE");
}

std::string TContasAnuais::CAMINHO(const std::string& secao, const std::string& chave) {
    // Reads one setting of the REZERE ini section.
    return TRezereIni::LE(secao, chave);
}

// Gives the CODREZERE of the entity numbered by the text. It returns 0 when the text is not a
// number, is 0, or names no entity; the joint package's cleared ENTIDADE therefore yields 0.
int TContasAnuais::RETORNA_ENTIDADE(const std::string& entidade) {
    const std::optional<int> n = NUMERO_DE_ENTIDADE(entidade);
    if (!n || *n == 0) return 0;
    TDM::abre(dm_.CdsEntidade);
    if (!dm_.CdsEntidade.locate("EMPRESA", {plat::Value(*n)})) return 0;
    return int(dm_.CdsEntidade.fieldByName("CODREZERE").asInteger());
}

// The client's ADP_TIPOBALANC decides whether the files name entities by REZERE code (value "G").
// verificacoes reads it again for each run.
void TContasAnuais::FormShow() {
    TDM::abre(dm_.QrCliente);
    GERA_CODIGO_REZERE = plat::apara(dm_.QrCliente.fieldByName("ADP_TIPOBALANC").asString()) == "G";
}

// `varias` is set when more than one entity either generates REZERE files or is the client's own.
// `propria` is filled from the client's entity when CADCLI names an existing one.
TContasAnuais::EscolhaIsolado TContasAnuais::ESCOLHA_ISOLADO() {
    EscolhaIsolado e;
    dm_.CdsAux.close();
    dm_.CdsAux.params.clear();
    dm_.CdsAux.commandText =
        "SELECT TABEMPRESA.* FROM TABEMPRESA WHERE (GERA_REZERE = 'S' OR EMPRESA = (SELECT CADCLI.EMPRESA FROM "
        "CADCLI))";
    dm_.CdsAux.open();
    // Computed before qrAtualiza is reused, because CdsAux stays open and later calls may reopen
    // it.
    e.varias = dm_.CdsAux.recordCount() > 1;
    dm_.qrAtualiza.close();
    dm_.qrAtualiza.params.clear();
    dm_.qrAtualiza.commandText =
        "SELECT TABEMPRESA.* FROM TABEMPRESA INNER JOIN CADCLI ON CADCLI.EMPRESA=TABEMPRESA.EMPRESA";
    dm_.qrAtualiza.open();
    if (!dm_.qrAtualiza.isEmpty()) e.propria = entidadeDaLinha(dm_.qrAtualiza);
    return e;
}

std::optional<TContasAnuais::Entidade> TContasAnuais::PROCURA_ENTIDADE(const std::string& texto) {
    // Only a number can name an entity; anything else is simply not found.
    const std::optional<int> n = NUMERO_DE_ENTIDADE(texto);
    if (!n) return std::nullopt;
    // Leaves qrAtualiza on the found row, so entidadeDaLinha reads it directly.
    ABRE_ENTIDADE_GERADORA(dm_.qrAtualiza, *n);
    if (dm_.qrAtualiza.isEmpty()) return std::nullopt;
    return entidadeDaLinha(dm_.qrAtualiza);
}

// ---- log and print rows ----------------------------------------------------

void TContasAnuais::passo(int total, int posicao) {
    // Stored so the log rows Insere adds during this step show its size.
    totalPasso_ = total;
    progresso().setStep(total, posicao);
}

// Each call moves the run one row forward against the total set in GERA_BALANCOS.
void TContasAnuais::avancaExecucao() { progresso().setRun(totalExecucao_, ++posicaoExecucao_); }

void TContasAnuais::Insere(const std::string& descricao) {
    // Keeps the row handle in `i` so MARCA_FEITO marks this row, and only this one, as done.
    i = tela_->insereLinha(status_, std::to_string(totalPasso_), descricao);
    tela_->imagemLinha(i, IMAGEM_PREENCHENDO);
    // Each new row restarts the step bar at zero, and GERA_BALANCOS then advances it per value.
    progresso().setStep(totalPasso_, 0);
    avancaExecucao();
    // The descriptor row is shown on screen but never printed.
    if (descricao.find("Descritor") != std::string::npos) return;
    // Both the one-entity heading and the heading of a group of entities
    // start a print group; the whole heading is compared, since entity
    // names often share their first words.
    const bool cabecalho =
        descricao.find("Entidade:") != std::string::npos || descricao.rfind("Entidade(s): ", 0) == 0;
    // A heading changes the group for every row that follows until the next heading.
    if (cabecalho && descricao != ENTXML) ENTXML = descricao;
    CdsImp.append();
    CdsImp.fieldByName(kCampoEntidade).set(ENTXML);
    // A heading row keeps Descr empty; GRUPOS_IMPRESSAO turns it into a group header without a
    // line.
    if (!cabecalho) CdsImp.fieldByName(kCampoDescr).set(descricao);
    CdsImp.post();
}

void TContasAnuais::MARCA_FEITO() { tela_->imagemLinha(i, IMAGEM_GERADO); }

// Returns nothing when the dataset is closed. Rows are read in index order, and consecutive rows
// with the same heading form one group whose lines are the non-empty descriptions.
std::vector<plat::ReportGroup> TContasAnuais::GRUPOS_IMPRESSAO() {
    std::vector<plat::ReportGroup> grupos;
    if (!CdsImp.active()) return grupos;
    for (CdsImp.first(); !CdsImp.eof(); CdsImp.next()) {
        const std::string entidade = CdsImp.fieldByName(kCampoEntidade).asString();
        if (grupos.empty() || grupos.back().header != entidade) grupos.push_back({entidade, {}});
        const std::string descr = CdsImp.fieldByName(kCampoDescr).asString();
        if (!descr.empty()) grupos.back().lines.push_back(descr);
    }
    return grupos;
}

// ---- the run ------------------------------------------------------------------

std::string TContasAnuais::NOME_ARQUIVO() const {
    // Combines the package type and the year read by the run, so each package and year has its own
    // file in DIRETORIO_ANUAL.
    return "REZERE_BALANCO_" + TIPO_PACOTE + "_" + ANO + ".XML";
}

// Runs the checks and then the balances writer. It returns Recusado when a check or the writer
// refuses, Gerado on success, and Cancelado when a cancel was seen.
TResultadoAnual TContasAnuais::GERAR() {
    tela_->inicioExecucao();
    // Clears any cancel request left over from an earlier run, so it cannot stop this one.
    progresso().clearCancel();
    TResultadoAnual r = TResultadoAnual::Recusado;
    // However the run ends: the button back, and the cancel request answered.
    auto fim = [this, &r] {
        tela_->mostraGerar(true);
        if (r == TResultadoAnual::Cancelado || progresso().cancelRequested()) {
            progresso().clearCancel();
            aviso(MSG_CANCELADA);
            return true;
        }
        return false;
    };
    try {
        if (verificacoes()) {
            // "Cancela&r" is uncovered before the progress lets the first
            // click in.
            tela_->mostraGerar(false);
            // Both counters restart at 0. GERA_BALANCOS replaces the total once it knows the
            // number of blocks.
            totalExecucao_ = posicaoExecucao_ = 0;
            progresso().setRun(totalExecucao_, posicaoExecucao_);
            if (BALANCOS_MARCADO) {
                r = GERA_BALANCOS();
                // Counts the run's own final step, which is included in totalExecucao_.
                avancaExecucao();
            }
            if (r == TResultadoAnual::Gerado)
                prompts().message(CAPTION_ATENCAO, MSG_SUCESSO, plat::Icon::Information, plat::Buttons::Ok);
        }
    } catch (...) {
        // On an exception, the button and any pending cancel are handled before the exception goes
        // on to the caller.
        fim();
        throw;
    }
    // A request still pending at the end turns the result into Cancelado, even after a success
    // message.
    if (fim()) r = TResultadoAnual::Cancelado;
    return r;
}

// The checks of a run, in order; false after the first refusal.
bool TContasAnuais::verificacoes() {
    // Reopened so the year and parameters reflect the current row, not a copy cached by FormShow
    // or an earlier run.
    dm_.QrCliente.close();
    dm_.QrCliente.open();
    ANO = plat::apara(dm_.QrCliente.fieldByName("MEXER").asString());
    if (TIPO_PACOTE.empty()) {
        aviso("Selecione o tipo de pacote a ser gerado!!!");
        return false;
    }
    // A joint package is the municipality's: no entity chosen for an
    // isolated one may name it or filter it.
    if (TIPO_PACOTE == PACOTE_CONJUNTO) ENTIDADE.clear();
    if (TIPO_PACOTE == PACOTE_ISOLADO && plat::apara(ENTIDADE).empty()) {
        aviso("Selecione a Entidade para Gerar o Movimento Isolado!!!");
        return false;
    }
    GERA_CODIGO_REZERE = plat::apara(dm_.QrCliente.fieldByName("ADP_TIPOBALANC").asString()) == "G";
    // For an entity chosen under the code rule, CODREZERE becomes that entity's code. It is empty
    // when the entity text is not a number or names no row, and blocos later refuses in that case.
    if (GERA_CODIGO_REZERE && !plat::apara(ENTIDADE).empty()) {
        CODREZERE.clear();
        if (const std::optional<int> n = NUMERO_DE_ENTIDADE(ENTIDADE)) {
            dm_.CdsAux.close();
            dm_.CdsAux.commandText = "SELECT CODREZERE FROM TABEMPRESA WHERE EMPRESA = ? ";
            dm_.CdsAux.params = {plat::Value(*n)};
            dm_.CdsAux.open();
            dm_.CdsAux.params.clear();
            CODREZERE = dm_.CdsAux.isEmpty() ? std::string() : dm_.CdsAux.fieldByName("CODREZERE").asString();
        }
    }
    dm_.qrAtualiza.close();
    dm_.qrAtualiza.params.clear();
    // Refuses when any entity with rows in DESORC, DESDIS or DESCON has no REZERE code.
    dm_.qrAtualiza.commandText =
        "select * from tabempresa where (tabempresa.empresa in (select empresa from desorc) or  tabempresa.empresa "
        "in (select empresa from desdis) or  tabempresa.empresa in (select empresa from descon)) and  "
        "tabempresa.codrezere is null";
    dm_.qrAtualiza.open();
    if (!dm_.qrAtualiza.isEmpty()) {
        aviso("Existem empresas sem especificação do codigo rezere fornecido pelo TCE. Entre na opção "
              "\"Configurações Iniciais\" e informe o codigo Rezere de cada uma das entidades existentes!");
        return false;
    }
    // Settings are kept per municipality and year, so changing the year reads another folder and
    // code.
    const TRezereIni ini(CGC_MUNICIPIO, ANO);
    // The settings window stores the folder with its separator; one typed
    // by hand may lack it, and the file would then land beside the folder.
    DIRETORIO_ANUAL = FECHA_PASTA(ini.DIR());
    SIAFI = ini.CODIGO_SIAFI();
    if (plat::apara(SIAFI).empty()) {
        aviso("O código SIAFI não foi definido! Entre nas configurações iniciais e informe o código SIAFI do "
              "município!");
        return false;
    }
    if (plat::apara(dm_.QrCliente.fieldByName("EMPRESA").asString()).empty()) {
        aviso("A entidade contábil não foi definida! Entre no módulo Orçamento ou Contas no menu \"Parametros\" "
              "\"Informações da Entidade\" e especifique a Entidade Contábil referente a este controle contábil!");
        return false;
    }
    // The chosen entity's REZERE code as text, "0" when there is none; entidadeDescritor uses it
    // first when it is not zero.
    TCE = std::to_string(RETORNA_ENTIDADE(ENTIDADE));
    if (DIRETORIO_ANUAL.empty()) {
        aviso("O diretório  onde serão salvos os arquivos XML não foi especificado! Entre na opção "
              "\"Configurações Iniciais\" e  especifique!");
        return false;
    }
    // A missing folder is created only when the user answers Yes; any other answer refuses the
    // run.
    if (!dm_.diretorio(DIRETORIO_ANUAL, false)) {
        const plat::Answer a = prompts().ask(
            CAPTION_ATENCAO,
            "O diretório " + DIRETORIO_ANUAL + " onde serão salvos os arquivos XML não existe! Deseja criar?",
            plat::Icon::Warning, plat::Buttons::YesNo, plat::Answer::No);
        if (a != plat::Answer::Yes) {
            aviso("Operação cancelada, devido o diretório onde serão salvos os arquivos xml, não existir!");
            return false;
        }
        VERIFICA_DIRETORIO(DIRETORIO_ANUAL, true);
    }
    // The log is cleared only after every check has passed, so a refusal keeps the previous run's
    // rows on screen.
    tela_->limpaLog();
    // The balances are the only output, so a run with them unmarked refuses.
    if (!BALANCOS_MARCADO) {
        aviso("Nenhuma opção foi selecionada para Geração do XML!!!");
        return false;
    }
    return true;
}

// ---- the Balancos writer ----------------------------------------------------------

void TContasAnuais::recusaSemCodigo(const std::string& empresa, const std::string& nome) {
    aviso("A entidade " + empresa + " - " + nome +
          " está sem o código Rezere fornecido pelo TCE. Entre na opção \"Configurações Iniciais\" e informe o "
          "codigo Rezere da entidade!");
}

// The entity blocks of the file, in the order of the entity query. Nothing
// when an entity that the file must name by its REZERE code has none (the
// user was told which).
std::optional<std::vector<TContasAnuais::Bloco>> TContasAnuais::blocos() {
    // Picks the entities for the file with one of four queries, depending on whether the package
    // is isolated and whether the code rule applies. All four use QrAux.
    plat::ClientDataSet& q = dm_.QrAux;
    const bool isolado = TIPO_PACOTE == PACOTE_ISOLADO;
    q.close();
    q.params.clear();
    std::optional<int> codigoGrupo;
    if (isolado && GERA_CODIGO_REZERE) {
        // CODREZERE was set by verificacoes; when it holds no number, the run stops and names the
        // chosen entity.
        codigoGrupo = NUMERO_DE_ENTIDADE(CODREZERE);
        if (!codigoGrupo) {
            const std::optional<Entidade> e = PROCURA_ENTIDADE(ENTIDADE);
            recusaSemCodigo(plat::apara(ENTIDADE), e ? e->NOME : std::string());
            return std::nullopt;
        }
        // Every entity sharing the code, in entity order, goes into the single block built below.
        q.commandText = "SELECT * FROM TABEMPRESA WHERE CODREZERE = '" + std::to_string(*codigoGrupo) +
                        "' ORDER BY EMPRESA";
    } else if (isolado) {
        const std::optional<int> n = NUMERO_DE_ENTIDADE(ENTIDADE);
        q.commandText = "SELECT * FROM TABEMPRESA WHERE EMPRESA = '" + std::to_string(n.value_or(-1)) + "'";
    } else if (GERA_CODIGO_REZERE) {
        // All entities except the ones, other than the client's own, whose CODREZERE equals the
        // client's entity number.
        q.commandText =
            "select a.* from tabempresa a where a.empresa not in ( select h.empresa from tabempresa h where "
            "h.empresa <> (select cadcli.empresa from cadcli) and h.codrezere in (select z.empresa from tabempresa "
            "z where z.empresa in (select y.empresa from tabempresa y where y.empresa = (select cadcli.empresa "
            "from cadcli)))) order by a.empresa";
    } else {
        q.commandText = "SELECT * FROM TABEMPRESA ORDER BY EMPRESA";
    }
    q.open();

    std::vector<Bloco> v;
    if (isolado && GERA_CODIGO_REZERE) {
        // The whole group of the code makes one block.
        if (q.isEmpty()) return v;
        std::string nomes;
        for (q.first(); !q.eof(); q.next()) {
            // Example: names A and B give the heading "Entidade(s): A e B".
            if (!nomes.empty()) nomes += " e ";
            nomes += q.fieldByName("NOME").asString();
        }
        v.push_back({"Entidade(s): " + nomes, *codigoGrupo, filtroCodigo(*codigoGrupo)});
        return v;
    }
    for (q.first(); !q.eof(); q.next()) {
        const Entidade e = entidadeDaLinha(q);
        const std::optional<int> codigo = NUMERO_DE_ENTIDADE(q.fieldByName("CODREZERE").asString());
        Bloco b;
        b.cabecalho = "Entidade: " + e.NOME;
        if (GERA_CODIGO_REZERE) {
            if (!codigo) {
                recusaSemCodigo(e.EMPRESA, e.NOME);
                return std::nullopt;
            }
            // Overwritten with each entity's code, so after the loop it holds the last one read.
            CODREZERE = std::to_string(*codigo);
            b.entidadeCtb = *codigo;
            b.filtro = filtroCodigo(*codigo);
        } else {
            // The joint package lists every entity; one without a code is
            // sent as 0. The entity of an isolated file must have its own.
            if (!codigo && isolado) {
                recusaSemCodigo(e.EMPRESA, e.NOME);
                return std::nullopt;
            }
            b.entidadeCtb = codigo.value_or(0);
            b.filtro = filtroEmpresa(e.EMPRESA);
        }
        v.push_back(std::move(b));
    }
    return v;
}

// "gen:Entidade": nothing when the code it needs is missing (the user was told).
std::optional<int> TContasAnuais::entidadeDescritor() {
    // The code found for the chosen entity wins, so an isolated file with its own code never
    // queries here.
    if (const std::optional<int> tce = NUMERO_DE_ENTIDADE(TCE); tce && *tce != 0) return *tce;
    plat::ClientDataSet& q = dm_.QrAux;
    q.close();
    q.params.clear();
    if (GERA_CODIGO_REZERE) {
        if (TIPO_PACOTE == PACOTE_ISOLADO) {
            if (const std::optional<int> c = NUMERO_DE_ENTIDADE(CODREZERE)) return *c;
            recusaSemCodigo(plat::apara(ENTIDADE), "");
            return std::nullopt;
        }
        // The joint package is the municipality's: the parameter row's
        // entity names it, not a code left over from an earlier run.
        q.commandText = "SELECT TABEMPRESA.EMPRESA, TABEMPRESA.NOME, TABEMPRESA.CODREZERE FROM CADCLI LEFT JOIN "
                        "TABEMPRESA ON TABEMPRESA.EMPRESA = CADCLI.EMPRESA";
        q.open();
        if (!q.isEmpty())
            if (const std::optional<int> c = NUMERO_DE_ENTIDADE(q.fieldByName("CODREZERE").asString())) return *c;
        const std::string empresa = q.isEmpty() ? std::string() : q.fieldByName("EMPRESA").asString();
        const std::string nome = q.isEmpty() ? std::string() : q.fieldByName("NOME").asString();
        // When the parameter row names no entity, the refusal falls back to the EMPRESA read from
        // QrCliente.
        recusaSemCodigo(empresa.empty() ? plat::apara(dm_.QrCliente.fieldByName("EMPRESA").asString()) : empresa, nome);
        return std::nullopt;
    }
    if (TIPO_PACOTE == PACOTE_ISOLADO) {
        q.commandText = "SELECT TABEMPRESA.CODREZERE FROM TABEMPRESA WHERE EMPRESA = ?";
        // A text that is not a number binds -1.
        q.params = {plat::Value(NUMERO_DE_ENTIDADE(ENTIDADE).value_or(-1))};
    } else {
        // Takes the first returned row among the client's entity, entities of TIPO 1, and those
        // marked to generate REZERE.
        q.commandText =
            "SELECT TABEMPRESA.CODREZERE FROM TABEMPRESA WHERE (TABEMPRESA.EMPRESA = (SELECT CADCLI.EMPRESA FROM "
            "CADCLI) OR (TABEMPRESA.TIPO = 1) OR (TABEMPRESA.GERA_REZERE = 'S'))";
    }
    q.open();
    q.params.clear();
    // No row gives 0 as the descriptor's entity.
    return q.isEmpty() ? 0 : int(q.fieldByName("CODREZERE").asInteger());
}

Money TContasAnuais::valor(const std::string& sql, const Filtro& filtro) {
    plat::ClientDataSet& q = dm_.QrGeral;
    q.close();
    // The markers are bound to the year set by GERA_BALANCOS, so the year must be set before any
    // value is read.
    std::tie(q.commandText, q.params) = ligaValores(sql, valoresAno_.inicio, valoresAno_.fim, filtro.valor);
    q.open();
    // An empty result counts as zero.
    return q.isEmpty() ? Money() : q.fieldByName("SALDO").asMoney();
}

TResultadoAnual TContasAnuais::GERA_BALANCOS() {
    criaImpressao();
    tela_->mostraImpressao(false);
    TDM::abre(dm_.QrCliente);
    const std::string ano = plat::apara(dm_.QrCliente.fieldByName("MEXER").asString());
    ANO = ano;
    // The year text becomes a number used for the date range, the descriptor, and the next year
    // written as AnoExercicio.
    const int exercicio = STR_TO_INT(ano);
    valoresAno_ = {plat::Date{exercicio, 1, 1}, plat::Date{exercicio, 12, 31}};

    dm_.QrAux.close();
    // Refuses unless the journal has an entry with IE above 30 dated on the year's last day;
    // nothing is logged or written before this check.
    dm_.QrAux.commandText = "SELECT FIRST 1 1 FROM CONDIA_TCE WHERE IE > 30 AND DATAE = ?";
    dm_.QrAux.params = {plat::Value(valoresAno_.fim)};
    dm_.QrAux.open();
    dm_.QrAux.params.clear();
    if (dm_.QrAux.isEmpty()) {
        simples("Diário não Finalizado em 31/12/" + ano + "!!!");
        return TResultadoAnual::Recusado;
    }

    status_ = "Dados de Balanço";
    progresso().setText(status_);
    // Every refusal comes before the first log row; the old file is
    // replaced only by a complete new one.
    const std::string arquivo = NOME_ARQUIVO();
    std::optional<std::vector<Bloco>> lista = blocos();
    if (!lista) return TResultadoAnual::Recusado;
    const std::optional<int> entidade = entidadeDescritor();
    if (!entidade) return TResultadoAnual::Recusado;
    // A log row per value, statement and entity, the descriptor's, and the
    // run's own step at the end.
    int linhas = 2;
    for (const Demonstrativo& dem : demonstrativos()) linhas += 1 + int(dem.valores.size());
    totalExecucao_ = 2 + int(lista->size()) * (linhas - 1);
    progresso().setRun(totalExecucao_, posicaoExecucao_);

    xmlbinding::TXMLDocument doc;
    REZERE_BALANCOS_2009_A::TXMLBalancosType* raiz = REZERE_BALANCOS_2009_A::NewBalancos(doc, XSD_BALANCOS);

    passo(1, 0);
    Insere("Descritor");
    REZERE_BALANCOS_2009_A::TXMLDescritorType* d = raiz->Get_Descritor();
    // The descriptor names the next year as the exercise and the balance year as the reference.
    d->Set_AnoExercicio(exercicio + 1);
    d->Set_TipoDocumento(TIPO_PACOTE == PACOTE_ISOLADO ? "Dados de Balanços Isolados" : "Dados de Balanços Conjuntos");
    d->Set_Entidade(*entidade);
    d->Set_Municipio(SIAFI);
    d->Set_DataCriacaoXML(plat::Date::today());
    d->Set_AnoReferencia(exercicio);
    passo(1, 1);
    MARCA_FEITO();

    const Consultas consultas;
    for (const Bloco& b : *lista) {
        passo(1, 0);
        Insere(b.cabecalho);
        MARCA_FEITO();
        // Each block adds one BalancosEntidade element in list order, and the values below fill
        // that element.
        TXMLBalancosEntidadeType* item = raiz->Get_BalancosEntidade()->Add();
        item->Set_EntidadeCtb(b.entidadeCtb);

        const std::vector<Demonstrativo>& dem = demonstrativos();
        for (size_t s = 0; s < dem.size(); ++s) {
            const int n = int(dem[s].valores.size());
            passo(n, 0);
            Insere(dem[s].titulo);
            MARCA_FEITO();
            std::vector<std::string> sql;
            // The four budget values come from a single query, indexed by COD so each one is found
            // with locate.
            if (s == 0) {
                dm_.QrGeral.close();
                std::tie(dm_.QrGeral.commandText, dm_.QrGeral.params) =
                    ligaValores(consultas.orcamentario(b.filtro), valoresAno_.inicio, valoresAno_.fim, b.filtro.valor);
                dm_.QrGeral.open();
                dm_.QrGeral.setIndexFieldNames("COD");
            } else {
                sql = s == 1 ? consultas.financeiro(b.filtro)
                             : s == 2 ? consultas.patrimonial(b.filtro) : consultas.variacoes(b.filtro);
            }
            std::vector<Money> lidos;
            for (int k = 0; k < n; ++k) {
                Money v;
                if (s == 0) {
                    // The value's position gives its COD, 1 to 4 as text. A COD with no row leaves
                    // the value at zero.
                    if (dm_.QrGeral.locate("COD", {plat::Value(std::to_string(k + 1))}))
                        v = dm_.QrGeral.fieldByName("SALDO_FINAL").asMoney();
                } else if (sql[size_t(k)].empty()) {
                    // Used by the variations' economic result: it is the first value read minus
                    // the second.
                    v = lidos[0] - lidos[1];
                } else {
                    v = valor(sql[size_t(k)], b.filtro);
                }
                lidos.push_back(v);
                // The value is stored before it is logged, so a cancel right after leaves the XML
                // element holding it; the file is not saved in that case anyway.
                dem[s].valores[size_t(k)].grava(*item, v);
                Insere(dem[s].valores[size_t(k)].rotulo + FORMATA_MOEDA(v));
                MARCA_FEITO();
                progresso().setStep(n, k + 1);
                // Polled once per value. Returning here skips the save, so no partial file is
                // written.
                if (progresso().cancelRequested()) return TResultadoAnual::Cancelado;
            }
            // Clears the index so later raw queries on QrGeral are not kept sorted by a COD field
            // they may lack.
            if (s == 0) dm_.QrGeral.setIndexFieldNames("");
        }
    }

    try {
        // The step's text is shown while saving and is taken away when the scope ends, including
        // when the save raises.
        plat::ProgressStep salvando(progresso(), "Salvando Arquivo...");
        SALVA_XML(doc.XML(), DIRETORIO_ANUAL + arquivo, "");
    } catch (...) {
        simples(MSG_COLETOR);  // the panel is gone by now
        throw;
    }
    // The print button is shown again only after a saved file, since the print rows describe that
    // file.
    tela_->mostraImpressao(true);
    return TResultadoAnual::Gerado;
}
