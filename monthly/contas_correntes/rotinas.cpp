// The routines every detail kind and the driver share: natures, the court's
// code tables read once per run, the consistency checks between the budget
// modules and the journal, the period and the filters of the month.

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <set>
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

std::string apara(const std::string& s) { return plat::trimmed(s, " "); }

const std::string kLinha71(71, '-');

// "#,##0.00" with "," for thousands.
std::string milhares(plat::Money v) {
    std::string t = v.abs().toString(2);
    const size_t ponto = t.find('.');
    std::string inteiro = t.substr(0, ponto);
    std::string r;
    for (size_t k = 0; k < inteiro.size(); ++k) {
        if (k > 0 && (inteiro.size() - k) % 3 == 0) r += ',';
        r += inteiro[k];
    }
    return (v.isNegative() ? "-" : "") + r + t.substr(ponto);
}

plat::Money soma(const plat::Value& v) { return v.isNull() ? plat::Money() : v.asMoney(); }

plat::Value numeroOuTexto(const std::string& t) {
    const std::string a = apara(t);
    if (!a.empty() && a.size() < 19 && a.find_first_not_of("0123456789") == std::string::npos)
        return plat::Value(int64_t(std::stoll(a)));
    return plat::Value(a);
}

// The court's table of a kind of code, code -> TIPO.
std::unordered_map<std::string, std::string> carregaTabela(const std::string& sql) {
    plat::Database& cli = DM->Conexao.database();
    const plat::ResultSet c = cli.select("SELECT EST, MEXER FROM CADCLI");
    const std::string est = c.empty() ? "" : c.at(0, "EST").asString();
    const std::string mexer = c.empty() ? "" : c.at(0, "MEXER").asString();
    plat::Connection& pcasp = DM->ConexaoPCASP;
    const bool estava = pcasp.connected();
    std::unordered_map<std::string, std::string> mapa;
    {
        const plat::ResultSet r = pcasp.database().select(sql, {est, mexer});
        for (const auto& linha : r.rows)
            mapa.emplace(apara(linha[0].asString()), apara(linha[1].asString()));
    }
    if (!estava) pcasp.close();
    return mapa;
}

// Dots out, the first 8 characters, trimmed.
std::string chaveCodigo(const std::string& codigo) {
    std::string k;
    for (char c : codigo)
        if (c != '.') k += c;
    return apara(k.substr(0, 8));
}

// A revenue code kind (4) rewrites: with dots, or a tenth character (a
// blank one equals "" to the engine).
bool reescreveCodigo(const std::string& t) {
    return t.find('.') != std::string::npos || (t.size() >= 10 && t[9] != ' ');
}

}  // namespace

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

std::string SEM_BRANCOS_A_DIREITA(std::string t) {
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
}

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
    if (ctx.mes == 1 || ctx.mes == 14) return;
    ctx.MOVIMENTO_CREDITO = plat::Money();
    ctx.MOVIMENTO_DEBITO = plat::Money();
}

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
    if (TGeracaoMensal::EMPRESA_SELECIONADA.empty()) return true;
    plat::Database& db = DM->Conexao.database();
    const plat::Value empresa = numeroOuTexto(TGeracaoMensal::EMPRESA_SELECIONADA);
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
    if (ctx.mes >= 13) return true;
    const int ano = STR_TO_INT(ctx.EXERCICIO.substr(0, 4));
    const plat::Date L{ano, ctx.mes, ULTIMO_DIA_MES(ctx.mes, ano)};
    const plat::Value trava = DM->Conexao.database().scalar("SELECT TRAVA FROM CADCLI");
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

namespace {

// What the journal holds for the repairs, the code check and kind (4)'s
// rewrite, learnt by the pass or by the indexes alike.
struct TResumo {
    bool reparar = false;
    std::map<std::string, plat::Value> primeiraData;  // code -> first date, null when none
    std::map<int64_t, plat::Date> inicio;
    bool semInicio = false;  // a row to rewrite without entity or date: the rewrite reads everything

