// The routines every detail kind and the driver share: natures, the court's
// code tables read once per run, the consistency checks between the budget
// modules and the journal, the period and the filters of the month.

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "app/configuracao.h"
#include "app/dm.h"
#include "app/rotinas.h"
#include "app/trata_erro.h"
#include "monthly/contas_correntes/UContasCorrentesGeracao.h"
#include "platform/text.h"

namespace contas_correntes {

namespace {

// Closing rule of every block that the checks below write to Memo1.
const std::string kLinha71(71, '-');

// "#,##0.00" with "," for thousands.
std::string milhares(plat::Money v) {
    // The absolute value is formatted with two decimals, and the sign is put back at the end.
    // Example: -1234567.5 gives "1234567.50", the integer part "1234567" becomes "1,234,567", and
    // the result is "-1,234,567.50".
    std::string t = v.abs().toString(2);
    const size_t ponto = t.find('.');
    std::string inteiro = t.substr(0, ponto);
    std::string r;
    for (size_t k = 0; k < inteiro.size(); ++k) {
        // A comma goes before each digit that has a multiple of three digits left after it. With 7
        // digits that is at k=1 (6 left) and k=4 (3 left).
        if (k > 0 && (inteiro.size() - k) % 3 == 0) r += ',';
        r += inteiro[k];
    }
    return (v.isNegative() ? "-" : "") + r + t.substr(ponto);
}

// SUM over no matching rows yields null. Null counts as zero here, so an entity with no entries
// still compares as 0.00 against the other total.
plat::Money soma(const plat::Value& v) { return v.isNull() ? plat::Money() : v.asMoney(); }

// Trimmed text made only of digits becomes an int64, so it binds to the query as a number. The
// limit of 18 digits keeps std::stoll inside the int64 range. Any other text, including empty
// text, binds as the trimmed string.
plat::Value numeroOuTexto(const std::string& t) {
    const std::string a = plat::aparaBrancos(t);
    if (!a.empty() && a.size() < 19 && a.find_first_not_of("0123456789") == std::string::npos)
        return plat::Value(int64_t(std::stoll(a)));
    return plat::Value(a);
}

// The court's table of a kind of code, code -> TIPO.
std::unordered_map<std::string, std::string> carregaTabela(const std::string& sql) {
    // EST and MEXER of the first CADCLI row fill the two placeholders of the given SQL in that
    // order. With CADCLI empty, both are empty strings.
    plat::Database& cli = DM->Conexao.database();
    const plat::ResultSet c = cli.select("SELECT EST, MEXER FROM CADCLI");
    const std::string est = c.empty() ? "" : c.at(0, "EST").asString();
    const std::string mexer = c.empty() ? "" : c.at(0, "MEXER").asString();
    plat::Connection& pcasp = DM->ConexaoPCASP;
    // The PCASP connection is closed afterwards only if it was not open before. A connection the
    // caller already had open stays open.
    const bool estava = pcasp.connected();
    std::unordered_map<std::string, std::string> mapa;
    {
        const plat::ResultSet r = pcasp.database().select(sql, {est, mexer});
        // Codes and types are trimmed. On a duplicate code, emplace keeps the first row's type.
        for (const auto& linha : r.rows)
            mapa.emplace(plat::aparaBrancos(linha[0].asString()), plat::aparaBrancos(linha[1].asString()));
    }
    if (!estava) pcasp.close();
    return mapa;
}

// Dots out, the first 8 characters, trimmed.
std::string chaveCodigo(const std::string& codigo) {
    // Example: "4.1.1.2.01.01.00" loses its dots to "41120101" plus the rest. Only the first 8
    // characters are kept, so the key matches the 8-character codes of the tables.
    std::string k;
    for (char c : codigo)
        if (c != '.') k += c;
    return plat::aparaBrancos(k.substr(0, 8));
}

}  // namespace

// Builds a map key from a list of values. Each value is written as its length, a colon and its
// text, so ("ab","c") gives "2:ab1:c" and ("a","bc") gives "1:a2:bc", which stay distinct. A null
// is written as '!', so it never equals an empty string ("0:"). Dates are written in ISO form.
std::string CHAVE(const std::vector<plat::Value>& valores) {
    std::string k;
    for (const plat::Value& v : valores) {
        if (v.isNull()) {
            k += '!';
            continue;
        }
        const std::string t = v.isDate() ? v.asDate().toIso() : v.asString();
        k += std::to_string(t.size());
        k += ':';
        k += t;
    }
    return k;
}

// The sign of the value decides the nature. Only a zero value falls back to the account's first
// digit: odd digits 1 to 7 give "D", even digits 2 to 8 give "C", and any other first character or
// an empty account gives "".
std::string DEVOLVE_NATUREZA(const std::string& conta, plat::Money valor) {
    if (valor.isNegative()) return "C";
    if (valor.sign() > 0) return "D";
    switch (conta.empty() ? ' ' : conta[0]) {
        case '1': case '3': case '5': case '7':
            return "D";
        case '2': case '4': case '6': case '8':
            return "C";
        default:
            return "";
    }
}

plat::Money VALOR_ABSOLUTO(plat::Money valor) { return valor.abs(); }

void ZERA_MOVIMENTO_ANTERIOR(TContextoContasCorrentes& ctx) {
    // January and month 14 keep the accumulated movement. Every other month starts both totals at
    // zero.
    if (ctx.mes == 1 || ctx.mes == 14) return;
    ctx.MOVIMENTO_CREDITO = plat::Money();
    ctx.MOVIMENTO_DEBITO = plat::Money();
}

// Checks a revenue code against the court's table, which is loaded on the first call and then kept
// in ctx for the run. On an empty key, an unknown key, or a code whose TIPO is "S", it marks the
// window's current row g.i as incorrect data and returns false. Only rows with UTILIZA = 'S' are
// loaded, so unused codes count as unknown.
bool DEVOLVE_CODRE(TContextoContasCorrentes& ctx, const std::string& codigo) {
    TGeracaoMensal& g = *ctx.janela;
    const std::string k = chaveCodigo(codigo);
    if (k.empty()) {
        g.ESTADO_LINHA(g.i, ESTADO_DADOS_INCORRETOS);
        return false;
    }
    if (!ctx.receitas)
        ctx.receitas = carregaTabela(
            "select codre, tipo from tabreceita WHERE uf = ? AND ANO = ? AND UTILIZA = 'S' ");
    const auto it = ctx.receitas->find(k);
    if (it == ctx.receitas->end() || it->second == "S") {
        g.ESTADO_LINHA(g.i, ESTADO_DADOS_INCORRETOS);
        return false;
    }
    return true;
}

// Same check as DEVOLVE_CODRE for expense codes, keyed by the first 8 characters of CATEC. A TIPO
// of "S" rejects the code only when testaTipo is set. Unknown and empty codes always fail and mark
// row g.i.
bool DEVOLVE_CATEC(TContextoContasCorrentes& ctx, const std::string& codigo, bool testaTipo) {
    TGeracaoMensal& g = *ctx.janela;
    const std::string k = chaveCodigo(codigo);
    if (k.empty()) {
        g.ESTADO_LINHA(g.i, ESTADO_DADOS_INCORRETOS);
        return false;
    }
    if (!ctx.despesas)
        ctx.despesas = carregaTabela(
            "select substring(CATEC from 1 for 8) as catec, tipo from tabcatec WHERE uf = ? AND ANO = ? ");
    const auto it = ctx.despesas->find(k);
    if (it == ctx.despesas->end() || (testaTipo && it->second == "S")) {
        g.ESTADO_LINHA(g.i, ESTADO_DADOS_INCORRETOS);
        return false;
    }
    return true;
}

bool VERIFICA_RECEITA_DIARIO(TContextoContasCorrentes& ctx) {
    // With no entity selected, the check is skipped and passes.
    if (TGeracaoMensal::EMPRESA_SELECIONADA.empty()) return true;
    plat::Database& db = DM->Conexao.database();
    const plat::Value empresa = numeroOuTexto(TGeracaoMensal::EMPRESA_SELECIONADA);
    // Revenue recorded up to DATA_FINAL for the entity, leaving out rows whose distribution is
    // marked EXTRA.
    const plat::Money a = ARREDONDA(
        soma(db.scalar("SELECT SUM(RECEIT.VAREC) TOTAL FROM RECEIT INNER JOIN RECDIS ON RECDIS.FICHA=RECEIT.FICHA "
                       "WHERE RECEIT.DTLAN<=? AND RECDIS.EXTRA='N' AND RECDIS.EMPRESA=?",
                       {ctx.DATA_FINAL, empresa})),
        2);
    const plat::Money b = ARREDONDA(
        // The date and entry type off their indexes, which hold nearly every
        // row of the entity: the entity's two accounts through (UG, BALCO).
        soma(db.scalar("SELECT SUM(CONDIA_TCE.CREDI)-SUM(CONDIA_TCE.DEBIT) TOTAL FROM CONDIA_TCE WHERE "
                       "CONDIA_TCE.DATAE+0<=? AND (CONDIA_TCE.BALCO LIKE '6212%' OR CONDIA_TCE.BALCO LIKE '6213%') "
                       "AND CONDIA_TCE.IE+0 <= 32 AND CONDIA_TCE.UG=?",
                       {ctx.DATA_FINAL, empresa})),
        2);
    // Both totals are rounded to two places before this comparison. On a mismatch, both are
    // written to Memo1 and false is returned.
    if (a == b) return true;
    TMemoErros& m = ctx.janela->Memo1;
    m.Add("Receitas orçamentárias lançadas até o periodo não estão atualizadas no diário Razão. ");
    m.Add("Efetue novamente no diário razão os lançamentos de rotina do periodo ! ");
    m.Add("-----------------TOTAL ORÇAMENTÁRIO DE RECEITAS------------------------");
    m.Add("MODULO CONTAS        =" + milhares(a));
    m.Add("MÓDULO DIÁRIO-REZERE =" + milhares(b));
    m.Add(kLinha71);
    return false;
}

bool VERIFICA_DESPESA_DIARIO(TContextoContasCorrentes& ctx) {
    if (TGeracaoMensal::EMPRESA_SELECIONADA.empty()) return true;
    plat::Database& db = DM->Conexao.database();
    const plat::Value empresa = numeroOuTexto(TGeracaoMensal::EMPRESA_SELECIONADA);
    // Positive commitments of the four listed types dated within the period, excluding
    // reinforcements, for the entity.
    const plat::Money a = ARREDONDA(
        soma(db.scalar("SELECT SUM(DESPES.VADEM) TOTAL FROM DESPES INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA "
                       "WHERE DESPES.DATAE>=? AND DESPES.DATAE<=? AND DESDIS.EXTRA='N' AND DESDIS.EMPRESA=? "
                       "AND DESPES.TPEM IN ('OR','GL','ES','AD') AND DESPES.VADEM>0 "
                       "AND (DESPES.REFORCO <> 'S' OR DESPES.REFORCO IS NULL)",
                       {ctx.DATA_INICIAL, ctx.DATA_FINAL, empresa})),
        2);
    const plat::Money b = ARREDONDA(
        // The rows of BALCO LIKE '522910100%' in two ranges of the (UG, BALCO,
        // DATAE) index: the account itself within the period, and the longer
        // codes from the prefix followed by the byte 1 (a prefix range alone
        // reads the account's rows of every date). Only a code holding the
        // byte 0 or 1 after the prefix, which no one types, is left out.
        soma(db.scalar("SELECT SUM(CONDIA_TCE.DEBIT)-SUM(CONDIA_TCE.CREDI) TOTAL FROM CONDIA_TCE WHERE "
                       "CONDIA_TCE.IE+0 < 32 AND CONDIA_TCE.UG=? AND ((CONDIA_TCE.BALCO = '522910100' AND "
                       "CONDIA_TCE.DATAE>=? AND CONDIA_TCE.DATAE<=?) OR (CONDIA_TCE.BALCO >= ? AND CONDIA_TCE.BALCO "
                       "< '522910101' AND CONDIA_TCE.BALCO <> '522910100' AND CONDIA_TCE.BALCO || '' LIKE "
                       "'522910100%' AND CONDIA_TCE.DATAE+0>=? AND CONDIA_TCE.DATAE+0<=?))",
                       {empresa, ctx.DATA_INICIAL, ctx.DATA_FINAL, std::string("522910100\1"), ctx.DATA_INICIAL,
                        ctx.DATA_FINAL})),
        2);
    if (a == b) return true;
    TMemoErros& m = ctx.janela->Memo1;
    m.Add("Despesas orçamentárias (OR,GL,ES,AD) lançadas no periodo não estão atualizadas no diário Razão. ");
    m.Add("Efetue novamente no diário razão os lançamentos de rotina do periodo ! ");
    m.Add("");
    m.Add("-----------------TOTAL ORÇAMENTÁRIO DE DESPESAS EMPENHADAS-------------");
    // Written as the plain amounts ("1000.01", "1000").
    m.Add("MODULO CONTAS        =" + a.toString());
    m.Add("MÓDULO DIÁRIO-REZERE =" + b.toString());
    m.Add(kLinha71);
    return false;
}

bool VERIFICA_ROTINA_DIARIO(TContextoContasCorrentes& ctx) {
    // The closing months 13 and 14 skip this check.
    if (ctx.mes >= 13) return true;
    const int ano = STR_TO_INT(ctx.EXERCICIO.substr(0, 4));
    // L is the last day of the run's month, in the year taken from the first four characters of
    // EXERCICIO.
    const plat::Date L{ano, ctx.mes, ULTIMO_DIA_MES(ctx.mes, ano)};
    const plat::Value trava = DM->Conexao.database().scalar("SELECT TRAVA FROM CADCLI");
    // Passes only when CADCLI's TRAVA date is L or later. A null TRAVA fails the check, which
    // writes to Memo1 and also shows a warning dialog.
    if (!trava.isNull() && !(trava.asDate() < L)) return true;
    TMemoErros& m = ctx.janela->Memo1;
    m.Add("--------LANÇAMENTOS DO DIÁRIO-REZERE ESTÃO DESATUALIZADOS-------------");
    m.Add("  QUANDO É MOSTRADO ALGUM ERRO NO LOG E FOR FEITA ALGUMA CORREÇÃO OU ");
    m.Add("LANÇAMENTO NO CONTAS QUE POSSA INTERFERIR NOS LANÇAMENTOS DO DIÁRIO É ");
    m.Add("NECESSÁRIO EFETUAR O LANÇAMENTO DE ROTINA NOVAMENTE!!!");
    m.Add("  ENTRE NO MÓDULO DIÁRIO-REZERE E EFETUE OS LANÇAMENTOS DE ROTINA NOVAMENTE");
    m.Add("PELO MENOS ATÉ O DIA " + L.toBr());
    m.Add(kLinha71);
    ctx.janela->usuario().message(CAPTION_ATENCAO,
                                  "XML não pode ser Gerado! Efetue o lançamento de Rotina do diário pelo menos até o "
                                  "dia " + L.toBr() + "!",
                                  plat::Icon::Warning, plat::Buttons::Ok);
    return false;
}

plat::Value FONTE_DOS_REPAROS(plat::Database& db, plat::Transaction* tx) {
    // Returns the first FONGRUPO whose integer value is 1, or null when there is none. tx is
    // passed through so the lookup can run inside a caller's transaction.
    const plat::ResultSet f = db.select("SELECT FONGRUPO FROM FONGRUPO WHERE CAST(FONGRUPO AS INTEGER)=1 ", {}, tx);
    return f.empty() ? plat::Value() : f.rows[0][0];
}

// One query reads CONDIA_TCE grouped by code and source, then by code. It caches each non-null
// code in ctx.CODIGOS_DIARIO with its first date and three flags: empty code, starts with '9', and
// holds a dot or has a 10th character. It returns true when some code has a row linked as
// '001'/'001', or, if source group 1 exists, a null or unregistered source.
bool RESUME_DIARIO(TContextoContasCorrentes& ctx) {
    plat::Database& db = DM->Conexao.database();
    const bool fonte1 = !FONTE_DOS_REPAROS(db).isNull();
    // Grouped first by code and source, so that the source check runs once a
    // group and not once a row; a source equal to a known one is known.
    const plat::ResultSet r = db.select(
        "SELECT G.CODRE, MIN(G.DATAE), "
        "CASE WHEN G.CODRE = '' THEN 1 ELSE 0 END, "
        "CASE WHEN G.CODRE LIKE '9%' THEN 1 ELSE 0 END, "
        "CASE WHEN G.CODRE LIKE '%.%' OR SUBSTRING(G.CODRE FROM 10 FOR 1) <> '' THEN 1 ELSE 0 END, "
        "MAX(G.VINCULO), "
        "MAX(CASE WHEN G.FONGRUPO IS NULL OR G.FONGRUPO NOT IN (SELECT FONGRUPO FROM FONGRUPO) THEN 1 ELSE 0 END) "
        "FROM (SELECT CODRE, FONGRUPO, MIN(DATAE), "
        "MAX(CASE WHEN VINGRUPO='001' AND VINCODIGO='001' THEN 1 ELSE 0 END) "
        "FROM CONDIA_TCE GROUP BY CODRE, FONGRUPO) G (CODRE, FONGRUPO, DATAE, VINCULO) "
        "GROUP BY G.CODRE");
    bool reparar = false;
    ctx.CODIGOS_DIARIO.emplace();
    for (const auto& l : r.rows) {
        // This runs before the null-code skip, so rows with a null code still count toward the
        // need for repair.
        reparar = reparar || l[5].asInt() != 0 || (fonte1 && l[6].asInt() != 0);
        if (l[0].isNull()) continue;
        ctx.CODIGOS_DIARIO->push_back(TContextoContasCorrentes::TCodigoDiario{
            l[0], l[1], l[2].asInt() != 0, l[3].asInt() != 0, l[4].asInt() != 0});
    }
    return reparar;
}

// Without the cache from RESUME_DIARIO, the journal is queried directly. With it, the codes
// flagged for rewriting are filtered in memory and the cache is then dropped. After this call,
// CORRIGE_CODRE_DIARIO and later calls go back to querying the database.
plat::ResultSet CODIGOS_RECEITA_A_REESCREVER(TContextoContasCorrentes& ctx) {
    if (!ctx.CODIGOS_DIARIO)
        return DM->Conexao.database().select(
            "SELECT DISTINCT CONDIA_TCE.CODRE FROM CONDIA_TCE WHERE CONDIA_TCE.DATAE <= ? AND "
            "(CONDIA_TCE.CODRE LIKE '%.%' OR SUBSTRING(CONDIA_TCE.CODRE FROM 10 FOR 1) <> '')",
            {ctx.DATA_FINAL});
    // A code has a row up to DATA_FINAL when its first date is.
    plat::ResultSet r;
    for (const auto& c : *ctx.CODIGOS_DIARIO)
        if (c.reescreve && !c.primeiraData.isNull() && !(ctx.DATA_FINAL < c.primeiraData.asDate()))
            r.rows.push_back({c.codigo});
    // The cache is used once. Resetting it means a later call sees current data rather than the
    // snapshot.
    ctx.CODIGOS_DIARIO.reset();
    return r;
}

// Gathers the journal's codes that do not start with '9', from the cache or from a query, and
// checks each non-empty one with DEVOLVE_CODRE, which only marks row g.i. If any code is empty,
// one warning is shown for each distinct account that has an empty code.
void CORRIGE_CODRE_DIARIO(TContextoContasCorrentes& ctx) {
    plat::Database& db = DM->Conexao.database();
    std::vector<TContextoContasCorrentes::TCodigoDiario> codigos;
    if (ctx.CODIGOS_DIARIO) {
        for (const auto& c : *ctx.CODIGOS_DIARIO)
            if (!c.comNove) codigos.push_back(c);
    } else {
        for (const auto& l : db.select("SELECT DISTINCT A.CODRE, CASE WHEN A.CODRE = '' THEN 1 ELSE 0 END FROM "
                                       "CONDIA_TCE A WHERE A.CODRE NOT LIKE '9%' AND A.CODRE IS NOT NULL")
                                 .rows)
            codigos.push_back({l[0], plat::Value(), l[1].asInt() != 0});
    }
    bool vazio = false;
    for (const auto& c : codigos) {
        if (c.vazio) {
            vazio = true;
            continue;
        }
        // The code is never changed by the check, so nothing is rewritten.
        DEVOLVE_CODRE(ctx, c.codigo.asString());
    }
    if (!vazio) return;
    const plat::ResultSet contas =
        db.select("SELECT DISTINCT A.BALCO FROM CONDIA_TCE A WHERE A.CODRE = '' ORDER BY A.BALCO");
    for (const auto& linha : contas.rows)
        ctx.janela->usuario().message(
            CAPTION_ATENCAO,
            "O Código de receita na abertura não foi informado para a conta " +
                plat::aparaBrancos(linha[0].asString()) +
                "! Entre no Diário-Rezere lançamento inicial manutenção e altere essa conta informando o código de "
                "receita!",
            plat::Icon::Warning, plat::Buttons::Ok);
}

// Sets the run's dates and the SQL filters of the month in ctx, and copies their SQL text to the
// window. It returns false only for months 13 and 14 when the journal has no closing entry
// (IE=34).
bool MONTA_PERIODO(TContextoContasCorrentes& ctx, TGeracaoMensal& g, plat::Database& db) {
    const int ano = STR_TO_INT(ctx.EXERCICIO.substr(0, 4));
    const int m = ctx.mes;
    char mm[4];
    // Example: month 3 gives "03". The buffer holds up to three digits plus the terminator, and
    // snprintf truncates anything longer.
    std::snprintf(mm, sizeof mm, "%02d", m);
    ctx.MM = mm;
    const bool temEntidade = !TGeracaoMensal::EMPRESA_SELECIONADA.empty();
    const plat::Value empresa = numeroOuTexto(TGeracaoMensal::EMPRESA_SELECIONADA);
    const plat::Value codigo = numeroOuTexto(g.CODREZERE);

    if (m <= 12) {
        // January starts on day 2, but its period filter has no lower bound, so every entry up to
        // the month's end is read.
        ctx.DATA_INICIAL = plat::Date{ano, m, m == 1 ? 2 : 1};
        ctx.DATA_FINAL = plat::Date{ano, m, ULTIMO_DIA_MES(m, ano)};
        if (m == 1)
            ctx.FILTRO_PERIODO = {" AND CONDIA_TCE.DATAE<=? ", {ctx.DATA_FINAL}};
        else
            ctx.FILTRO_PERIODO = {" AND CONDIA_TCE.DATAE>=?  AND CONDIA_TCE.DATAE<=? ",
                                  {ctx.DATA_INICIAL, ctx.DATA_FINAL}};
    }
    ctx.FILTRO_IE_ANTERIOR = {" AND CONDIA_TCE.IE<32 ", {}};

    // The entity condition of the run.
    TFiltroSql entidade;
    if (temEntidade) {
        // With GERA_CODIGO_REZERE set, the entity matches every UG that TABEMPRESA maps to the
        // window's CODREZERE. Otherwise it matches the selected entity only.
        if (g.GERA_CODIGO_REZERE)
            entidade = {" AND EXISTS (SELECT Z.EMPRESA FROM TABEMPRESA Z WHERE Z.EMPRESA = CONDIA_TCE.UG AND "
                        "Z.CODREZERE = ?) ",
                        {codigo}};
        else
            entidade = {" AND CONDIA_TCE.UG=?", {empresa}};
    }
    // The SQL text and its parameters are appended together, so each placeholder keeps its value
    // in order.
    auto junta = [](TFiltroSql& f, const TFiltroSql& mais) {
        f.sql += mais.sql;
        f.params.insert(f.params.end(), mais.params.begin(), mais.params.end());
    };

    // Month 13 reads entry types 32 and 33, month 14 reads type 34, and the other months read
    // everything except those three.
    ctx.FILTRO_VERIFIC = {m == 13   ? " AND CONDIA_TCE.IE IN ('32','33') "
                          : m == 14 ? " AND CONDIA_TCE.IE IN ('34') "
                                    : " AND CONDIA_TCE.IE NOT IN ('32','33','34') ",
                          {}};
    ctx.FILTRO_DETALHAMENTO = {};
    if (temEntidade) {
        junta(ctx.FILTRO_VERIFIC, entidade);
        junta(ctx.FILTRO_DETALHAMENTO, entidade);
        // The IE<=33 limit of the detail filter is added only when an entity is selected.
        ctx.FILTRO_DETALHAMENTO.sql += " AND CONDIA_TCE.IE <= 33 ";
    }
    ctx.FILTRO_CONTA = {};
    if (m <= 12) {
        ctx.FILTRO_IE_MOVIMENTO = {" AND CONDIA_TCE.IE<32 ", {}};
    } else {
        // The ORDER BY makes rows[0] the earliest closing entry. Its date ends the period, and the
        // next day becomes DATA_INICIAL.
        const plat::ResultSet r = db.select("SELECT DATAE FROM CONDIA_TCE WHERE IE=34 ORDER BY DATAE");
        if (r.empty()) {
            g.usuario().message(CAPTION_ATENCAO,
                                "Não foi encontrado nenhum lançamento de finalização! Portanto não será possível "
                                "calcular o balancete!",
                                plat::Icon::Warning, plat::Buttons::Ok);
            return false;
        }
        const plat::Date D = r.rows[0][0].asDate();
        ctx.DATA_FINAL = D;
        ctx.FILTRO_PERIODO = {" AND CONDIA_TCE.DATAE<=? ", {D}};
        if (m == 13) {
            ctx.FILTRO_IE_MOVIMENTO = {" AND (CONDIA_TCE.IE>=32 AND CONDIA_TCE.IE<=33) ", {}};
        } else {
            ctx.FILTRO_IE_ANTERIOR = {" AND CONDIA_TCE.IE<=33 ", {}};
            ctx.FILTRO_IE_MOVIMENTO = {" AND (CONDIA_TCE.IE<=34) ", {}};
            // For month 14, these accounts are excluded both from FILTRO_CONTA and from the detail
            // filter.
            std::string lista = " AND NOT CONDIA_TCE.BALCO LIKE '351120100%'";
            for (const char* p : {"3511202%", "351220100%", "351220200%", "451120100%", "451120299%", "521%",
                                  "522%", "621%", "622%", "722%", "78%", "7911%", "82114%", "822%", "832400000%",
                                  "832500000%", "88%", "8911%"})
                lista += std::string(" AND NOT CONDIA_TCE.BALCO LIKE '") + p + "'";
            ctx.FILTRO_CONTA = {lista + " ", {}};
            junta(ctx.FILTRO_DETALHAMENTO, ctx.FILTRO_CONTA);
        }
        ctx.DATA_INICIAL = D.addDays(1);
    }
    // IE_ANTERIOR and IE_MOVIMENTO keep the filters before the entity condition is appended. The
    // FILTRO_ versions receive it just below.
    ctx.IE_ANTERIOR = ctx.FILTRO_IE_ANTERIOR;
    ctx.IE_MOVIMENTO = ctx.FILTRO_IE_MOVIMENTO;
    ctx.FILTRO_ENTIDADE = entidade;
    if (temEntidade) {
        junta(ctx.FILTRO_IE_ANTERIOR, entidade);
        junta(ctx.FILTRO_IE_MOVIMENTO, entidade);
    }
    // The window gets only the SQL text. The bound parameters remain in ctx.
    g.FILTRO_VERIFIC = ctx.FILTRO_VERIFIC.sql;
    g.FILTRO_CONTA = ctx.FILTRO_CONTA.sql;
    g.FILTRO_DETALHAMENTO = ctx.FILTRO_DETALHAMENTO.sql;
    return true;
}

}  // namespace contas_correntes

