// The one engine of the detail kinds. A kind is a description; the engine
// runs its steps in order: the row check (S1), the zero-total detail check
// (S2), the rewrite of the entity's rows of the month in one unit of work
// (S3 delete, openings and month groups; S4 one row per group; S5 the
// comparison with the month sent before; S6 apply; S6b all-zero rows
// removed) and the items of the document (S7). The journal is read in two
// grouped statements with the kind's own joins; the database groups,
// compares and orders, and nothing is queried per row. Kinds of a run that
// ask the journal alike, or whose month groups differ only in their
// accounts, are answered by one read.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "app/configuracao.h"
#include "app/dm.h"
#include "app/rotinas.h"
#include "monthly/contas_correntes/UContasCorrentesGeracao.h"
#include "monthly/contas_correntes/tipos_comum.h"
#include "platform/text.h"

namespace contas_correntes {

std::string MENSAGEM_CONVERSAO(const TTipoContaCorrente& tipo, const std::string& coluna, const std::string& valor) {
    std::string v = valor;
    v.erase(0, v.find_first_not_of(' '));
    v.erase(v.find_last_not_of(' ') + 1);
    return tipo.rotulo + ": o valor '" + v + "' da coluna " + coluna + " do diário não é um número inteiro";
}

namespace {

using plat::apara;

std::string texto(const plat::Value& v) {
    if (v.isNull()) return "";
    if (v.isDate()) return v.asDate().toIso();
    if (v.isMoney()) return v.asMoney().toString(2);
    return v.asString();
}

plat::Money valorMoney(const plat::Value& v) { return v.isNull() ? plat::Money() : v.asMoney(); }

// A cancel confirmed inside the unit of work: it is rolled back.
struct Cancelado {};

MedidorPasso medidor = nullptr;

// The time of one statement of a kind, told to the benchmark's measurer.
struct Passo {
    int tipo;
    const char* nome;
    std::chrono::steady_clock::time_point t0 = std::chrono::steady_clock::now();
    ~Passo() {
        if (medidor) medidor(tipo, nome, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
};

bool ativo(const TContextoContasCorrentes& ctx, Condicao c) {
    const TGeracaoMensal& g = *ctx.janela;
    switch (c) {
        case Condicao::Sempre: return true;
        case Condicao::Nunca: return false;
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

// " AND (CONDIA_TCE.BALCO IN (?, ...) OR CONDIA_TCE.BALCO IN (?, ...)) " over
// bound accounts: Firebird takes at most 1500 items in one list.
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

// A row's values by column name. A row has a score of names at most, each
// looked up a few times: a flat list serves it without a node per value.
class Valores {
public:
    using Par = std::pair<std::string, plat::Value>;
    Valores() = default;
    Valores(std::initializer_list<Par> pares) : pares_(pares) {}
    void reserve(size_t n) { pares_.reserve(n); }
    const plat::Value* busca(std::string_view nome) const {
        for (const Par& p : pares_)
            if (p.first == nome) return &p.second;
        return nullptr;
    }
    const plat::Value& at(std::string_view nome) const {
        if (const plat::Value* v = busca(nome)) return *v;
        throw std::out_of_range("Valores::at: " + std::string(nome));
    }
    plat::Value& operator[](std::string_view nome) {
        for (Par& p : pares_)
            if (p.first == nome) return p.second;
        return pares_.emplace_back(std::string(nome), plat::Value()).second;
    }

private:
    std::vector<Par> pares_;
};

// A template's "{NAME}" by the first of `fontes` that has it; an unknown
// name stays as it is.
std::string preenche(const std::string& modelo, std::initializer_list<const Valores*> fontes) {
    std::string r;
    for (size_t k = 0; k < modelo.size();) {
        if (modelo[k] == '{') {
            const size_t f = modelo.find('}', k);
            if (f != std::string::npos) {
                const std::string_view nome(modelo.data() + k + 1, f - k - 1);
                const plat::Value* valor = nullptr;
                for (const Valores* v : fontes)
                    if ((valor = v->busca(nome))) break;
                if (valor) {
                    r += texto(*valor);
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
    v.reserve(rs.columns.size());
    for (size_t c = 0; c < rs.columns.size(); ++c) v[rs.columns[c].name] = rs.rows[i][c];
    return v;
}

std::string expressao(const TGeracaoMensal& g, const std::string& e) {
    const size_t at = e.find("{UG}");
    if (at == std::string::npos) return e;
    return e.substr(0, at) + g.CAMPO_ENTIDADE_REZERE + e.substr(at + 4);
}

// ---- one kind's run -----------------------------------------------------------

// What the steps of one kind share: its description with the run's flags
// applied, its accounts and the pieces of its grouped statements.
struct Geracao {
    TContextoContasCorrentes& ctx;
    const TTipoContaCorrente& tipo;
    TGeracaoMensal& g;
    plat::Database& db;
    TMemoErros& memo;

    std::vector<TColunaGrupo> grupo;
    std::vector<TColunaGrupo> grupoS2;  // the zero-total check's, where a column takes its own rule
    std::vector<TColunaS1> s1;
    std::vector<std::string> chaveS5;
    std::vector<const TRegraColuna*> regras;
    bool variante = false;  // the texts of the flag's other wording
    std::vector<std::string> contas;

    // The pieces of a grouped statement over some group columns.
    struct Pecas {
        std::string colunas;  // "expression AS NAME, " per group column
        std::string agrupa;   // "GROUP BY 1,...,k "
        std::string ordena;   // "ORDER BY ... "
    };

    std::string juncoes;  // the kind's joins
    std::string ordena;  // the month's groups' order
    Pecas s2;
    plat::Value empresa;  // EMPRESA_SELECIONADA as the tables hold it

    Geracao(TContextoContasCorrentes& c, const TTipoContaCorrente& t)
        : ctx(c), tipo(t), g(*c.janela), db(DM->Conexao.database()), memo(c.janela->Memo1) {
        for (const TColunaGrupo& x : tipo.grupo) {
            if (ativo(ctx, x.condicao)) grupo.push_back(x);
            if (ativo(ctx, x.condicaoS2.value_or(x.condicao))) grupoS2.push_back(x);
        }
        for (const TColunaChave& c : tipo.chaveS5)
            if (ativo(ctx, c.condicao)) chaveS5.push_back(c.coluna);
        for (const TColunaS1& x : tipo.s1)
            if (ativo(ctx, x.condicao)) s1.push_back(x);
        for (const TRegraColuna& r : tipo.regras)
            if (ativo(ctx, r.condicao)) regras.push_back(&r);
        variante = tipo.condicaoVariante != Condicao::Sempre && ativo(ctx, tipo.condicaoVariante);
        for (const std::string& j : tipo.juncoes) juncoes += j;
        ordena = pecas(grupo).ordena;
        s2 = pecas(grupoS2);
        const std::string e = apara(TGeracaoMensal::EMPRESA_SELECIONADA);
        if (!e.empty() && e.find_first_not_of("0123456789") == std::string::npos && e.size() < 19)
            empresa = plat::Value(int64_t(std::stoll(e)));
        else empresa = plat::Value(e);
    }

    Pecas pecas(const std::vector<TColunaGrupo>& cols) const {
        Pecas r;
        for (const TColunaGrupo& x : cols) r.colunas += expressao(g, x.expressao) + " AS " + x.nome + ", ";
        r.agrupa = "GROUP BY ";
        for (size_t k = 1; k <= cols.size(); ++k) r.agrupa += (k > 1 ? "," : "") + std::to_string(k);
        r.agrupa += " ";
        // The kind's own order first, then every other group column, so that
        // the rows come in one order whatever the plan.
        std::vector<bool> usado(cols.size() + 1, false);
        r.ordena = "ORDER BY ";
        auto poe = [&](int k) {
            if (k < 1 || k > int(cols.size()) || usado[size_t(k)]) return;
            r.ordena += (r.ordena.size() > 9 ? "," : "") + std::to_string(k);
            usado[size_t(k)] = true;
        };
        if (!tipo.semOrderBy)
            for (int k : tipo.orderBy) poe(k);
        for (int k = 1; k <= int(cols.size()); ++k) poe(k);
        r.ordena += " ";
        return r;
    }

    // A statement of the journal. A kind without accounts finds nothing
    // there: its statement is only prepared, so that a missing column is
    // still told. A read that a later kind of the run asks alike is kept for
    // it; the last to ask it lets it go.
    using Leitura = std::shared_ptr<const plat::ResultSet>;
    Leitura le(const std::string& sql, const plat::Params& p) const {
        if (contas.empty()) {
            db.prepare(sql);
            return std::make_shared<const plat::ResultSet>();
        }
        auto& partilhadas = ctx.LEITURAS_PARTILHADAS;
        const auto it = partilhadas.find(chaveDaLeitura(sql, p));
        if (it == partilhadas.end()) return std::make_shared<const plat::ResultSet>(db.select(sql, p));
        Leitura r = it->second.resultado;
        if (!r) r = std::make_shared<const plat::ResultSet>(db.select(sql, p));
        if (--it->second.vezes > 0) it->second.resultado = r;
        else partilhadas.erase(it);
        return r;
    }

    static std::string chaveDaLeitura(const std::string& chave, const plat::Params& p) {
        return chave + '\n' + CHAVE(p);
    }
};

const std::string kRegua(97, '=');
const std::string kTracos(97, '-');
const char* const kDiferenca =
    "CAST(SUM(CONDIA_TCE.DEBIT) AS NUMERIC(14,2)) - CAST(SUM(CONDIA_TCE.CREDI) AS NUMERIC(14,2))";

// The kind's accounts, bound into every journal statement.
void leContas(Geracao& x) {
    const std::string marca = "%(" + std::to_string(x.tipo.numero) + ")%";
    for (const auto& l : x.db.select("SELECT BALCO FROM CONPLA_TCE WHERE ESPECIFIC LIKE ?", {marca}).rows)
        x.contas.push_back(l[0].asString());
}

// ---- S1: journal rows with empty detail columns ----

std::string S1_consulta(const Geracao& x, plat::Params& p) {
    const char* ies[7] = {"1", "2", "4", "10", "32", "33", "34"};
    std::string sql = "SELECT CONDIA_TCE.SEQUENCIA, CONDIA_TCE.EVENTO, CONDIA_TCE.GRUPO, CASE";
    for (int k = 0; k < 7; ++k)
        sql += std::string(" WHEN CONDIA_TCE.IE = ") + ies[k] + " THEN '" + x.tipo.rotulosIe[k] + "'";
    sql += " END AS IE, CONDIA_TCE.DISCRI, CONDIA_TCE.UG";
    for (const TColunaS1& c : x.s1) sql += ", " + c.expressao + " AS " + c.nome;
    sql += ", CONDIA_TCE.BALCO FROM CONDIA_TCE " + (x.tipo.s1SemJuncoes ? std::string() : x.juncoes) + "WHERE 1=1 ";
    sql += listaContas(x.contas, p);
    junta(sql, p, x.ctx.FILTRO_CONTA);
    sql += " ";
    junta(sql, p, x.ctx.FILTRO_VERIFIC);
    sql += " ";
    // The closing months take their entries up to the closing date.
    if (x.ctx.mes <= 12) {
        sql += "AND CONDIA_TCE.DATAE >= ? ";
        p.emplace_back(x.ctx.DATA_INICIAL);
    }
    sql += "AND CONDIA_TCE.DATAE <= ? AND ((CONDIA_TCE.BALCO IS NULL) OR (CONDIA_TCE.UG IS NULL)";
    p.emplace_back(x.ctx.DATA_FINAL);
    for (const TColunaS1& c : x.s1)
        if (!c.soLinha) sql += " OR (" + c.expressao + " IS NULL)";
    sql += ") ORDER BY ";
    for (int k : x.tipo.orderByS1) sql += std::to_string(k) + ", ";
    sql += "CONDIA_TCE.BALCO";
    return sql;
}

Geracao::Leitura S1_linhasVazias(const Geracao& x) {
    plat::Params p;
    const std::string sql = S1_consulta(x, p);
    Passo m{x.tipo.numero, "S1 empty details"};
    return x.le(sql, p);
}

void S1_detalhesVazios(Geracao& x) {
    const Geracao::Leitura leitura = S1_linhasVazias(x);
    const plat::ResultSet& rs = *leitura;
    x.ctx.ERRO_ENCONTRADO = !rs.empty();
    if (rs.empty()) return;
    x.memo.Add(kRegua);
    x.memo.Add(x.tipo.tag);
    for (size_t i = 0; i < rs.rows.size(); ++i) {
        const Valores v = linha(rs, i);
        x.memo.Add("");
        x.memo.Add("");
        x.memo.Add("TIPO DE LANÇAMENTO: " + apara(texto(v.at("IE"))) + " -- EVENTO: " + texto(v.at("EVENTO")) +
                   " -- GRUPO: " + texto(v.at("GRUPO")) + " -- CONTROLE: " + texto(v.at("SEQUENCIA")));
        x.memo.Add("HISTÓRICO: " + texto(v.at("DISCRI")));
        x.memo.Add(kTracos);
        for (const TColunaS1& c : x.s1)
            if (apara(texto(v.at(c.nome))).empty()) x.memo.Add(c.linha);
        if (apara(texto(v.at("BALCO"))).empty())
            x.memo.Add("**Campo Código do Plano de Contas (BALCO) não pode ser vazio");
        if (apara(texto(v.at("UG"))).empty()) x.memo.Add("**Campo Unidade Gestora (UG) não pode ser vazio");
    }
    x.memo.Add(kRegua);
}

// ---- S2: detail groups still holding a balance in accounts whose total is zero ----

std::vector<std::string> S2_contasZeradas(const Geracao& x) {
    plat::Params p;
    std::string sql = "SELECT CONDIA_TCE.BALCO, " + std::string(kDiferenca) + " AS SALDO FROM CONDIA_TCE WHERE 1=1 ";
    sql += listaContas(x.contas, p);
    junta(sql, p, x.ctx.FILTRO_DETALHAMENTO);
    sql += " GROUP BY 1 HAVING " + std::string(kDiferenca) + " = 0 ";
    Passo m{x.tipo.numero, "S2 zero accounts"};
    std::vector<std::string> zeradas;
    const Geracao::Leitura contas = x.le(sql, p);
    for (const auto& l : contas->rows) zeradas.push_back(l[0].asString());
    return zeradas;
}

void S2_detalhesDeTotalZero(Geracao& x) {
    const std::vector<std::string> zeradas = S2_contasZeradas(x);
    if (zeradas.empty()) return;
    plat::Params p;
    std::string sql = "SELECT " + x.s2.colunas + kDiferenca + " AS SALDO FROM CONDIA_TCE " + x.juncoes + "WHERE 1=1 ";
    sql += listaContas(x.contas, p);
    junta(sql, p, x.ctx.FILTRO_DETALHAMENTO);
    sql += listaContas(zeradas, p);
    sql += x.s2.agrupa + "HAVING " + kDiferenca + " <> 0 " + x.s2.ordena;
    const plat::ResultSet rs = [&] {
        Passo m{x.tipo.numero, "S2 groups"};
        return x.db.select(sql, p);
    }();
    if (rs.empty()) return;
    x.ctx.ERRO_ENCONTRADO = true;
    x.memo.Add("");
    x.memo.Add(kRegua);
    x.memo.Add(x.tipo.tagS2.empty() ? x.tipo.tag + " " : x.tipo.tagS2);
    x.memo.Add("OBS: OS DETALHAMENTOS ABAIXO DEVEM SER ZERADOS ");
    x.memo.Add("");
    for (size_t i = 0; i < rs.rows.size(); ++i) {
        const Valores v = linha(rs, i);
        x.memo.Add(preenche(x.variante ? x.tipo.linhaS2Variante : x.tipo.linhaS2, {&v}));
    }
    x.memo.Add("");
    const std::string CR = "\r";
    x.memo.Add(x.ctx.mes > 12
                   ? "SOLUÇÃO: ENTRE NO MÓDULO DIÁRIO REZERE, CLIQUE NO MENU \"LANÇAMENTO FINAL\", " + CR +
                         "EM SEGUIDA NA OPÇÃO \"AJUSTE DE DETALHAMENTO NO 13º <TODOS>\" " + CR + "E EFETUE OS ACERTOS"
                   : "SOLUÇÃO: ENTRE NO MÓDULO DIÁRIO REZERE, CLIQUE NO MENU \"LANÇAMENTO ROTINA\", " + CR +
                         "EM SEGUIDA NA OPÇÃO \"AJUSTE DE DETALHAMENTO <TODOS>\" " + CR + "E EFETUE OS ACERTOS");
    x.memo.Add(kRegua);
    x.memo.Add("");
}

// ---- S3: the month's rows deleted, the openings and the month's groups ----

const char* const kDoMes = " WHERE ENTIDADE_ZORV = ? AND EXERC = ? AND MES = ?";
const char* const kZeros = " AND SALDOINICIAL = 0 AND MOVIMENTOCREDITO = 0 AND MOVIMENTODEBITO = 0 AND SALDOFINAL = 0";

plat::Params chaveDoMes(const Geracao& x) { return {x.empresa, x.ctx.EXERCICIO, x.ctx.MM}; }

void S3_apagaMes(const Geracao& x) {
    Passo m{x.tipo.numero, "S3 delete"};
    x.db.execute("DELETE FROM " + x.tipo.tabela + kDoMes, chaveDoMes(x));
}

// The group's values that make its key (CHAVE_ATUAL).
std::vector<int> posicoesDaChave(const Geracao& x, const plat::ResultSet& rs) {
    std::vector<int> idx;
    for (const std::string& c : x.tipo.chaveAbertura)
        if (rs.indexOf(c) >= 0) idx.push_back(rs.indexOf(c));  // a flag's columns may be absent
    return idx;
}

std::string chaveDaLinha(const std::vector<int>& idx, const std::vector<plat::Value>& l) {
    std::vector<plat::Value> k;
    k.reserve(idx.size());
    for (int c : idx) k.push_back(l[size_t(c)]);
    return CHAVE(k);
}

// The entries before the period: the opening balances' condition.
TFiltroSql S3_condicaoAbertura(const Geracao& x) {
    TFiltroSql c{"(CONDIA_TCE.DATAE<? ", {x.ctx.DATA_INICIAL}};
    junta(c.sql, c.params, x.ctx.IE_ANTERIOR);
    c.sql += ")";
    return c;
}

// The period's entries: the month's condition.
TFiltroSql S3_condicaoMes(const Geracao& x) {
    TFiltroSql c{"(1=1 ", {}};
    junta(c.sql, c.params, x.ctx.FILTRO_PERIODO);
    junta(c.sql, c.params, x.ctx.IE_MOVIMENTO);
    junta(c.sql, c.params, x.ctx.FILTRO_CONTA);
    c.sql += ")";
    return c;
}

// The kind's group columns as V1, V2, ... of the journal's rows.
std::string S3_colunas(const Geracao& x) {
    std::string c;
    for (size_t k = 0; k < x.grupo.size(); ++k)
        c += expressao(x.g, x.grupo[k].expressao) + " AS V" + std::to_string(k + 1) + ", ";
    return c;
}

// The types of the kind's group columns, as the engine gives them.
std::vector<plat::Column> S3_tipos(const Geracao& x) {
    const std::string c = S3_colunas(x);
    return x.db.prepare("SELECT " + c.substr(0, c.size() - 2) + " FROM CONDIA_TCE " + x.juncoes + "WHERE 1=0").columns();
}

// The month's groups' statement. Without `tipos` its text is not run but
// names it whole: how a column is taken follows from its expression. With
// `partes`, it reads the accounts of several kinds in place of the kind's
// own, and PARTE1, PARTE2, ... tell whether a group is of the first, the
// second, ... of them: a group's entries have one account, as the engine
// compares it, and each kind's list tells it in the engine.
std::string S3_consulta(const Geracao& x, plat::Params& p, const std::vector<plat::Column>* tipos,
                        const std::vector<std::vector<std::string>>* partes = nullptr) {
    const TFiltroSql abertura = S3_condicaoAbertura(x), mes = S3_condicaoMes(x);
    std::string agrupa = "GROUP BY ";
    for (size_t k = 0; k < x.grupo.size(); ++k) agrupa += (k ? ", D.V" : "D.V") + std::to_string(k + 1);
    // A text the engine finds equal to another may differ from it (a
    // trailing blank, a case): the group's is taken from the period's
    // entries. Other values are one value when equal.
    std::string sql = "SELECT ";
    for (size_t k = 0; k < x.grupo.size(); ++k) {
        const std::string v = "D.V" + std::to_string(k + 1);
        const bool texto = tipos && k < tipos->size() &&
                           ((*tipos)[k].type == plat::FieldType::Char || (*tipos)[k].type == plat::FieldType::VarChar);
        sql += (!tipos ? "{" + v + "}" : texto ? "MAX(CASE WHEN D.NO_MES = 1 THEN " + v + " END)" : v) + " AS " +
               x.grupo[k].nome + ", ";
    }
    sql += "SUM(CASE WHEN D.NA_ABERTURA = 1 THEN D.CREDI END) CREDI_ANTERIOR, "
           "SUM(CASE WHEN D.NA_ABERTURA = 1 THEN D.DEBIT END) DEBIT_ANTERIOR, "
           "SUM(CASE WHEN D.NO_MES = 1 THEN D.CREDI END) CREDI, SUM(CASE WHEN D.NO_MES = 1 THEN D.DEBIT END) DEBIT";
    const size_t nPartes = partes ? partes->size() : 0;
    for (size_t k = 1; k <= nPartes; ++k) sql += ", MAX(D.P" + std::to_string(k) + ") AS PARTE" + std::to_string(k);
    sql += " FROM (SELECT " + S3_colunas(x) + "CONDIA_TCE.CREDI, CONDIA_TCE.DEBIT, CASE WHEN ";
    junta(sql, p, abertura);
    sql += " THEN 1 ELSE 0 END AS NA_ABERTURA, CASE WHEN ";
    junta(sql, p, mes);
    sql += " THEN 1 ELSE 0 END AS NO_MES";
    std::vector<std::string> todas;
    for (size_t k = 0; k < nPartes; ++k) {
        sql += ", CASE WHEN 1=1" + listaContas((*partes)[k], p) + "THEN 1 ELSE 0 END AS P" + std::to_string(k + 1);
        todas.insert(todas.end(), (*partes)[k].begin(), (*partes)[k].end());
    }
    sql += " FROM CONDIA_TCE " + x.juncoes + "WHERE 1=1 ";
    sql += listaContas(partes ? todas : x.contas, p);
    junta(sql, p, x.ctx.FILTRO_ENTIDADE);
    // Both periods end by the month's last day: a bound the journal's date
    // index can take.
    sql += " AND CONDIA_TCE.DATAE <= ? AND (";
    p.emplace_back(x.ctx.DATA_FINAL);
    junta(sql, p, abertura);
    sql += " OR ";
    junta(sql, p, mes);
    sql += ")) D " + agrupa + " HAVING MAX(D.NO_MES) = 1 " + x.ordena;
    return sql;
}

// What makes the month groups' statement of a kind, its accounts aside:
// kinds alike in it read their groups together. Empty for a kind whose
// groups do not keep the journal's account as it is.
std::string S3_familia(const Geracao& x) {
    const bool porConta = std::any_of(x.grupo.begin(), x.grupo.end(), [](const TColunaGrupo& c) {
        return c.expressao == "CONDIA_TCE.BALCO";
    });
    if (!porConta) return {};
    static const std::vector<std::vector<std::string>> nenhuma;
    plat::Params p;
    const std::string sql = S3_consulta(x, p, nullptr, &nenhuma);
    return Geracao::chaveDaLeitura(sql, p);
}

// The kind's groups from the read it shares with kinds alike, the first of
// them asking it of the engine; none when it shares none.
Geracao::Leitura S3_gruposPartilhados(const Geracao& x) {
    auto& partilhadas = x.ctx.LEITURAS_PARTILHADAS;
    const std::string familia = S3_familia(x);
    const auto it = familia.empty() ? partilhadas.end() : partilhadas.find(familia);
    if (it == partilhadas.end()) return nullptr;
    TContextoContasCorrentes::TLeituraPartilhada& l = it->second;
    const auto parte = std::find(l.tipos.begin(), l.tipos.end(), x.tipo.numero);
    // The chart read again for the kind is the one the run planned with.
    if (parte == l.tipos.end() || l.contas[size_t(parte - l.tipos.begin())] != x.contas) return nullptr;
    if (!l.resultado) {
        plat::Params q;
        const std::vector<plat::Column> tipos = S3_tipos(x);
        l.resultado = std::make_shared<const plat::ResultSet>(x.db.select(S3_consulta(x, q, &tipos, &l.contas), q));
    }
    const plat::ResultSet& todos = *l.resultado;
    const size_t nPartes = l.tipos.size();
    const size_t marca = todos.columns.size() - nPartes + size_t(parte - l.tipos.begin());
    auto meus = std::make_shared<plat::ResultSet>();
    meus->columns.assign(todos.columns.begin(), todos.columns.end() - std::ptrdiff_t(nPartes));
    for (const auto& linha : todos.rows)
        if (!linha[marca].isNull() && linha[marca].asInt() == 1)
            meus->rows.emplace_back(linha.begin(), linha.end() - std::ptrdiff_t(nPartes));
    if (--l.vezes <= 0) partilhadas.erase(it);
    return meus;
}

// The month's groups, each with the sums of its entries before the period
// (CREDI_ANTERIOR, DEBIT_ANTERIOR) beside the period's (CREDI, DEBIT): one
// read of the journal, in which the engine alone tells which entries make a
// group, by the kind's columns as the opening balances and the month's
// groups are each grouped. A group without entries in the period is none;
// its values are written as the period's entries hold them.
Geracao::Leitura S3_gruposDoMes(const Geracao& x) {
    Passo m{x.tipo.numero, "S3 month groups and openings"};
    if (Geracao::Leitura r = S3_gruposPartilhados(x)) return r;
    plat::Params p;
    const std::vector<plat::Column> tipos = S3_tipos(x);
    const std::string sql = S3_consulta(x, p, &tipos);
    return x.le(sql, p);
}

// ---- S4: one row per month group ----

// The entity columns of a new row; it belongs to the entity the delete and
// the read-back filter on. The REZERE code is the one of an entity with
// budget data (0 for another), learnt once per entity of the run.
void S4_entidade(const Geracao& x, const plat::Value& ug, std::unordered_map<std::string, int64_t>& codigos,
                 Valores& row) {
    if (!apara(TGeracaoMensal::EMPRESA_SELECIONADA).empty()) row["ENTIDADE_ZORV"] = x.empresa;
    else if (x.g.GERA_CODIGO_REZERE) row["ENTIDADE_ZORV"] = plat::Value(int64_t(x.g.RETORNA_ENTIDADE_ZORV(texto(ug))));
    else row["ENTIDADE_ZORV"] = ug;
    if (x.g.GERA_CODIGO_REZERE) {
        row["ENTIDADE_REZERE"] = ug;
    } else {
        const std::string t = texto(ug);
        auto it = codigos.find(t);
        if (it == codigos.end()) it = codigos.emplace(t, x.g.RETORNA_ENTIDADE(t)).first;
        row["ENTIDADE_REZERE"] = plat::Value(it->second);
    }
}

// A journal text as a whole number, or the kind ends naming the column.
int inteiro(const Geracao& x, const std::string& coluna, const std::string& valor) {
    return CONVERTENDO(x.tipo, coluna, valor, [&] { return STR_TO_INT(apara(valor)); });
}

// The application code of a group (VINGRUPO and VINCODIGO): none for an
// exempt pair, the group's checks when the rule asks them.
plat::Value aplicacao(Geracao& x, const TRegraColuna& r, const Valores& grupo, bool& falta) {
    const std::string grupoAp = texto(grupo.at(r.origens[0]));
    const std::string desdobro = texto(grupo.at(r.origens[1]));
    if (!r.mensagem.empty() && apara(grupoAp).empty() && apara(desdobro).empty()) {
        falta = true;
        return {};
    }
    if (std::find(r.isentas.begin(), r.isentas.end(), apara(grupoAp) + apara(desdobro)) != r.isentas.end()) return {};
    if (r.conversor == Conversor::AplicacaoVerificada) {
        CONVERTENDO(x.tipo, r.origens[0], grupoAp, [&] {
            if (!x.g.VERIFICA_CODIGO_APLICACAO(grupoAp, x.tipo.prefixoCampo)) x.ctx.ERRO_ENCONTRADO = true;
            if (!x.g.VERIFICA_DESDOBRO_CODIGO_APLICACAO(grupoAp, desdobro, x.tipo.prefixoCampo))
                x.ctx.ERRO_ENCONTRADO = true;
            return 0;
        });
    }
    return plat::Value(grupoAp == "001" ? TGeracaoMensal::CODIGO_APLICACAO_GRUPO_001 : grupoAp + apara(desdobro));
}

// A revenue code or an expense category through the court's tables.
plat::Value classificacao(Geracao& x, const TRegraColuna& r, const std::string& t0, bool& falta) {
    x.ctx.CODIGO_CLASSIFICACAO = t0;
    if (r.semPontos) std::erase(x.ctx.CODIGO_CLASSIFICACAO, '.');
    if (!r.mensagemVazio.empty() && apara(x.ctx.CODIGO_CLASSIFICACAO).empty()) {
        x.memo.Add((r.prefixo.empty() ? x.tipo.prefixoCampo : r.prefixo) + r.mensagemVazio);
        x.ctx.ERRO_ENCONTRADO = true;
        return {};
    }
    const bool ok = r.conversor == Conversor::CodigoReceita
                        ? DEVOLVE_CODRE(x.ctx, x.ctx.CODIGO_CLASSIFICACAO)
                        : DEVOLVE_CATEC(x.ctx, x.ctx.CODIGO_CLASSIFICACAO, !r.aceitaTipoS);
    falta = !ok;
    return ok || r.guardaRecusado ? plat::Value(x.ctx.CODIGO_CLASSIFICACAO) : plat::Value();
}

// A bidding code: with or without a bidding, by the exempt codes.
plat::Value licitacao(const TRegraColuna& r, const Valores& grupo, const std::string& t0, bool& falta) {
    const std::string codigo = apara(t0);
    const bool sem = codigo.empty() || std::find(r.isentas.begin(), r.isentas.end(), codigo) != r.isentas.end();
    if (r.conversor == Conversor::SemLicitacao)
        return sem ? plat::Value(codigo.empty() ? r.padrao : t0) : plat::Value();
    if (sem) return {};
    const std::string v = texto(grupo.at(r.origens.back()));
    falta = apara(v).empty();
    return plat::Value(falta ? r.padrao : v);
}

// One stored column of the new row from the group, with its check; `falta`
// when the check failed.
plat::Value S4_converte(Geracao& x, const TRegraColuna& r, const Valores& grupo, bool& falta) {
    const plat::Value v0 = r.origens.empty() ? plat::Value() : grupo.at(r.origens[0]);
    const std::string t0 = texto(v0);
    const bool vazio = (r.semAparar ? t0 : apara(t0)).empty();
    switch (r.conversor) {
        case Conversor::Texto: return v0.isNull() ? plat::Value() : plat::Value(t0);
        case Conversor::TextoNaoVazio: falta = apara(t0).empty(); return falta ? plat::Value() : plat::Value(t0);
        case Conversor::NumeroComoLido:
            if ((falta = apara(t0).empty())) return {};
            inteiro(x, r.origens[0], t0);
            return plat::Value(t0);
        case Conversor::Inteiro:
            falta = vazio;
            return falta ? plat::Value() : plat::Value(int64_t(inteiro(x, r.origens[0], t0)));
        case Conversor::Inteiro00: {
            if ((falta = vazio)) return {};
            char b[24];
            std::snprintf(b, sizeof b, "%02d", inteiro(x, r.origens[0], t0));
            return plat::Value(std::string(b));
        }
        case Conversor::ZerosEsquerda:
            falta = apara(t0).empty();
            return falta ? plat::Value() : plat::Value(ZEROS_ESQUERDA(r.largura, t0));
        case Conversor::Data:
            falta = v0.isNull() || apara(t0).empty();
            return falta ? plat::Value() : plat::Value(v0.isDate() ? v0.asDate().toIso() : t0);
        case Conversor::CodigoReceita:
        case Conversor::ClasseDespesa: return classificacao(x, r, t0, falta);
        case Conversor::AplicacaoVerificada:
        case Conversor::AplicacaoSimples: return aplicacao(x, r, grupo, falta);
        case Conversor::ClassificacaoDotacao: {
            std::string c = x.g.CONVERSAO_DIARIO ? t0 : t0.substr(0, 9);
            std::erase(c, '.');
            falta = apara(c).empty();
            return falta ? plat::Value() : plat::Value(x.g.CONVERSAO_DIARIO ? c : c + "00");
        }
        case Conversor::SemLicitacao:
        case Conversor::ComLicitacao: return licitacao(r, grupo, t0, falta);
        case Conversor::Banco:
            TGeracaoMensal::CODIGO_BANCO = t0;
            falta = !TGeracaoMensal::VALIDA_BANCO(TGeracaoMensal::CODIGO_BANCO);
            return falta ? plat::Value() : plat::Value(TGeracaoMensal::CODIGO_BANCO);
    }
    return {};
}

// The kind's columns of the new row, each with its check: a failed one logs
// its message and leaves the column unset; the row is still written.
void S4_colunasDoTipo(Geracao& x, const Valores& grupo, Valores& row) {
    for (const TRegraColuna* r : x.regras) {
        bool falta = false;
        const plat::Value v = S4_converte(x, *r, grupo, falta);
        if (falta && !r->mensagem.empty()) {
            const Valores cls{{"CODIGO_CLASSIFICACAO", plat::Value(x.ctx.CODIGO_CLASSIFICACAO)}};
            x.memo.Add((r->prefixo.empty() ? x.tipo.prefixoCampo : r->prefixo) + preenche(r->mensagem, {&cls, &grupo}));
            if (r->marcaErro) x.ctx.ERRO_ENCONTRADO = true;
            x.ctx.CODIGO_APLICACAO_VALIDO = false;
        }
        row[r->coluna] = v;
    }
}

// The opening balance of the group (when its key changed), the month's
// movement and the balances of the new row.
// Where the month's result holds the key and the sums.
struct Posicoes {
    std::vector<int> chave;
    size_t creditoAnterior, debitoAnterior, credito, debito;
};

void S4_saldos(Geracao& x, const std::vector<plat::Value>& l, const Posicoes& pos, Valores& row) {
    TContextoContasCorrentes& ctx = x.ctx;
    ctx.CHAVE_ATUAL = chaveDaLinha(pos.chave, l);
    // A group with entries before the period has its opening balance.
    const plat::Value &ca = l[pos.creditoAnterior], &da = l[pos.debitoAnterior];
    if ((!x.tipo.pulaChaveRepetida || ctx.CHAVE_ANTERIOR != ctx.CHAVE_ATUAL) && !(ca.isNull() && da.isNull())) {
        ctx.SALDO_INICIAL = valorMoney(da) - valorMoney(ca);
        ctx.MOVIMENTO_CREDITO = valorMoney(ca);
        ctx.MOVIMENTO_DEBITO = valorMoney(da);
        ZERA_MOVIMENTO_ANTERIOR(ctx);
    }
    ctx.MOVIMENTO_CREDITO = valorMoney(l[pos.credito]) - ctx.MOVIMENTO_CREDITO;
    ctx.MOVIMENTO_DEBITO = valorMoney(l[pos.debito]) - ctx.MOVIMENTO_DEBITO;
    const plat::Money F = ctx.SALDO_INICIAL + ctx.MOVIMENTO_DEBITO - ctx.MOVIMENTO_CREDITO;
    const std::string balco = texto(row["CONTACONTABIL"]);
    row["SALDOINICIAL"] = VALOR_ABSOLUTO(ctx.SALDO_INICIAL).round(2);
    row["NATINICIAL"] = plat::Value(DEVOLVE_NATUREZA(balco, ctx.SALDO_INICIAL));
    row["MOVIMENTOCREDITO"] = ctx.MOVIMENTO_CREDITO.round(2);
    row["MOVIMENTODEBITO"] = ctx.MOVIMENTO_DEBITO.round(2);
    row["SALDOFINAL"] = VALOR_ABSOLUTO(F).round(2);
    row["NATFINAL"] = plat::Value(DEVOLVE_NATUREZA(balco, F));
}

// ---- S5: the comparison of the new rows with the latest earlier month ----

// A new row as S5 compares it: its number in the table, where its message
// stands in the log (after the row's own lines), its group in the month's
// result and its values.
struct LinhaNova {
    int64_t codigo;
    size_t posicao;
    size_t grupo;
    Valores row;
};

// Each new row of the month, by CODIGO, with whether a row of the entity's
// earlier months has its account and key columns (PRIMEIRO 0) and the
// closing balance of that row of the latest such month. The engine matches
// the keys, a null matching a null, as its grouping would.
plat::Cursor S5_anteriores(const Geracao& x) {
    const int ano = STR_TO_INT(x.ctx.EXERCICIO.substr(0, 4));
    const plat::Date ref = x.ctx.mes == 13   ? plat::Date{ano, 12, 31}
                           : x.ctx.mes == 14 ? plat::Date{ano + 1, 1, 1}
                                             : plat::Date{ano, x.ctx.mes, 1};
    // A month's date: the first of the month, 31 December for 13 and 14.
    const std::string data =
        "CAST((CASE WHEN MES >= 13 THEN '31.' ELSE '01.' END)||(CASE WHEN MES >= 13 THEN '12' "
        "ELSE MES END)||'.'||EXERC AS DATE)";
    std::string chave = "CONTACONTABIL";
    for (const std::string& c : x.chaveS5) chave += ", " + c;
    // The month's rows after the earlier ones, these the latest month first.
    const std::string janela = " OVER (PARTITION BY " + chave + " ORDER BY NOVO, EXERC DESC, MES DESC, CODIGO)";
    const std::string s = "SELECT CODIGO, PRIMEIRO, ANTERIOR FROM (SELECT CODIGO, NOVO, FIRST_VALUE(NOVO)" + janela +
                          " AS PRIMEIRO, FIRST_VALUE(SALDOFINAL)" + janela +
                          " AS ANTERIOR FROM (SELECT T.*, CASE WHEN EXERC = ? AND MES = ? THEN 1 ELSE 0 END AS NOVO "
                          "FROM " +
                          x.tipo.tabela + " T WHERE ENTIDADE_ZORV = ? AND ((EXERC = ? AND MES = ?) OR " + data +
                          " < ?)) D) E WHERE NOVO = 1 ORDER BY CODIGO";
    Passo m{x.tipo.numero, "S5 earlier months"};
    return x.db.open(s, {x.ctx.EXERCICIO, x.ctx.MM, x.empresa, x.ctx.EXERCICIO, x.ctx.MM, plat::Value(ref)});
}

// The comparison's messages, each where the row's comparison stands in the
// log.
void S5_comparaComAnteriores(Geracao& x, const plat::ResultSet& rs, const std::vector<LinhaNova>& novas) {
    if (novas.empty()) return;
    // Some kinds write the amounts in their shortest plain text ("1000").
    auto valor = [&](plat::Money v) -> plat::Value {
        if (!x.tipo.s5ValorSimples) return v;
        std::string t = v.toString(2);
        while (t.back() == '0') t.pop_back();
        if (t.back() == '.') t.pop_back();
        return plat::Value(t);
    };
    std::vector<std::pair<size_t, std::string>> mensagens;
    plat::Cursor cur = S5_anteriores(x);
    size_t k = 0;
    while (k < novas.size() && cur.next()) {
        const int64_t codigo = cur.getInt(0);
        while (k < novas.size() && novas[k].codigo < codigo) ++k;
        if (k == novas.size() || novas[k].codigo != codigo) continue;
        const LinhaNova& n = novas[k++];
        const plat::Money si = n.row.at("SALDOINICIAL").asMoney();
        const Valores grupo = linha(rs, n.grupo);
        if (cur.getInt(1) == 0) {
            const plat::Money anterior = (cur.isNull(2) ? plat::Money() : cur.getMoney(2)).round(2);
            if (anterior == si) continue;
            const Valores saldos{{"SALDOINICIAL", valor(si)}, {"ANTERIOR", valor(anterior)}};
            mensagens.emplace_back(n.posicao, preenche(x.variante ? x.tipo.mensagemS5DiferencaVariante
                                                                  : x.tipo.mensagemS5Diferenca,
                                                       {&saldos, &n.row, &grupo}));
        } else if (!si.isZero()) {
            const Valores saldos{{"SALDOINICIAL", valor(si)}};
            mensagens.emplace_back(n.posicao, preenche(x.variante ? x.tipo.mensagemS5AusenteVariante
                                                                  : x.tipo.mensagemS5Ausente,
                                                       {&saldos, &n.row, &grupo}));
        } else {
            continue;
        }
        x.ctx.ERRO_ENCONTRADO = true;
    }
    x.memo.Intercala(std::move(mensagens));
}

// ---- S3 to S6b: the month's rows rewritten in one unit of work ----

plat::Statement preparaInsercao(const Geracao& x) {
    std::string ins = "INSERT INTO " + x.tipo.tabela + " (CODIGO, ENTIDADE_ZORV, ENTIDADE_REZERE, MES, EXERC";
    std::string vals = "0, ?, ?, ?, ?";
    for (const TRegraColuna* r : x.regras) {
        ins += ", " + r->coluna;
        vals += ", ?";
    }
    ins +=
        ", CONTACONTABIL, SALDOINICIAL, NATINICIAL, MOVIMENTOCREDITO, MOVIMENTODEBITO, SALDOFINAL, NATFINAL) "
        "VALUES (" +
        vals + ", ?, ?, ?, ?, ?, ?, ?) RETURNING CODIGO";
    return x.db.prepare(ins);
}

// The row's number in the table; none when the table refused the row,
// which the caller counts.
std::optional<int64_t> insere(const Geracao& x, plat::Statement& insercao, Valores& row) {
    plat::Params p{row["ENTIDADE_ZORV"], row["ENTIDADE_REZERE"], x.ctx.MM, x.ctx.EXERCICIO};
    for (const TRegraColuna* r : x.regras) p.push_back(row[r->coluna]);
    for (const char* c : {"CONTACONTABIL", "SALDOINICIAL", "NATINICIAL", "MOVIMENTOCREDITO", "MOVIMENTODEBITO",
                          "SALDOFINAL", "NATFINAL"})
        p.push_back(row[c]);
    try {
        const std::vector<plat::Value> r = insercao.executeReturning(p);
        return r.empty() || r[0].isNull() ? int64_t(0) : r[0].asInt();
    } catch (const plat::DbError&) {
        return std::nullopt;
    }
}

// S4 over the month's groups, keeping the rows S5 compares; the number of
// rows the table refused.
int S4_linhas(Geracao& x, const plat::ResultSet& rs, std::vector<LinhaNova>& novas) {
    TGeracaoMensal& g = x.g;
    TContextoContasCorrentes& ctx = x.ctx;
    std::unordered_map<std::string, int64_t> codigos;
    plat::Statement insercao = preparaInsercao(x);

    Passo m{x.tipo.numero, "S4 rows and inserts"};
    const int total = int(rs.rows.size());
    const Posicoes pos{posicoesDaChave(x, rs), size_t(rs.indexOf("CREDI_ANTERIOR")),
                       size_t(rs.indexOf("DEBIT_ANTERIOR")), size_t(rs.indexOf("CREDI")),
                       size_t(rs.indexOf("DEBIT"))};
    const size_t iug = size_t(rs.indexOf("UG")), ibalco = size_t(rs.indexOf("BALCO"));
    int recusadas = 0;
    for (size_t i = 0; i < rs.rows.size(); ++i) {
        ctx.SALDO_INICIAL = ctx.MOVIMENTO_CREDITO = ctx.MOVIMENTO_DEBITO = plat::Money();
        if (x.tipo.laco == LacoCancelamento::LeSinal ? g.CANCELA() : !g.CONTINUA()) throw Cancelado{};
        if (x.tipo.pulaGrupo && x.tipo.pulaGrupo(ctx, x.tipo, rs, i)) continue;
        const Valores grupo = linha(rs, i);
        Valores row;
        S4_entidade(x, rs.rows[i][iug], codigos, row);
        S4_colunasDoTipo(x, grupo, row);
        row["CONTACONTABIL"] = plat::Value(texto(rs.rows[i][ibalco]));
        if (!x.tipo.linhaJaneiroSemAplicacao.empty() && ctx.mes == 1 && apara(texto(row["CODIGOAPLICACAO"])).empty())
            x.memo.Add(x.tipo.linhaJaneiroSemAplicacao);
        S4_saldos(x, rs.rows[i], pos, row);
        const std::optional<int64_t> codigo = insere(x, insercao, row);
        if (!codigo) ++recusadas;
        // S5 of the row is told after the loop, in its place in the log.
        if (g.verificasaldo && codigo && !(x.tipo.s5SoComSaldo && row["SALDOINICIAL"].asMoney().isZero()))
            novas.push_back({*codigo, x.memo.Lines().size(), i, std::move(row)});
        ctx.CODIGO_APLICACAO_VALIDO = true;
        if (x.tipo.aposLinha) x.tipo.aposLinha(ctx, x.tipo, rs, i);
        ctx.CHAVE_ANTERIOR = ctx.CHAVE_ATUAL;
        g.Progresso(total, int(i) + 1);
    }
    return recusadas;
}

void S6b_zeros(const Geracao& x) {
    Passo m{x.tipo.numero, "S6b zero rows"};
    x.db.execute("DELETE FROM " + x.tipo.tabela + kDoMes + kZeros, chaveDoMes(x));
}

// The unit of work; the number of refused rows (it is then rolled back and
// the write failure logged).
int S3_a_S6b(Geracao& x) {
    if (!(x.g.gravatabela && TGeracaoMensal::VALIDA_LANCAMENTOS)) {
        S6b_zeros(x);
        return 0;
    }
    S3_apagaMes(x);
    // The openings and the month's groups are read together: a kind asks
    // before that read where it asks before either.
    if ((x.tipo.cancelamento == PontoCancelamento::DentroS3AntesAbertura ||
         x.tipo.cancelamento == PontoCancelamento::DentroS3) &&
        !x.g.CONTINUA())
        throw Cancelado{};
    const Geracao::Leitura leitura = S3_gruposDoMes(x);
    const plat::ResultSet& rs = *leitura;
    x.g.Progresso(int(rs.rows.size()), 0);
    x.g.Insere(x.tipo.rotulo);
    x.g.ESTADO_LINHA(x.g.i, ESTADO_PREENCHENDO);
    // The comparison's lines join the log among the rows' own lines.
    struct Retencao {
        TMemoErros& memo;
        explicit Retencao(TMemoErros& m) : memo(m) { memo.Retem(); }
        ~Retencao() { memo.Solta(); }
    } retencao(x.memo);
    std::vector<LinhaNova> novas;
    const int recusadas = S4_linhas(x, rs, novas);
    S5_comparaComAnteriores(x, rs, novas);
    if (recusadas > 0) {
        x.memo.Add(x.tipo.gravacao);
        x.ctx.ERRO_ENCONTRADO = true;
        return recusadas;
    }
    if (x.tipo.s6b) S6b_zeros(x);
    return 0;
}

// ---- S7: the items ----

std::string S7_consulta(const Geracao& x, bool falhou, plat::Params& p) {
    const bool conjunto = TGeracaoMensal::BALANCETE_CONJUNTO;
    std::string sql = "SELECT * FROM " + x.tipo.tabela + " WHERE MES = ? AND EXERC = ?";
    p = {x.ctx.MM, x.ctx.EXERCICIO};
    if (!conjunto) {
        sql += " AND ENTIDADE_ZORV = ?";
        p.push_back(x.empresa);
    } else if (falhou) {
        // The entity's rows were not written: the others' are still sent.
        sql += " AND ENTIDADE_ZORV <> ?";
        p.push_back(x.empresa);
    }
    return sql + (conjunto ? " ORDER BY CODIGO" : " ORDER BY ENTIDADE_ZORV, CODIGO");
}

// One element of the kind's item from the stored row.
void S7_elemento(xmlbinding::TXMLNode* item, const TElementoItem& e, const plat::Cursor& cur, size_t coluna,
                 size_t colunaTipo) {
    const std::string v = texto(cur.value(coluna));
    if (e.opcional && apara(v).empty()) return;
    xmlbinding::TXMLNode* no = item;
    std::string caminho = e.caminho;
    for (size_t barra; (barra = caminho.find('/')) != std::string::npos;) {
        no = no->GetChildNode(caminho.substr(0, barra));
        caminho = caminho.substr(barra + 1);
    }
    switch (e.tipo) {
        case TipoElemento::Texto: no->SetChildText(caminho, v); break;
        case TipoElemento::Inteiro: no->SetChildInt(caminho, cur.isNull(coluna) ? 0 : int(cur.getInt(coluna))); break;
        case TipoElemento::Credor:
        case TipoElemento::Cadastral: {
            const std::string t = texto(cur.value(colunaTipo));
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

void S7_itens(Geracao& x, bool falhou) {
    TGeracaoMensal& g = x.g;
    plat::Params p;
    const std::string sql = S7_consulta(x, falhou, p);
    if (!g.gravatabela) {
        const int64_t total = x.db.scalar("SELECT COUNT(*) FROM (" + sql + ")", p).asInt();
        g.Progresso(int(total), 0);
        g.Insere(x.tipo.rotulo);
        g.ESTADO_LINHA(g.i, ESTADO_PREENCHENDO);
    }
    Passo m{x.tipo.numero, "S7 items"};
    // The joint package reads the other entities' rows in the document's
    // view and the entity's own, written by this run after the view began,
    // the usual way; the two come together in CODIGO order, the order of the
    // one statement they stand for.
    plat::Transaction* vista = TGeracaoMensal::BALANCETE_CONJUNTO ? TLeituraConsistente::ATUAL() : nullptr;
    plat::Cursor cur, proprias;
    if (!vista) {
        cur = x.db.open(sql, p);
    } else {
        const std::string base = "SELECT * FROM " + x.tipo.tabela + " WHERE MES = ? AND EXERC = ? AND ENTIDADE_ZORV ";
        const plat::Params q{x.ctx.MM, x.ctx.EXERCICIO, x.empresa};
        cur = x.db.open(base + "<> ? ORDER BY CODIGO", q, vista);
        if (!falhou) proprias = x.db.open(base + "= ? ORDER BY CODIGO", q);
    }
    auto col = [&](const std::string& nome) {
        const int c = cur.indexOf(nome);
        if (c < 0) throw std::runtime_error(x.tipo.tabela + ": Field '" + nome + "' not found");
        return size_t(c);
    };
    struct Elemento {
        const TElementoItem* e;
        size_t coluna;
        size_t colunaTipo;
    };
    std::vector<Elemento> elementos;
    for (const TElementoItem& e : x.tipo.elementos)
        if (ativo(x.ctx, e.condicao))
            elementos.push_back({&e, col(e.coluna), e.colunaTipo.empty() ? 0 : col(e.colunaTipo)});
    const size_t cEnt = col("ENTIDADE_REZERE"), cConta = col("CONTACONTABIL");
    const size_t cSi = col("SALDOINICIAL"), cNi = col("NATINICIAL"), cMc = col("MOVIMENTOCREDITO"),
                 cMd = col("MOVIMENTODEBITO"), cSf = col("SALDOFINAL"), cNf = col("NATFINAL");
    xmlbinding::TXMLNodeCollection* lista = x.ctx.NO_CONTAS_CORRENTES->CollectionFor(x.tipo.item);
    auto poeItem = [&](const plat::Cursor& cur) {
        auto din = [&](size_t c) { return cur.isNull(c) ? plat::Money() : cur.getMoney(c); };
        xmlbinding::TXMLNode* item = lista->AddItem(-1);
        x.ctx.NO_ITEM = item;
        if (x.tipo.elementoEntidade) item->SetChildInt("Entidade", cur.isNull(cEnt) ? 0 : int(cur.getInt(cEnt)));
        for (const Elemento& el : elementos) S7_elemento(item, *el.e, cur, el.coluna, el.colunaTipo);
        if (x.tipo.porItem) x.tipo.porItem(x.ctx, x.tipo, cur);
        item->SetChildText("ContaContabil", texto(cur.value(cConta)));
        xmlbinding::TXMLNode* mov = item->GetChildNode("MovimentoContabil");
        mov->SetChildAmount("SaldoInicial", din(cSi));
        mov->SetChildText("NatInicial", texto(cur.value(cNi)));
        mov->SetChildAmount("MovimentoCredito", din(cMc));
        mov->SetChildAmount("MovimentoDebito", din(cMd));
        mov->SetChildAmount("SaldoFinal", din(cSf));
        mov->SetChildText("NatFinal", texto(cur.value(cNf)));
        if (!x.tipo.semProgressoS7) g.AVANCA_PROGRESSO();
    };
    if (!vista || falhou) {
        while (cur.next()) poeItem(cur);
        return;
    }
    const size_t cCodigo = col("CODIGO");
    bool temOutra = cur.next(), temPropria = proprias.next();
    while (temOutra || temPropria) {
        if (temOutra && (!temPropria || cur.getInt(cCodigo) < proprias.getInt(cCodigo))) {
            poeItem(cur);
            temOutra = cur.next();
        } else {
            poeItem(proprias);
            temPropria = proprias.next();
        }
    }
}

// ---- the kind, step by step ----

void geraTipo(TContextoContasCorrentes& ctx, const TTipoContaCorrente& tipo) {
    Geracao x(ctx, tipo);
    TGeracaoMensal& g = x.g;
    ctx.CHAVE_ANTERIOR.reset();
    const bool valida = TGeracaoMensal::VALIDA_LANCAMENTOS;

    if (tipo.cancelamento == PontoCancelamento::AntesS1 && !g.CONTINUA()) return;
    if (tipo.antesS1) {
        Passo m{tipo.numero, "before S1"};
        tipo.antesS1(ctx, tipo);
        // It may write the journal: what was read before it is read again.
        for (auto& [chave, leitura] : ctx.LEITURAS_PARTILHADAS) leitura.resultado.reset();
    }
    leContas(x);
    if (valida) S1_detalhesVazios(x);
    if (g.VERIFICA_DETALHAMENTO && !tipo.semS2) S2_detalhesDeTotalZero(x);
    if (tipo.cancelamento == PontoCancelamento::EntreS2eS3 && !g.CONTINUA()) return;
    if (tipo.limpaErroAposS2) ctx.ERRO_ENCONTRADO = false;

    bool falhou = false;
    try {
        falhou = DM->GRAVA_EM_TRANSACAO([&] { return S3_a_S6b(x); }) > 0;
    } catch (const Cancelado&) {
        return;
    }
    if (tipo.aposS6b) {
        Passo m{tipo.numero, "after S6b"};
        tipo.aposS6b(ctx, tipo);
    }
    // A failed isolated run sends nothing of the kind.
    if ((TGeracaoMensal::BALANCETE_CONJUNTO || valida) && !(falhou && !TGeracaoMensal::BALANCETE_CONJUNTO))
        S7_itens(x, falhou);
    g.ESTADO_LINHA(g.i, ctx.ERRO_ENCONTRADO ? ESTADO_DADOS_INCORRETOS : ESTADO_GERADO);
}

}  // namespace

void DEFINE_MEDIDOR(MedidorPasso m) { medidor = m; }

void PLANEJA_LEITURAS(TContextoContasCorrentes& ctx, const std::vector<const TTipoContaCorrente*>& tipos) {
    ctx.LEITURAS_PARTILHADAS.clear();
    const bool valida = TGeracaoMensal::VALIDA_LANCAMENTOS;
    std::unordered_map<std::string, int> vezes;
    std::unordered_map<std::string, TContextoContasCorrentes::TLeituraPartilhada> familias;
    for (const TTipoContaCorrente* tipo : tipos) {
        Geracao x(ctx, *tipo);
        // A chart the kind cannot read is told by the kind's own run.
        try {
            leContas(x);
        } catch (const plat::DbError&) {
            continue;
        }
        if (x.contas.empty()) continue;
        if (valida) {
            plat::Params p;
            const std::string sql = S1_consulta(x, p);
            ++vezes[Geracao::chaveDaLeitura(sql, p)];
        }
        if (valida && x.g.gravatabela) {
            const std::string chave = S3_familia(x);
            if (chave.empty()) continue;
            TContextoContasCorrentes::TLeituraPartilhada& f = familias[chave];
            f.tipos.push_back(tipo->numero);
            f.contas.push_back(x.contas);
        }
    }
    for (const auto& [chave, n] : vezes)
        if (n > 1) ctx.LEITURAS_PARTILHADAS[chave].vezes = n;
    for (auto& [chave, f] : familias)
        if (f.tipos.size() > 1) {
            f.vezes = int(f.tipos.size());
            ctx.LEITURAS_PARTILHADAS[chave] = std::move(f);
        }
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

}  // namespace contas_correntes