    void data(const std::string& codigo, const plat::Value& d) {
        plat::Value& p = primeiraData.try_emplace(codigo).first->second;
        if (!d.isNull() && (p.isNull() || d.asDate() < p.asDate())) p = d;
    }
    void reescrita(const plat::Value& ug, const plat::Value& d) {
        if (ug.isNull() || d.isNull()) {
            semInicio = true;
            return;
        }
        const auto [it, novo] = inicio.try_emplace(ug.asInt(), d.asDate());
        if (!novo && d.asDate() < it->second) it->second = d.asDate();
    }
};

// The sources known; none without a source 1, when the source repairs do
// not run.
std::vector<plat::Value> fontesConhecidas(plat::Database& db) {
    std::vector<plat::Value> r;
    if (db.select("SELECT FONGRUPO FROM FONGRUPO WHERE CAST(FONGRUPO AS INTEGER)=1 ").empty()) return r;
    for (const auto& l : db.select("SELECT FONGRUPO FROM FONGRUPO").rows) r.push_back(l[0]);
    return r;
}

// One scan of the whole journal: only the rows with a code or a repair come
// back, and the codes are told apart here.
void resumoPorPassagem(plat::Database& db, const std::vector<plat::Value>& fontes, TResumo& r) {
    std::string repara = "(VINGRUPO='001' AND VINCODIGO='001')";
    if (!fontes.empty()) {
        std::string fora;
        for (size_t n = 0; n < fontes.size(); ++n)
            fora += n % 1000 == 0 ? (n == 0 ? "FONGRUPO NOT IN (?" : ") AND FONGRUPO NOT IN (?") : ",?";
        repara += " OR FONGRUPO IS NULL OR (" + fora + "))";
    }
    plat::Params p = fontes;
    p.insert(p.end(), fontes.begin(), fontes.end());
    const std::string sql = "SELECT CODRE, DATAE, CASE WHEN " + repara + " THEN 1 ELSE 0 END, UG FROM CONDIA_TCE ";
    plat::Cursor c = db.open(sql + "WHERE CODRE IS NOT NULL OR " + repara, p);
    while (c.next()) {
        if (!c.isNull(2) && c.value(2).asInt() != 0) r.reparar = true;
        if (c.isNull(0)) continue;
        const std::string codigo = SEM_BRANCOS_A_DIREITA(c.getString(0));
        const plat::Value data = c.value(1);
        if (reescreveCodigo(codigo)) r.reescrita(c.value(3), data);
        r.data(codigo, data);
    }
}

std::optional<std::vector<plat::Value>> primeira(plat::Statement& s, const plat::Params& p) {
    plat::ResultSet r = s.select(p);
    if (r.empty()) return std::nullopt;
    return std::move(r.rows[0]);
}

std::string nome(const plat::Value& v) { return apara(v.asString()); }

// The text columns the walk reads: their length and character set.
struct TColunasIndexadas {
    int codre = 0, fongrupo = 0;
    std::string conjunto;
};

// The journal's indexes the walk needs (active, ascending, their columns in
// order) and columns it can step through; none when one is missing.
std::optional<TColunasIndexadas> colunasIndexadas(plat::Database& db) {
    std::map<std::string, std::string> segmentos;
    for (const auto& l : db.select("SELECT I.RDB$INDEX_NAME, S.RDB$FIELD_NAME FROM RDB$INDICES I "
                                   "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
                                   "WHERE I.RDB$RELATION_NAME = 'CONDIA_TCE' AND COALESCE(I.RDB$INDEX_INACTIVE, 0) = 0 "
                                   "AND COALESCE(I.RDB$INDEX_TYPE, 0) = 0 ORDER BY 1, S.RDB$FIELD_POSITION")
                             .rows)
        segmentos[nome(l[0])] += nome(l[1]) + ",";
    auto haIndice = [&](const std::string& inicio) {
        return std::any_of(segmentos.begin(), segmentos.end(),
                           [&](const auto& s) { return s.second.rfind(inicio, 0) == 0; });
    };
    if (!haIndice("CODRE,UG,DATAE,") || !haIndice("FONGRUPO,") || !haIndice("VINGRUPO,VINCODIGO,")) return std::nullopt;
    // Text in one character set of one byte a character, in its own order
    // with blanks as the padding (OCTETS pads with zeros), so that two texts
    // are equal when they are but for trailing blanks; the entity an integer.
    const plat::ResultSet c = db.select(
        "SELECT R.RDB$RELATION_NAME, R.RDB$FIELD_NAME, F.RDB$FIELD_TYPE, F.RDB$CHARACTER_LENGTH, "
        "COALESCE(R.RDB$COLLATION_ID, F.RDB$COLLATION_ID, 0), COALESCE(F.RDB$CHARACTER_SET_ID, 0), "
        "C.RDB$BYTES_PER_CHARACTER, C.RDB$CHARACTER_SET_NAME FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON "
        "F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE LEFT JOIN RDB$CHARACTER_SETS C ON C.RDB$CHARACTER_SET_ID = "
        "F.RDB$CHARACTER_SET_ID WHERE (R.RDB$RELATION_NAME = 'CONDIA_TCE' AND R.RDB$FIELD_NAME IN ('CODRE', "
        "'UG', 'FONGRUPO')) OR (R.RDB$RELATION_NAME = 'FONGRUPO' AND R.RDB$FIELD_NAME = 'FONGRUPO')");
    if (c.rows.size() != 4) return std::nullopt;
    TColunasIndexadas r;
    for (const auto& l : c.rows) {
        const std::string coluna = nome(l[0]) + "." + nome(l[1]);
        const int64_t tipo = l[2].asInt();
        if (coluna == "CONDIA_TCE.UG") {
            if (tipo != 8) return std::nullopt;  // INTEGER
            continue;
        }
        if ((tipo != 14 && tipo != 37) || l[4].asInt() != 0 || l[6].isNull() || l[6].asInt() != 1 || l[5].asInt() == 1)
            return std::nullopt;
        const std::string conjunto = nome(l[7]);
        if (conjunto.empty() ||
            conjunto.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") != std::string::npos ||
            (!r.conjunto.empty() && r.conjunto != conjunto))
            return std::nullopt;
        r.conjunto = conjunto;
        if (coluna == "CONDIA_TCE.CODRE") r.codre = int(l[3].asInt());
        if (coluna == "CONDIA_TCE.FONGRUPO") r.fongrupo = int(l[3].asInt());
    }
    return r;
}

// Steps through the distinct values of an indexed text column of the
// journal in the index's order, each statement stopping at its first entry:
// "" first, then from one value to the least key above it. The index keeps a
// text without its trailing blanks and orders by bytes, while a comparison
// pads with blanks, so a bound is the value followed by the byte 1: every
// value the engine tells apart from it is found, unless it holds the bytes
// 0 or 1, which no one types.
struct TPassos {
    plat::Statement vazio, aPartirDe;
    TPassos(plat::Database& db, const std::string& colunas, const std::string& coluna, int tamanho,
            const std::string& conjunto, const std::string& ordem) {
        const std::string inicio = "SELECT FIRST 1 " + colunas + " FROM CONDIA_TCE WHERE " + coluna;
        vazio = db.prepare(inicio + " = ''" + ordem);
        aPartirDe = db.prepare(inicio + " >= CAST(? AS VARCHAR(" + std::to_string(tamanho + 1) + ") CHARACTER SET " +
                               conjunto + ")" + ordem);
    }
    std::optional<std::vector<plat::Value>> primeiro() {
        auto l = primeira(vazio, {});
        return l ? l : primeira(aPartirDe, {std::string(1, '\1')});
    }
    std::optional<std::vector<plat::Value>> depoisDe(const std::string& valor) {
        return primeira(aPartirDe, {valor + '\1'});
    }
};

// The same through the indexes: the application-code repair by one probe,
// the sources by the distinct ones the journal holds, the codes by walking
// (CODRE, UG, DATAE) from one code to the next and, within a code, from one
// entity to the next, each entity's first date being its first entry. NULLs
// come first in the index, so a null entity or date is a code's or an
// entity's first entry.
void resumoPorIndices(plat::Database& db, const std::vector<plat::Value>& fontes, const TColunasIndexadas& t,
                      TResumo& r) {
    r.reparar = !db.select("SELECT FIRST 1 1 FROM CONDIA_TCE WHERE VINGRUPO='001' AND VINCODIGO='001'").empty();
    if (!r.reparar && !fontes.empty()) {
        r.reparar = !db.select("SELECT FIRST 1 1 FROM CONDIA_TCE WHERE FONGRUPO IS NULL").empty();
        std::set<std::string> conhecidas;
        for (const plat::Value& f : fontes) conhecidas.insert(SEM_BRANCOS_A_DIREITA(f.asString()));
        TPassos passos(db, "FONGRUPO", "FONGRUPO", t.fongrupo, t.conjunto, " ORDER BY FONGRUPO");
        for (auto l = passos.primeiro(); l && !r.reparar;) {
            const std::string fonte = SEM_BRANCOS_A_DIREITA((*l)[0].asString());
            r.reparar = !conhecidas.count(fonte);
            l = passos.depoisDe(fonte);
        }
    }

    const std::string ordem = " ORDER BY CODRE, UG, DATAE";
    TPassos codigos(db, "CODRE, UG, DATAE", "CODRE", t.codre, t.conjunto, ordem);
    plat::Statement entidade =
        db.prepare("SELECT FIRST 1 UG, DATAE FROM CONDIA_TCE WHERE CODRE = ? AND UG >= ?" + ordem);
    plat::Statement data =
        db.prepare("SELECT FIRST 1 DATAE FROM CONDIA_TCE WHERE CODRE = ? AND UG = ? AND DATAE IS NOT NULL" + ordem);
    plat::Statement dataSemEntidade =
        db.prepare("SELECT FIRST 1 DATAE FROM CONDIA_TCE WHERE CODRE = ? AND UG IS NULL AND DATAE IS NOT NULL" + ordem);
    for (auto linha = codigos.primeiro(); linha;) {
        const std::string codigo = SEM_BRANCOS_A_DIREITA((*linha)[0].asString());
        const bool reescreve = reescreveCodigo(codigo);
        plat::Value ug = (*linha)[1], d = (*linha)[2];
        for (;;) {
            if (d.isNull()) {
                if (reescreve) r.semInicio = true;
                const auto l = ug.isNull() ? primeira(dataSemEntidade, {codigo}) : primeira(data, {codigo, ug});
                if (l) d = (*l)[0];
            }
            if (reescreve) r.reescrita(ug, d);
            r.data(codigo, d);
            int64_t proxima = std::numeric_limits<int32_t>::min();
            if (!ug.isNull()) {
                if (ug.asInt() >= std::numeric_limits<int32_t>::max()) break;
                proxima = ug.asInt() + 1;
            }
            const auto l = primeira(entidade, {codigo, proxima});
            if (!l) break;
            ug = (*l)[0];
            d = (*l)[1];
        }
        linha = codigos.depoisDe(codigo);
    }
}

}  // namespace

