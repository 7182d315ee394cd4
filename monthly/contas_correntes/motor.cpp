// The one engine of the detail kinds: the row check, the zero-total detail
// check, the rewrite of the entity's rows of the month in one unit of work
// (delete, new rows, all-zero rows removed), the comparison with the balances
// sent before and the items of the document. A kind is a description; the
// engine reads the journal in two grouped statements and never per row.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "app/configuracao.h"
#include "app/dm.h"
#include "app/rotinas.h"
#include "monthly/contas_correntes/UContasCorrentesGeracao.h"

namespace contas_correntes {

namespace {

std::string apara(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return s.substr(i);
}

std::string texto(const plat::Value& v) {
    if (v.isNull()) return "";
    if (v.isDate()) return v.asDate().toIso();
    if (v.isMoney()) return v.asMoney().toString(2);
    return v.asString();
}

plat::Money valorMoney(const plat::Value& v) { return v.isNull() ? plat::Money() : v.asMoney(); }

// A cancel confirmed inside the unit of work: it is rolled back.
struct Cancelado {};

// The last journal value being turned into a number, for the message of a
// value that is none.
struct Conversao {
    std::string coluna;
    std::string valor;
};
Conversao conversaoAtual;

bool ativo(const TContextoContasCorrentes& ctx, Condicao c) {
    const TGeracaoMensal& g = *ctx.janela;
    switch (c) {
        case Condicao::Sempre: return true;
        case Condicao::UsaVinculo: return ctx.USA_VINCULO;
        case Condicao::NaoUsaVinculo: return !ctx.USA_VINCULO;
        case Condicao::UsaVinculoCrodes: return ctx.USA_VINCULO_CRODES;
        case Condicao::NaoUsaVinculoCrodes: return !ctx.USA_VINCULO_CRODES;
        case Condicao::UsaVinculoPrevRecOrc: return ctx.USA_VINCULO_PREVRECORC;
        case Condicao::NaoUsaVinculoPrevRecOrc: return !ctx.USA_VINCULO_PREVRECORC;
        case Condicao::ConversaoDiario: return g.CONVERSAO_DIARIO;
        case Condicao::NaoConversaoDiario: return !g.CONVERSAO_DIARIO;
    }
    return true;
}

void junta(std::string& sql, plat::Params& p, const TFiltroSql& f) {
    sql += f.sql;
    p.insert(p.end(), f.params.begin(), f.params.end());
}

// The same filter with its entry-type range kept off the IE index: the range
// holds nearly every row, and the engine would read the whole index to
// intersect it with the entity's and accounts' one.
TFiltroSql semIndiceIe(TFiltroSql f) {
    static const std::pair<const char*, const char*> amplos[] = {
        {" AND CONDIA_TCE.IE<32 ", " AND CONDIA_TCE.IE+0<32 "},
        {" AND CONDIA_TCE.IE<=33 ", " AND CONDIA_TCE.IE+0<=33 "},
        {" AND CONDIA_TCE.IE <= 33 ", " AND CONDIA_TCE.IE+0 <= 33 "},
        {" AND (CONDIA_TCE.IE<=34) ", " AND (CONDIA_TCE.IE+0<=34) "}};
    for (const auto& [de, para] : amplos)
        if (const size_t at = f.sql.find(de); at != std::string::npos)
            f.sql.replace(at, std::char_traits<char>::length(de), para);
    return f;
}

// "CONDIA_TCE.BALCO IN (?, ...)" over bound accounts; Firebird takes at most
// 1500 items in one list.
std::string listaContas(const std::vector<std::string>& contas, plat::Params& p) {
    if (contas.empty()) return " AND 1=0 ";
    std::string s = " AND (";
    for (size_t n = 0; n < contas.size(); ++n) {
        if (n % 1000 == 0) s += n == 0 ? "CONDIA_TCE.BALCO IN (?" : ") OR CONDIA_TCE.BALCO IN (?";
        else s += ",?";
        p.emplace_back(contas[n]);
    }
    return s + ")) ";
}

// A template's "{NAME}" by the first of `fontes` that has it; an unknown
// name stays as it is.
using Valores = std::map<std::string, plat::Value>;
std::string preenche(const std::string& modelo, std::initializer_list<const Valores*> fontes) {
    std::string r;
    for (size_t k = 0; k < modelo.size();) {
        if (modelo[k] == '{') {
            const size_t f = modelo.find('}', k);
            if (f != std::string::npos) {
                const std::string nome = modelo.substr(k + 1, f - k - 1);
                bool achou = false;
                for (const Valores* v : fontes) {
                    const auto it = v->find(nome);
                    if (it == v->end()) continue;
                    r += texto(it->second);
                    achou = true;
                    break;
                }
                if (achou) {
                    k = f + 1;
                    continue;
                }
            }
        }
        r += modelo[k++];
    }
    return r;
}

Valores linha(const plat::ResultSet& rs, size_t i) {
    Valores v;
    for (size_t c = 0; c < rs.columns.size(); ++c) v[rs.columns[c].name] = rs.rows[i][c];
    return v;
}

std::string expressao(const TGeracaoMensal& g, const std::string& e) {
    const size_t at = e.find("{UG}");
    if (at == std::string::npos) return e;
    return e.substr(0, at) + g.CAMPO_ENTIDADE_REZERE + e.substr(at + 4);
}

int inteiro(const std::string& coluna, const std::string& valor) {
    conversaoAtual = {coluna, valor};
    return STR_TO_INT(apara(valor));
}

}  // namespace

void CONVERTENDO(const std::string& coluna, const std::string& valor) { conversaoAtual = {coluna, valor}; }

namespace {
MedidorPasso medidor = nullptr;

// The time of one statement of a kind, told to the benchmark's measurer.
struct Passo {
    int tipo;
    const char* nome;
    std::chrono::steady_clock::time_point t0 = std::chrono::steady_clock::now();
    ~Passo() {
        if (medidor)
            medidor(tipo, nome, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
};
}  // namespace

void DEFINE_MEDIDOR(MedidorPasso m) { medidor = m; }

namespace {
void geraTipo(TContextoContasCorrentes& ctx, const TTipoContaCorrente& tipo);
}

void GERA_TIPO(TContextoContasCorrentes& ctx, const TTipoContaCorrente& tipo) {
    try {
        geraTipo(ctx, tipo);
    } catch (const plat::DbError& e) {
        // A column missing from a table is told as the data access layer of
        // the program tells it, so that the driver names the structure error.
        const std::string t = e.what();
        const size_t at = t.find("Column unknown\n");
        if (at == std::string::npos) throw;
        std::string nome = t.substr(at + 15);
        nome = nome.substr(0, nome.find('\n'));
        std::string tabela = tipo.tabela;
        if (const size_t ponto = nome.find('.'); ponto != std::string::npos) {
            tabela = nome.substr(0, ponto);
            nome = nome.substr(ponto + 1);
        }
        throw std::runtime_error(tabela + ": Field '" + nome + "' not found");
    }
}

namespace {

void geraTipo(TContextoContasCorrentes& ctx, const TTipoContaCorrente& tipo) {
    TGeracaoMensal& g = *ctx.janela;
    plat::Database& db = DM->Conexao.database();
    TMemoErros& memo = g.Memo1;
    const std::string n = std::to_string(tipo.numero);
    const std::string regua(97, '='), tracos(97, '-');
    ctx.CHAVE_ANTERIOR.reset();
    conversaoAtual = {};

    std::vector<TColunaGrupo> grupo;
    for (const TColunaGrupo& c : tipo.grupo)
        if (ativo(ctx, c.condicao)) grupo.push_back(c);
    std::vector<const TRegraColuna*> regras;
    for (const TRegraColuna& r : tipo.regras)
        if (ativo(ctx, r.condicao)) regras.push_back(&r);
    std::string juncoes;
    for (const std::string& j : tipo.juncoes) juncoes += j;

    if (tipo.cancelamento == PontoCancelamento::AntesS1 && !g.CONTINUA()) return;
    if (tipo.antesS1) {
        Passo m{tipo.numero, "before S1"};
        tipo.antesS1(ctx, tipo);
    }

    // The kind's accounts, bound into every journal statement.
    std::vector<std::string> contas;
    for (const auto& l : db.select("SELECT BALCO FROM CONPLA_TCE WHERE ESPECIFIC LIKE ?", {"%(" + n + ")%"}).rows)
        contas.push_back(l[0].asString());

    // A kind without accounts finds nothing in the journal: its statements are
    // only prepared, so that a missing column is still told.
    auto le = [&](const std::string& sql, const plat::Params& p) -> plat::ResultSet {
        if (contas.empty()) {
            db.prepare(sql);
            return {};
        }
        return db.select(sql, p);
    };

    const bool valida = TGeracaoMensal::VALIDA_LANCAMENTOS;
    const bool variante = tipo.condicaoVariante != Condicao::Sempre && ativo(ctx, tipo.condicaoVariante);

    // ---- S1: journal rows with empty detail columns ----
    if (valida) {
        const char* ies[7] = {"1", "2", "4", "10", "32", "33", "34"};
        std::string sql = "SELECT CONDIA_TCE.SEQUENCIA, CONDIA_TCE.EVENTO, CONDIA_TCE.GRUPO, CASE";
        for (int k = 0; k < 7; ++k)
            sql += std::string(" WHEN CONDIA_TCE.IE = ") + ies[k] + " THEN '" + tipo.rotulosIe[k] + "'";
        sql += " END AS IE, CONDIA_TCE.DISCRI, CONDIA_TCE.UG";
        plat::Params p;
        std::vector<TColunaS1> s1;
        for (const TColunaS1& c : tipo.s1)
            if (ativo(ctx, c.condicao)) s1.push_back(c);
        for (const TColunaS1& c : s1) sql += ", " + c.expressao + " AS " + c.nome;
        sql += ", CONDIA_TCE.BALCO FROM CONDIA_TCE " + (tipo.s1SemJuncoes ? std::string() : juncoes) + "WHERE 1=1 ";
        sql += listaContas(contas, p);
        junta(sql, p, ctx.FILTRO_CONTA);
        sql += " ";
        junta(sql, p, ctx.FILTRO_VERIFIC);
        sql += " ";
        // The closing months take their entries up to the closing date.
        if (ctx.mes <= 12) {
            sql += "AND CONDIA_TCE.DATAE >= ? ";
            p.emplace_back(ctx.DATA_INICIAL);
        }
        sql += "AND CONDIA_TCE.DATAE <= ? AND ((CONDIA_TCE.BALCO IS NULL) OR (CONDIA_TCE.UG IS NULL)";
        p.emplace_back(ctx.DATA_FINAL);
        for (const TColunaS1& c : s1)
            if (!c.soLinha) sql += " OR (" + c.expressao + " IS NULL)";
        sql += ") ORDER BY 1, CONDIA_TCE.BALCO";
        const plat::ResultSet rs = [&] {
            Passo m{tipo.numero, "S1 empty details"};
            return le(sql, p);
        }();
        ctx.ERRO_ENCONTRADO = !rs.empty();
        if (!rs.empty()) {
            memo.Add(regua);
            memo.Add(tipo.tag);
            for (size_t i = 0; i < rs.rows.size(); ++i) {
                const Valores v = linha(rs, i);
                memo.Add("");
                memo.Add("");
                memo.Add("TIPO DE LANÇAMENTO: " + apara(texto(v.at("IE"))) + " -- EVENTO: " +
                         texto(v.at("EVENTO")) + " -- GRUPO: " + texto(v.at("GRUPO")) +
                         " -- CONTROLE: " + texto(v.at("SEQUENCIA")));
                memo.Add("HISTÓRICO: " + texto(v.at("DISCRI")));
                memo.Add(tracos);
                for (const TColunaS1& c : s1)
                    if (apara(texto(v.at(c.nome))).empty()) memo.Add(c.linha);
                if (apara(texto(v.at("BALCO"))).empty())
                    memo.Add("**Campo Código do Plano de Contas (BALCO) não pode ser vazio");
                if (apara(texto(v.at("UG"))).empty()) memo.Add("**Campo Unidade Gestora (UG) não pode ser vazio");
            }
            memo.Add(regua);
        }
    }

    // The grouped statements' columns.
    std::string colunas;
    for (const TColunaGrupo& c : grupo) colunas += expressao(g, c.expressao) + " AS " + c.nome + ", ";
    std::string agrupa = "GROUP BY ";
    for (size_t k = 1; k <= grupo.size(); ++k) agrupa += (k > 1 ? "," : "") + std::to_string(k);
    agrupa += " ";
    std::string ordena = "ORDER BY ";
    {
        std::vector<bool> usado(grupo.size() + 1, false);
        bool primeiro = true;
        auto poe = [&](int k) {
            if (k < 1 || k > int(grupo.size()) || usado[size_t(k)]) return;
            usado[size_t(k)] = true;
            ordena += (primeiro ? "" : ",") + std::to_string(k);
            primeiro = false;
        };
        if (!tipo.semOrderBy)
            for (int k : tipo.orderBy) poe(k);
        for (int k = 1; k <= int(grupo.size()); ++k) poe(k);
        ordena += " ";
    }
    const std::string diferenca = "CAST(SUM(CONDIA_TCE.DEBIT) AS NUMERIC(14,2)) - CAST(SUM(CONDIA_TCE.CREDI) AS NUMERIC(14,2))";

    // ---- S2: detail groups still holding a balance in accounts that are zero ----
    if (g.VERIFICA_DETALHAMENTO && !tipo.semS2) {
        plat::Params p;
        std::string sql = "SELECT CONDIA_TCE.BALCO, " + diferenca + " AS SALDO FROM CONDIA_TCE WHERE 1=1 ";
        sql += listaContas(contas, p);
        junta(sql, p, semIndiceIe(ctx.FILTRO_DETALHAMENTO));
        sql += " GROUP BY 1 HAVING " + diferenca + " = 0 ";
        std::vector<std::string> zeradas;
        {
            Passo m{tipo.numero, "S2 zero accounts"};
            for (const auto& l : le(sql, p).rows) zeradas.push_back(l[0].asString());
        }
        if (!zeradas.empty()) {
            plat::Params q;
            std::string s = "SELECT " + colunas + diferenca + " AS SALDO FROM CONDIA_TCE " + juncoes + "WHERE 1=1 ";
            s += listaContas(contas, q);
            junta(s, q, semIndiceIe(ctx.FILTRO_DETALHAMENTO));
            s += listaContas(zeradas, q);
            s += agrupa + "HAVING " + diferenca + " <> 0 " + ordena;
            const plat::ResultSet rs = [&] {
                Passo m{tipo.numero, "S2 groups"};
                return db.select(s, q);
            }();
            if (!rs.empty()) {
                ctx.ERRO_ENCONTRADO = true;
                memo.Add("");
                memo.Add(regua);
                memo.Add(tipo.tagS2.empty() ? tipo.tag + " " : tipo.tagS2);
                memo.Add("OBS: OS DETALHAMENTOS ABAIXO DEVEM SER ZERADOS ");
                memo.Add("");
                for (size_t i = 0; i < rs.rows.size(); ++i) {
                    const Valores v = linha(rs, i);
                    memo.Add(preenche(variante ? tipo.linhaS2Variante : tipo.linhaS2, {&v}));
                }
                memo.Add("");
                const std::string CR = "\r";
                memo.Add(ctx.mes > 12
                             ? "SOLUÇÃO: ENTRE NO MÓDULO DIÁRIO REZERE, CLIQUE NO MENU \"LANÇAMENTO FINAL\", " + CR +
                                   "EM SEGUIDA NA OPÇÃO \"AJUSTE DE DETALHAMENTO NO 13º <TODOS>\" " + CR +
                                   "E EFETUE OS ACERTOS"
                             : "SOLUÇÃO: ENTRE NO MÓDULO DIÁRIO REZERE, CLIQUE NO MENU \"LANÇAMENTO ROTINA\", " + CR +
                                   "EM SEGUIDA NA OPÇÃO \"AJUSTE DE DETALHAMENTO <TODOS>\" " + CR +
                                   "E EFETUE OS ACERTOS");
                memo.Add(regua);
                memo.Add("");
            }
        }
    }

    if (tipo.cancelamento == PontoCancelamento::EntreS2eS3 && !g.CONTINUA()) return;
    if (tipo.limpaErroAposS2) ctx.ERRO_ENCONTRADO = false;

    const plat::Value empresa = [] {
        const std::string e = apara(TGeracaoMensal::EMPRESA_SELECIONADA);
        if (!e.empty() && e.find_first_not_of("0123456789") == std::string::npos && e.size() < 19)
            return plat::Value(int64_t(std::stoll(e)));
        return plat::Value(e);
    }();
    const std::string zeros =
        " AND SALDOINICIAL = 0 AND MOVIMENTOCREDITO = 0 AND MOVIMENTODEBITO = 0 AND SALDOFINAL = 0";
    const std::string doMes = " WHERE ENTIDADE_ZORV = ? AND EXERC = ? AND MES = ?";
    const plat::Params chaveMes{empresa, ctx.EXERCICIO, ctx.MM};

    // ---- S3 to S6b: one unit of work ----
    bool falhou = false;
    const bool reescreve = g.gravatabela && valida;
    try {
        const int recusadas = DM->GRAVA_EM_TRANSACAO([&]() -> int {
            if (!reescreve) {
                db.execute("DELETE FROM " + tipo.tabela + doMes + zeros, chaveMes);
                return 0;
            }
            {
                Passo m{tipo.numero, "S3 delete"};
                db.execute("DELETE FROM " + tipo.tabela + doMes, chaveMes);
            }
            if (tipo.cancelamento == PontoCancelamento::DentroS3AntesAbertura && !g.CONTINUA()) throw Cancelado{};

            // Opening balances by group.
            struct Saldo {
                plat::Money credito, debito;
            };
            std::unordered_map<std::string, Saldo> abertura;
            {
                plat::Params p;
                std::string sql = "SELECT " + colunas +
                                  "SUM(CONDIA_TCE.CREDI) CREDI, SUM(CONDIA_TCE.DEBIT) DEBIT FROM CONDIA_TCE " +
                                  juncoes + "WHERE 1=1 ";
                sql += listaContas(contas, p);
                sql += " AND CONDIA_TCE.DATAE<? ";
                p.emplace_back(ctx.DATA_INICIAL);
                junta(sql, p, semIndiceIe(ctx.FILTRO_IE_ANTERIOR));
                sql += " " + agrupa;
                Passo m{tipo.numero, "S3 openings"};
                const plat::ResultSet rs = le(sql, p);
                std::vector<int> idx;
                for (const std::string& c : tipo.chaveAbertura)
                    if (rs.indexOf(c) >= 0) idx.push_back(rs.indexOf(c));  // a flag's columns may be absent
                const int ic = rs.indexOf("CREDI"), id = rs.indexOf("DEBIT");
                for (const auto& l : rs.rows) {
                    std::vector<plat::Value> k;
                    for (int c : idx) k.push_back(l[size_t(c)]);
                    abertura[CHAVE(k)] = {valorMoney(l[size_t(ic)]), valorMoney(l[size_t(id)])};
                }
            }
            if (tipo.cancelamento == PontoCancelamento::DentroS3 && !g.CONTINUA()) throw Cancelado{};

            // The month's groups.
            plat::Params p;
            std::string sql = "SELECT " + colunas +
                              "SUM(CONDIA_TCE.CREDI) CREDI, SUM(CONDIA_TCE.DEBIT) DEBIT FROM CONDIA_TCE " + juncoes +
                              "WHERE 1=1 ";
            sql += listaContas(contas, p);
            junta(sql, p, ctx.FILTRO_PERIODO);
            junta(sql, p, semIndiceIe(ctx.FILTRO_IE_MOVIMENTO));
            junta(sql, p, ctx.FILTRO_CONTA);
            sql += " " + agrupa + ordena;
            const plat::ResultSet rs = [&] {
                Passo m{tipo.numero, "S3 month groups"};
                return le(sql, p);
            }();
            const int total = int(rs.rows.size());
            g.Progresso(total, 0);
            g.Insere(tipo.rotulo);
            g.ESTADO_LINHA(g.i, ESTADO_PREENCHENDO);

            // S5: the newest earlier month of each key of this entity.
            struct Anterior {
                int ref;  // yyyymmdd of the month, 13 and 14 as 31 December
                int mes;
                plat::Money saldoFinal;
            };
            std::unordered_map<std::string, Anterior> anteriores;
            if (g.verificasaldo) {
                Passo m{tipo.numero, "S5 earlier months"};
                const int ano = STR_TO_INT(ctx.EXERCICIO.substr(0, 4));
                const int REF = ctx.mes == 13 ? ano * 10000 + 1231
                                : ctx.mes == 14 ? (ano + 1) * 10000 + 101
                                                : ano * 10000 + ctx.mes * 100 + 1;
                std::string s = "SELECT EXERC, MES, CONTACONTABIL";
                for (const std::string& c : tipo.chaveS5) s += ", " + c;
                s += ", SALDOFINAL FROM " + tipo.tabela + " WHERE ENTIDADE_ZORV = ?";
                // Without groups in the month nothing is compared.
                if (rs.rows.empty()) s += " AND 1=0";
                plat::Cursor cur = db.open(s, {empresa});
                const size_t nk = tipo.chaveS5.size();
                while (cur.next()) {
                    const std::string exerc = apara(texto(cur.value(0)));
                    const std::string mesTexto = apara(texto(cur.value(1)));
                    if (exerc == apara(ctx.EXERCICIO) && mesTexto == ctx.MM) continue;
                    int e = 0, m = 0;
                    try {
                        e = STR_TO_INT(exerc);
                        m = STR_TO_INT(mesTexto);
                    } catch (const std::invalid_argument&) {
                        continue;
                    }
                    const int ref = m >= 13 ? e * 10000 + 1231 : e * 10000 + m * 100 + 1;
                    if (ref >= REF) continue;
                    std::vector<plat::Value> k{cur.value(2)};
                    for (size_t c = 0; c < nk; ++c) k.push_back(cur.value(3 + c));
                    const plat::Money sf = cur.isNull(3 + nk) ? plat::Money() : cur.getMoney(3 + nk);
                    auto [it, novo] = anteriores.try_emplace(CHAVE(k), Anterior{ref, m, sf});
                    if (!novo && (ref > it->second.ref || (ref == it->second.ref && m > it->second.mes)))
                        it->second = {ref, m, sf};
                }
            }

            // Entities' REZERE codes, read once.
            std::unordered_map<int64_t, int64_t> codigos;
            for (const auto& l : db.select("SELECT EMPRESA, CODREZERE FROM TABEMPRESA").rows)
                codigos[l[0].asInt()] = l[1].isNull() ? 0 : l[1].asInt();

            // The insert of a row, prepared once.
            std::string ins = "INSERT INTO " + tipo.tabela + " (CODIGO, ENTIDADE_ZORV, ENTIDADE_REZERE, MES, EXERC";
            std::string vals = "0, ?, ?, ?, ?";
            for (const TRegraColuna* r : regras) {
                ins += ", " + r->coluna;
                vals += ", ?";
            }
            ins += ", CONTACONTABIL, SALDOINICIAL, NATINICIAL, MOVIMENTOCREDITO, MOVIMENTODEBITO, SALDOFINAL, "
                   "NATFINAL) VALUES (" + vals + ", ?, ?, ?, ?, ?, ?, ?)";
            plat::Statement insere = db.prepare(ins);

            Passo linhas{tipo.numero, "S3-S5 rows and inserts"};
            int recusadas = 0;
            const int iug = rs.indexOf("UG"), ibalco = rs.indexOf("BALCO");
            const int icredi = rs.indexOf("CREDI"), idebit = rs.indexOf("DEBIT");
            std::vector<int> idxChave;
            for (const std::string& c : tipo.chaveAbertura)
                if (rs.indexOf(c) >= 0) idxChave.push_back(rs.indexOf(c));
            for (size_t i = 0; i < rs.rows.size(); ++i) {
                ctx.SALDO_INICIAL = ctx.MOVIMENTO_CREDITO = ctx.MOVIMENTO_DEBITO = plat::Money();
                if (tipo.laco == LacoCancelamento::LeSinal ? g.CANCELA() : !g.CONTINUA()) throw Cancelado{};
                if (tipo.pulaGrupo && tipo.pulaGrupo(ctx, tipo, rs, i)) continue;
                const auto& l = rs.rows[i];
                const Valores grupoV = linha(rs, i);
                const plat::Value ug = l[size_t(iug)];
                Valores row;
                // New rows belong to the entity the delete and the read-back filter on.
                if (!apara(TGeracaoMensal::EMPRESA_SELECIONADA).empty())
                    row["ENTIDADE_ZORV"] = empresa;
                else if (g.GERA_CODIGO_REZERE)
                    row["ENTIDADE_ZORV"] = plat::Value(int64_t(g.RETORNA_ENTIDADE_ZORV(texto(ug))));
                else
                    row["ENTIDADE_ZORV"] = ug;
                if (g.GERA_CODIGO_REZERE) {
                    row["ENTIDADE_REZERE"] = ug;
                } else {
                    const auto it = ug.isNull() ? codigos.end() : codigos.find(ug.asInt());
                    row["ENTIDADE_REZERE"] = plat::Value(int64_t(it == codigos.end() ? 0 : it->second));
                }
                for (const TRegraColuna* r : regras) {
                    const plat::Value v0 = r->origens.empty() ? plat::Value() : grupoV.at(r->origens[0]);
                    const std::string t0 = texto(v0);
                    plat::Value out;
                    bool falta = false;
                    switch (r->conversor) {
                        case Conversor::Texto:
                            out = v0.isNull() ? plat::Value() : plat::Value(t0);
                            break;
                        case Conversor::TextoNaoVazio:
                            if (apara(t0).empty()) falta = true;
                            else out = plat::Value(t0);
                            break;
                        case Conversor::Inteiro:
                            if ((r->semAparar ? t0 : apara(t0)).empty()) falta = true;
                            else out = plat::Value(int64_t(inteiro(r->origens[0], t0)));
                            break;
                        case Conversor::Inteiro00:
                            if ((r->semAparar ? t0 : apara(t0)).empty()) falta = true;
                            else {
                                char b[24];
                                std::snprintf(b, sizeof b, "%02d", inteiro(r->origens[0], t0));
                                out = plat::Value(std::string(b));
                            }
                            break;
                        case Conversor::ZerosEsquerda:
                            if (apara(t0).empty()) falta = true;
                            else out = plat::Value(ZEROS_ESQUERDA(r->largura, t0));
                            break;
                        case Conversor::Data:
                            if (v0.isNull() || apara(t0).empty()) falta = true;
                            else out = plat::Value(v0.isDate() ? v0.asDate().toIso() : t0);
                            break;
                        case Conversor::CodigoReceita:
                        case Conversor::ClasseDespesa: {
                            ctx.CODIGO_CLASSIFICACAO = t0;
                            if (r->semPontos) std::erase(ctx.CODIGO_CLASSIFICACAO, '.');
                            if (!r->mensagemVazio.empty() && apara(ctx.CODIGO_CLASSIFICACAO).empty()) {
                                memo.Add((r->prefixo.empty() ? tipo.prefixoCampo : r->prefixo) + r->mensagemVazio);
                                ctx.ERRO_ENCONTRADO = true;
                                break;
                            }
                            const bool ok = r->conversor == Conversor::CodigoReceita
                                                ? DEVOLVE_CODRE(ctx, ctx.CODIGO_CLASSIFICACAO)
                                                : DEVOLVE_CATEC(ctx, ctx.CODIGO_CLASSIFICACAO, !r->aceitaTipoS);
                            if (ok || r->guardaRecusado) out = plat::Value(ctx.CODIGO_CLASSIFICACAO);
                            falta = !ok;
                            break;
                        }
                        case Conversor::AplicacaoVerificada:
                        case Conversor::AplicacaoSimples: {
                            const std::string grupoAp = t0;
                            const std::string desdobro = texto(grupoV.at(r->origens[1]));
                            if (apara(grupoAp).empty() && apara(desdobro).empty()) {
                                falta = true;
                                break;
                            }
                            if (std::find(r->isentas.begin(), r->isentas.end(), apara(grupoAp) + apara(desdobro)) !=
                                r->isentas.end())
                                break;
                            if (r->conversor == Conversor::AplicacaoVerificada) {
                                conversaoAtual = {r->origens[0], grupoAp};
                                if (!g.VERIFICA_CODIGO_APLICACAO(grupoAp, tipo.prefixoCampo))
                                    ctx.ERRO_ENCONTRADO = true;
                                if (!g.VERIFICA_DESDOBRO_CODIGO_APLICACAO(grupoAp, desdobro, tipo.prefixoCampo))
                                    ctx.ERRO_ENCONTRADO = true;
                            }
                            out = plat::Value(grupoAp == "001" ? TGeracaoMensal::CODIGO_APLICACAO_GRUPO_001
                                                               : grupoAp + apara(desdobro));
                            break;
                        }
                        case Conversor::ClassificacaoDotacao: {
                            std::string c = g.CONVERSAO_DIARIO ? t0 : t0.substr(0, 9);
                            std::erase(c, '.');
                            if (apara(c).empty()) falta = true;
                            else out = plat::Value(g.CONVERSAO_DIARIO ? c : c + "00");
                            break;
                        }
                        case Conversor::SemLicitacao:
                        case Conversor::ComLicitacao: {
                            const std::string codigo = apara(t0);
                            const bool sem = codigo.empty() || std::find(r->isentas.begin(), r->isentas.end(),
                                                                         codigo) != r->isentas.end();
                            if (r->conversor == Conversor::SemLicitacao) {
                                if (sem) out = plat::Value(codigo.empty() ? r->padrao : t0);
                                break;
                            }
                            if (sem) break;
                            const std::string v = texto(grupoV.at(r->origens.back()));
                            falta = apara(v).empty();
                            out = plat::Value(falta ? r->padrao : v);
                            break;
                        }
                        case Conversor::Banco:
                            TGeracaoMensal::CODIGO_BANCO = t0;
                            if (TGeracaoMensal::VALIDA_BANCO(TGeracaoMensal::CODIGO_BANCO))
                                out = plat::Value(TGeracaoMensal::CODIGO_BANCO);
                            else
                                falta = true;
                            break;
                    }
                    if (falta && !r->mensagem.empty()) {
                        const Valores cls{{"CODIGO_CLASSIFICACAO", plat::Value(ctx.CODIGO_CLASSIFICACAO)}};
                        memo.Add((r->prefixo.empty() ? tipo.prefixoCampo : r->prefixo) +
                                 preenche(r->mensagem, {&cls, &grupoV}));
                        if (r->marcaErro) ctx.ERRO_ENCONTRADO = true;
                        ctx.CODIGO_APLICACAO_VALIDO = false;
                    }
                    row[r->coluna] = out;
                }
                const std::string balco = texto(l[size_t(ibalco)]);
                row["CONTACONTABIL"] = plat::Value(balco);
                if (!tipo.linhaJaneiroSemAplicacao.empty() && ctx.mes == 1 &&
                    apara(texto(row["CODIGOAPLICACAO"])).empty())
                    memo.Add(tipo.linhaJaneiroSemAplicacao);

                std::vector<plat::Value> k;
                for (int c : idxChave) k.push_back(l[size_t(c)]);
                ctx.CHAVE_ATUAL = CHAVE(k);
                if (!tipo.pulaChaveRepetida || ctx.CHAVE_ANTERIOR != ctx.CHAVE_ATUAL) {
                    const auto it = abertura.find(ctx.CHAVE_ATUAL);
                    if (it != abertura.end()) {
                        ctx.SALDO_INICIAL = it->second.debito - it->second.credito;
                        ctx.MOVIMENTO_CREDITO = it->second.credito;
                        ctx.MOVIMENTO_DEBITO = it->second.debito;
                        ZERA_MOVIMENTO_ANTERIOR(ctx);
                    }
                }
                ctx.MOVIMENTO_CREDITO = valorMoney(l[size_t(icredi)]) - ctx.MOVIMENTO_CREDITO;
                ctx.MOVIMENTO_DEBITO = valorMoney(l[size_t(idebit)]) - ctx.MOVIMENTO_DEBITO;
                const plat::Money F = ctx.SALDO_INICIAL + ctx.MOVIMENTO_DEBITO - ctx.MOVIMENTO_CREDITO;
                const plat::Money si = VALOR_ABSOLUTO(ctx.SALDO_INICIAL).round(2);
                row["SALDOINICIAL"] = si;
                row["NATINICIAL"] = plat::Value(DEVOLVE_NATUREZA(balco, ctx.SALDO_INICIAL));
                row["MOVIMENTOCREDITO"] = ctx.MOVIMENTO_CREDITO.round(2);
                row["MOVIMENTODEBITO"] = ctx.MOVIMENTO_DEBITO.round(2);
                row["SALDOFINAL"] = VALOR_ABSOLUTO(F).round(2);
                row["NATFINAL"] = plat::Value(DEVOLVE_NATUREZA(balco, F));

                plat::Params pi{row["ENTIDADE_ZORV"], row["ENTIDADE_REZERE"], ctx.MM, ctx.EXERCICIO};
                for (const TRegraColuna* r : regras) pi.push_back(row[r->coluna]);
                for (const char* c : {"CONTACONTABIL", "SALDOINICIAL", "NATINICIAL", "MOVIMENTOCREDITO",
                                      "MOVIMENTODEBITO", "SALDOFINAL", "NATFINAL"})
                    pi.push_back(row[c]);
                try {
                    insere.execute(pi);
                } catch (const plat::DbError&) {
                    ++recusadas;
                }

                if (g.verificasaldo && !(tipo.s5SoComSaldo && si.isZero())) {
                    std::vector<plat::Value> k5{row["CONTACONTABIL"]};
                    for (const std::string& c : tipo.chaveS5) k5.push_back(row[c]);
                    const auto it = anteriores.find(CHAVE(k5));
                    auto valorS5 = [&](plat::Money v) -> plat::Value {
                        if (!tipo.s5ValorSimples) return v;
                        std::string t = v.toString(2);
                        while (t.back() == '0') t.pop_back();
                        if (t.back() == '.') t.pop_back();
                        return plat::Value(t);
                    };
                    Valores extra{{"SALDOINICIAL", valorS5(si)}};
                    if (it != anteriores.end()) {
                        if (it->second.saldoFinal.round(2) != si) {
                            extra["ANTERIOR"] = valorS5(it->second.saldoFinal.round(2));
                            memo.Add(preenche(variante ? tipo.mensagemS5DiferencaVariante : tipo.mensagemS5Diferenca,
                                              {&extra, &row, &grupoV}));
                            ctx.ERRO_ENCONTRADO = true;
                        }
                    } else if (!si.isZero()) {
                        memo.Add(preenche(variante ? tipo.mensagemS5AusenteVariante : tipo.mensagemS5Ausente,
                                          {&extra, &row, &grupoV}));
                        ctx.ERRO_ENCONTRADO = true;
                    }
                }
                ctx.CODIGO_APLICACAO_VALIDO = true;
                if (tipo.aposLinha) tipo.aposLinha(ctx, tipo, rs, i);
                ctx.CHAVE_ANTERIOR = ctx.CHAVE_ATUAL;
                g.Progresso(total, int(i) + 1);
            }
            if (recusadas > 0) {
                memo.Add(tipo.gravacao);
                ctx.ERRO_ENCONTRADO = true;
                return recusadas;
            }
            if (tipo.s6b) {
                Passo m{tipo.numero, "S6b zero rows"};
                db.execute("DELETE FROM " + tipo.tabela + doMes + zeros, chaveMes);
            }
            return 0;
        });
        falhou = recusadas > 0;
    } catch (const Cancelado&) {
        return;
    } catch (const std::invalid_argument& e) {
        throw ErroConversao(tipo.rotulo + ": o valor '" + apara(conversaoAtual.valor) + "' da coluna " +
                            conversaoAtual.coluna + " do diário não é um número inteiro");
    }
    if (tipo.aposS6b) {
        Passo m{tipo.numero, "after S6b"};
        tipo.aposS6b(ctx, tipo);
    }

    // ---- S7: the items ----
    if (TGeracaoMensal::BALANCETE_CONJUNTO || valida) {
        const bool conjunto = TGeracaoMensal::BALANCETE_CONJUNTO;
        if (!(falhou && !conjunto)) {
            std::string sql = "SELECT * FROM " + tipo.tabela + " WHERE MES = ? AND EXERC = ?";
            plat::Params p{ctx.MM, ctx.EXERCICIO};
            if (!conjunto) {
                sql += " AND ENTIDADE_ZORV = ?";
                p.push_back(empresa);
            } else if (falhou) {
                sql += " AND ENTIDADE_ZORV <> ?";
                p.push_back(empresa);
            }
            sql += conjunto ? " ORDER BY CODIGO" : " ORDER BY ENTIDADE_ZORV, CODIGO";
            if (!g.gravatabela) {
                const int64_t total = db.scalar("SELECT COUNT(*) FROM (" + sql + ")", p).asInt();
                g.Progresso(int(total), 0);
                g.Insere(tipo.rotulo);
                g.ESTADO_LINHA(g.i, ESTADO_PREENCHENDO);
            }
            Passo m{tipo.numero, "S7 items"};
            plat::Cursor cur = db.open(sql, p);
            auto col = [&](const std::string& nome) {
                const int c = cur.indexOf(nome);
                if (c < 0) throw std::runtime_error(tipo.tabela + ": Field '" + nome + "' not found");
                return size_t(c);
            };
            struct Elemento {
                const TElementoItem* e;
                size_t coluna;
                size_t colunaTipo;
            };
            std::vector<Elemento> elementos;
            for (const TElementoItem& e : tipo.elementos)
                if (ativo(ctx, e.condicao))
                    elementos.push_back({&e, col(e.coluna), e.colunaTipo.empty() ? 0 : col(e.colunaTipo)});
            const size_t cEnt = col("ENTIDADE_REZERE"), cConta = col("CONTACONTABIL");
            const size_t cSi = col("SALDOINICIAL"), cNi = col("NATINICIAL"), cMc = col("MOVIMENTOCREDITO"),
                         cMd = col("MOVIMENTODEBITO"), cSf = col("SALDOFINAL"), cNf = col("NATFINAL");
            xmlbinding::TXMLNodeCollection* lista = ctx.NO_CONTAS_CORRENTES->CollectionFor(tipo.item);
            auto txt = [&](size_t c) { return texto(cur.value(c)); };
            auto din = [&](size_t c) { return cur.isNull(c) ? plat::Money() : cur.getMoney(c); };
            while (cur.next()) {
                xmlbinding::TXMLNode* item = lista->AddItem(-1);
                ctx.NO_ITEM = item;
                if (tipo.elementoEntidade) item->SetChildInt("Entidade", cur.isNull(cEnt) ? 0 : int(cur.getInt(cEnt)));
                for (const Elemento& el : elementos) {
                    const std::string v = txt(el.coluna);
                    if (el.e->opcional && apara(v).empty()) continue;
                    xmlbinding::TXMLNode* no = item;
                    std::string caminho = el.e->caminho;
                    for (size_t barra; (barra = caminho.find('/')) != std::string::npos;) {
                        no = no->GetChildNode(caminho.substr(0, barra));
                        caminho = caminho.substr(barra + 1);
                    }
                    switch (el.e->tipo) {
                        case TipoElemento::Texto:
                            no->SetChildText(caminho, v);
                            break;
                        case TipoElemento::Inteiro:
                            no->SetChildInt(caminho, cur.isNull(el.coluna) ? 0 : int(cur.getInt(el.coluna)));
                            break;
                        case TipoElemento::Credor:
                        case TipoElemento::Cadastral: {
                            const std::string t = txt(el.colunaTipo);
                            const char* escolha = t == "01"   ? "gen:CNPJ"
                                                  : t == "02" ? "gen:CPF"
                                                  : t == "03" ? "gen:IdentificacaoEspecial"
                                                              : "gen:InscricaoGenerica";
                            xmlbinding::TXMLNode* id = no->GetChildNode(caminho)->GetChildNode(escolha);
                            id->SetAttribute("Tipo", t);
                            id->SetChildText("Numero", v);
                            break;
                        }
                    }
                }
                if (tipo.porItem) tipo.porItem(ctx, tipo, cur);
                item->SetChildText("ContaContabil", txt(cConta));
                xmlbinding::TXMLNode* mov = item->GetChildNode("MovimentoContabil");
                mov->SetChildAmount("SaldoInicial", din(cSi));
                mov->SetChildText("NatInicial", txt(cNi));
                mov->SetChildAmount("MovimentoCredito", din(cMc));
                mov->SetChildAmount("MovimentoDebito", din(cMd));
                mov->SetChildAmount("SaldoFinal", din(cSf));
                mov->SetChildText("NatFinal", txt(cNf));
                if (!tipo.semProgressoS7) g.AVANCA_PROGRESSO();
            }
        }
    }
    g.ESTADO_LINHA(g.i, ctx.ERRO_ENCONTRADO ? ESTADO_DADOS_INCORRETOS : ESTADO_GERADO);
}

}  // namespace

}  // namespace contas_correntes