// ---- the window's routines of the conta-corrente driver ----------------------------

bool TGeracaoMensal::CANCELA() { return progresso().cancelRequested(); }

void TGeracaoMensal::VER_ERRO(const std::string& E) {
    // A message containing "Field" is read as a missing-column error. Any other message is logged
    // and shown as a plain warning.
    const size_t P = E.find("Field");
    if (P == std::string::npos) {
        Memo1.Add("ERRO: " + E);
        usuario().message(CAPTION_ATENCAO, E, plat::Icon::Warning, plat::Buttons::Ok);
        return;
    }
    // The table is the text before the two characters that precede "Field". Example: "TABX: Field
    // 'COLY'" has P=6 and gives the table "TABX".
    const std::string tabela = E.substr(0, P >= 2 ? P - 2 : 0);
    const size_t inicio = std::min(E.size(), P + 7);  // behind "Field '"
    const size_t fim = E.find('\'', inicio);
    // The column runs from just past the opening quote to the next quote, giving "COLY" in the
    // example. Without a closing quote, it runs to the end of the message.
    const std::string coluna = E.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio);
    const std::string CR = "\r";
    usuario().message(
        "ERRO DE ESTRUTURA",
        "O Campo '" + coluna + "' não foi encontrado na tabela " + tabela + "!! " + CR +
            "Atualize a estrutura dos arquivos!!!" + CR +
            "Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!" + CR + CR +
            "Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" pelo "
            "\"ATUALIZADOR AUTOMÁTICO\" ou pela internet no site \"http://www.zorv.example/downloads\" - "
            "\"Downloads\".",
        plat::Icon::Information, plat::Buttons::Ok);
    // On this path, the error is logged only after the user closes the dialog.
    Memo1.Add("ERRO: " + E);
}