bool DIARIO_INDEXADO(plat::Database& db) { return colunasIndexadas(db).has_value(); }

bool RESUME_DIARIO(TContextoContasCorrentes& ctx, FormaResumo forma) {
    plat::Database& db = DM->Conexao.database();
    const std::vector<plat::Value> fontes = fontesConhecidas(db);
    const std::optional<TColunasIndexadas> indices =
        forma == FormaResumo::Passagem ? std::nullopt : colunasIndexadas(db);
    if (forma == FormaResumo::Indices && !indices) throw std::logic_error("journal indexes missing");
    TResumo r;
    if (indices) resumoPorIndices(db, fontes, *indices, r);
    else resumoPorPassagem(db, fontes, r);
    ctx.CODIGOS_DIARIO.emplace();
    for (const auto& [codigo, data] : r.primeiraData)
        ctx.CODIGOS_DIARIO->push_back(TContextoContasCorrentes::TCodigoDiario{plat::Value(codigo), data});
    ctx.INICIO_REESCRITA.reset();
    if (!r.semInicio) ctx.INICIO_REESCRITA = std::move(r.inicio);
    return r.reparar;
}

plat::ResultSet CODIGOS_RECEITA_A_REESCREVER(TContextoContasCorrentes& ctx) {
    if (!ctx.CODIGOS_DIARIO)
        return DM->Conexao.database().select(
            "SELECT DISTINCT CONDIA_TCE.CODRE FROM CONDIA_TCE WHERE CONDIA_TCE.DATAE <= ? AND "
            "(CONDIA_TCE.CODRE LIKE '%.%' OR SUBSTRING(CONDIA_TCE.CODRE FROM 10 FOR 1) <> '')",
            {ctx.DATA_FINAL});
    plat::ResultSet r;
    for (const auto& c : *ctx.CODIGOS_DIARIO) {
        if (reescreveCodigo(c.codigo.asString()) && !c.primeiraData.isNull() &&
            !(ctx.DATA_FINAL < c.primeiraData.asDate()))
            r.rows.push_back({c.codigo});
    }
    ctx.CODIGOS_DIARIO.reset();
    return r;
}

void CORRIGE_CODRE_DIARIO(TContextoContasCorrentes& ctx) {
    plat::Database& db = DM->Conexao.database();
    plat::ResultSet r;
    if (ctx.CODIGOS_DIARIO) {
        for (const auto& c : *ctx.CODIGOS_DIARIO)
            if (c.codigo.asString().rfind('9', 0) != 0) r.rows.push_back({c.codigo});
    } else {
        r = db.select("SELECT DISTINCT A.CODRE FROM CONDIA_TCE A WHERE A.CODRE NOT LIKE '9%' AND A.CODRE IS NOT NULL");
    }
    bool vazio = false;
    for (const auto& linha : r.rows) {
        const std::string codigo = linha[0].asString();
        if (codigo.empty()) {
            vazio = true;
            continue;
        }
        // The code is never changed by the check, so nothing is rewritten.
        DEVOLVE_CODRE(ctx, codigo);
    }
    if (!vazio) return;
    const plat::ResultSet contas =
        db.select("SELECT DISTINCT A.BALCO FROM CONDIA_TCE A WHERE A.CODRE = '' ORDER BY A.BALCO");
    for (const auto& linha : contas.rows)
        ctx.janela->usuario().message(
            CAPTION_ATENCAO,
            "O Código de receita na abertura não foi informado para a conta " + apara(linha[0].asString()) +
                "! Entre no Diário-Rezere lançamento inicial manutenção e altere essa conta informando o código de "
                "receita!",
            plat::Icon::Warning, plat::Buttons::Ok);
}

bool MONTA_PERIODO(TContextoContasCorrentes& ctx, TGeracaoMensal& g, plat::Database& db) {
    const int ano = STR_TO_INT(ctx.EXERCICIO.substr(0, 4));
    const int m = ctx.mes;
    char mm[4];
    std::snprintf(mm, sizeof mm, "%02d", m);
    ctx.MM = mm;
    const bool temEntidade = !TGeracaoMensal::EMPRESA_SELECIONADA.empty();
    const plat::Value empresa = numeroOuTexto(TGeracaoMensal::EMPRESA_SELECIONADA);
    const plat::Value codigo = numeroOuTexto(g.CODREZERE);

    if (m <= 12) {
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
        if (g.GERA_CODIGO_REZERE)
            entidade = {" AND EXISTS (SELECT Z.EMPRESA FROM TABEMPRESA Z WHERE Z.EMPRESA = CONDIA_TCE.UG AND "
                        "Z.CODREZERE = ?) ",
                        {codigo}};
        else
            entidade = {" AND CONDIA_TCE.UG=?", {empresa}};
    }
    auto junta = [](TFiltroSql& f, const TFiltroSql& mais) {
        f.sql += mais.sql;
        f.params.insert(f.params.end(), mais.params.begin(), mais.params.end());
    };

    ctx.FILTRO_VERIFIC = {m == 13   ? " AND CONDIA_TCE.IE IN ('32','33') "
                          : m == 14 ? " AND CONDIA_TCE.IE IN ('34') "
                                    : " AND CONDIA_TCE.IE NOT IN ('32','33','34') ",
                          {}};
    ctx.FILTRO_DETALHAMENTO = {};
    if (temEntidade) {
        junta(ctx.FILTRO_VERIFIC, entidade);
        junta(ctx.FILTRO_DETALHAMENTO, entidade);
        ctx.FILTRO_DETALHAMENTO.sql += " AND CONDIA_TCE.IE <= 33 ";
    }
    ctx.FILTRO_CONTA = {};
    if (m <= 12) {
        ctx.FILTRO_IE_MOVIMENTO = {" AND CONDIA_TCE.IE<32 ", {}};
    } else {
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
    if (temEntidade) {
        junta(ctx.FILTRO_IE_ANTERIOR, entidade);
        junta(ctx.FILTRO_IE_MOVIMENTO, entidade);
    }
    g.FILTRO_VERIFIC = ctx.FILTRO_VERIFIC.sql;
    g.FILTRO_CONTA = ctx.FILTRO_CONTA.sql;
    g.FILTRO_DETALHAMENTO = ctx.FILTRO_DETALHAMENTO.sql;
    return true;
}

}  // namespace contas_correntes

// ---- the window's routines of the conta-corrente driver ----------------------------

bool TGeracaoMensal::CANCELA() { return progresso().cancelRequested(); }

void TGeracaoMensal::VER_ERRO(const std::string& E) {
    const size_t P = E.find("Field");
    if (P == std::string::npos) {
        Memo1.Add("ERRO: " + E);
        usuario().message(CAPTION_ATENCAO, E, plat::Icon::Warning, plat::Buttons::Ok);
        return;
    }
    const std::string tabela = E.substr(0, P >= 2 ? P - 2 : 0);
    const size_t inicio = std::min(E.size(), P + 7);  // behind "Field '"
    const size_t fim = E.find('\'', inicio);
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
    Memo1.Add("ERRO: " + E);
}
