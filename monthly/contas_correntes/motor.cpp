// The one engine of the detail kinds: the row check, the zero-total detail
// check, the rewrite of the entity's rows of the month in one unit of work
// (delete, new rows, all-zero rows removed), the comparison with the balances
// sent before and the items of the document. A kind is a description; the
// engine reads the journal in two grouped statements and never per row.

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "app/configuracao.h"
#include "app/dm.h"
#include "app/rotinas.h"
#include "monthly/contas_correntes/UContasCorrentesGeracao.h"
#include "monthly/contas_correntes/tipos_comum.h"
#include "platform/win1252.h"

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

// "(COLUMN IN (?, ...) OR COLUMN IN (?, ...))" (or NOT IN ... AND ...) over
// bound values: Firebird takes at most 1500 items in one list.
std::string emLista(const std::string& coluna, bool fora, const std::vector<plat::Value>& valores, plat::Params& p) {
    const std::string lista = coluna + (fora ? " NOT IN (?" : " IN (?");
    std::string s = "(";
    for (size_t n = 0; n < valores.size(); ++n) {
        if (n % 1000 == 0) s += n == 0 ? lista : (fora ? ") AND " : ") OR ") + lista;
        else s += ",?";
        p.push_back(valores[n]);
    }
    return s + "))";
}

std::string listaContas(const std::vector<std::string>& contas, plat::Params& p) {
    if (contas.empty()) return " AND 1=0 ";
    return " AND " + emLista("CONDIA_TCE.BALCO", false, std::vector<plat::Value>(contas.begin(), contas.end()), p) +
           " ";
}

// A template's "{NAME}" by the first of `fontes` that has it; an unknown
// name stays as it is.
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

std::string preenche(const std::string& modelo, std::initializer_list<const Valores*> fontes) {
    std::string r;
    for (size_t k = 0; k < modelo.size();) {
        if (modelo[k] == '{') {
            const size_t f = modelo.find('}', k);
            if (f != std::string::npos) {
                const std::string_view nome(modelo.data() + k + 1, f - k - 1);
                bool achou = false;
                for (const Valores* v : fontes) {
                    const plat::Value* valor = v->busca(nome);
                    if (!valor) continue;
                    r += texto(*valor);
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
    v.reserve(rs.columns.size());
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

// ---- the entity's, body's and unit's codes looked up by the program ----
//
// Joining TABEMPRESA, TABORGAO and TABUNIDADE to every journal row costs the
// engine more than reading the row: the statements read the journal alone,
// with the raw columns the joins take (UG, CODLO, UO, UE), and the program
// looks the three codes up, merges the groups that meet on the same codes and
// puts the month's groups in the order the engine would have given them.

bool buscasNoPrograma = true;

enum class Busca { Nenhuma, Entidade, Uo, Ue };

std::string compacta(const std::string& e) {
    std::string r;
    for (char c : e)
        if (c != ' ') r += char(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

Busca buscaDe(const std::string& expressao) {
    const std::string e = compacta(expressao);
    if (e == "TABEMPRESA.CODREZERE") return Busca::Entidade;
    if (e == "COALESCE(CONDIA_TCE.UO,TABORGAO.CODREZERE)") return Busca::Uo;
    if (e == "COALESCE(CONDIA_TCE.UE,TABUNIDADE.CODREZERE)") return Busca::Ue;
    return Busca::Nenhuma;
}

bool citaTabelasDeCodigo(const std::string& expressao) {
    const std::string e = compacta(expressao);
    return e.find("TABEMPRESA") != std::string::npos || e.find("TABORGAO") != std::string::npos ||
           e.find("TABUNIDADE") != std::string::npos;
}

// Characters [inicio, inicio + n) of UTF-8 text, as SUBSTRING counts them.
std::string caracteres(const std::string& s, size_t inicio, size_t n) {
    size_t i = 0, c = 0, de = std::string::npos;
    for (; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
        if (c == inicio) de = i;
        if (c == inicio + n) break;
        ++c;
    }
    return de == std::string::npos ? std::string() : s.substr(de, i - de);
}

size_t contaCaracteres(const std::string& s) {
    size_t n = 0;
    for (char ch : s) n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    return n;
}

// Text in the order of the connection's character set (WIN1252, byte by
// byte), the shorter filled with blanks.
int comparaTexto(const std::string& a, const std::string& b) {
    auto ascii = [](const std::string& s) {
        for (char c : s)
            if (static_cast<unsigned char>(c) >= 0x80) return false;
        return true;
    };
    const bool simples = ascii(a) && ascii(b);
    const std::string x = simples ? std::string() : plat::win1252::fromUtf8(a);
    const std::string y = simples ? std::string() : plat::win1252::fromUtf8(b);
    const std::string& p = simples ? a : x;
    const std::string& q = simples ? b : y;
    for (size_t i = 0, n = std::max(p.size(), q.size()); i < n; ++i) {
        const unsigned char u = i < p.size() ? static_cast<unsigned char>(p[i]) : ' ';
        const unsigned char v = i < q.size() ? static_cast<unsigned char>(q[i]) : ' ';
        if (u != v) return u < v ? -1 : 1;
    }
    return 0;
}

// ORDER BY's ascending order: nulls first.
int comparaComoOMotor(const plat::Value& a, const plat::Value& b) {
    if (a.isString() && b.isString()) return comparaTexto(a.asString(), b.asString());
    return plat::Value::compare(a, b);
}

// The three tables, read once per kind. Not usable (the statements keep
// their joins) when a key repeats, for a join would then double rows.
struct Codigos {
    bool usavel = true;
    std::unordered_map<int64_t, plat::Value> empresas;      // EMPRESA: CODREZERE
    std::unordered_map<std::string, plat::Value> orgaos;    // PODER "|" ORGAO without trailing blanks
    std::unordered_map<std::string, plat::Value> unidades;  // CODLO without trailing blanks

    explicit Codigos(plat::Database& db) {
        for (const auto& l : db.select("SELECT EMPRESA, CODREZERE FROM TABEMPRESA").rows)
            usavel = usavel && !l[0].isNull() && empresas.emplace(l[0].asInt(), l[1]).second;
        for (const auto& l : db.select("SELECT PODER, ORGAO, CODREZERE FROM TABORGAO").rows)
            usavel = usavel && !l[0].isNull() && !l[1].isNull() &&
                     orgaos
                         .emplace(SEM_BRANCOS_A_DIREITA(l[0].asString()) + "|" + SEM_BRANCOS_A_DIREITA(l[1].asString()),
                                  l[2])
                         .second;
        for (const auto& l : db.select("SELECT CODLO, CODREZERE FROM TABUNIDADE").rows)
            usavel = usavel && !l[0].isNull() && unidades.emplace(SEM_BRANCOS_A_DIREITA(l[0].asString()), l[1]).second;
    }

    bool existe(const plat::Value& ug) const { return !ug.isNull() && empresas.count(ug.asInt()) > 0; }
    plat::Value entidade(const plat::Value& ug) const {
        if (ug.isNull()) return {};
        const auto it = empresas.find(ug.asInt());
        return it == empresas.end() ? plat::Value() : it->second;
    }
    plat::Value uo(const plat::Value& uo, const plat::Value& codlo) const {
        if (!uo.isNull() || codlo.isNull()) return uo;
        const std::string c = codlo.asString();
        const auto it =
            orgaos.find(SEM_BRANCOS_A_DIREITA(caracteres(c, 0, 2)) + "|" + SEM_BRANCOS_A_DIREITA(caracteres(c, 2, 2)));
        return it == orgaos.end() ? plat::Value() : it->second;
    }
    plat::Value ue(const plat::Value& ue, const plat::Value& codlo) const {
        if (!ue.isNull() || codlo.isNull()) return ue;
        const auto it = unidades.find(SEM_BRANCOS_A_DIREITA(codlo.asString()));
        return it == unidades.end() ? plat::Value() : it->second;
    }
};

plat::Column coluna(const std::string& nome) {
    plat::Column c;
    c.name = nome;
    return c;
}

// How a kind's statements read the journal without the joins: each output
// column either comes as it is or is looked up from the raw columns.
struct SemJuncoes {
    bool ativo = false;
    bool exigeEmpresa = false;  // an inner join: rows of no known entity are not the kind's
    std::unique_ptr<Codigos> codigos;

    // The raw columns a set of lookups needs, and where they are in a row.
    struct Brutas {
        std::string sql;  // ", CONDIA_TCE.UG AS BUSCA_UG ..."
        int ug = -1, codlo = -1, uo = -1, ue = -1;
    };
    Brutas brutas(const std::vector<Busca>& buscas, size_t primeira) const {
        bool ug = exigeEmpresa, local = false, uo = false, ue = false;
        for (Busca b : buscas) {
            ug = ug || b == Busca::Entidade;
            uo = uo || b == Busca::Uo;
            ue = ue || b == Busca::Ue;
        }
        local = uo || ue;
        Brutas r;
        int k = int(primeira);
        auto poe = [&](bool quer, const char* sql, int& onde) {
            if (!quer) return;
            r.sql += sql;
            onde = k++;
        };
        poe(ug, ", CONDIA_TCE.UG AS BUSCA_UG", r.ug);
        poe(local, ", CONDIA_TCE.CODLO AS BUSCA_CODLO", r.codlo);
        poe(uo, ", CONDIA_TCE.UO AS BUSCA_UO", r.uo);
        poe(ue, ", CONDIA_TCE.UE AS BUSCA_UE", r.ue);
        return r;
    }
    plat::Value resolve(Busca b, const Brutas& r, const std::vector<plat::Value>& l) const {
        switch (b) {
            case Busca::Entidade: return codigos->entidade(l[size_t(r.ug)]);
            case Busca::Uo: return codigos->uo(l[size_t(r.uo)], l[size_t(r.codlo)]);
            case Busca::Ue: return codigos->ue(l[size_t(r.ue)], l[size_t(r.codlo)]);
            case Busca::Nenhuma: break;
        }
        return {};
    }
};

// Whether a kind's joins and columns allow the program's lookups: only the
// three joins, and those tables named only in the three known columns.
SemJuncoes planoSemJuncoes(plat::Database& db, const TTipoContaCorrente& tipo,
                           const std::vector<std::string>& expressoes) {
    SemJuncoes p;
    if (!buscasNoPrograma || tipo.juncoes.empty()) return p;
    bool orgao = false, unidade = false, empresa = false;
    for (const std::string& j : tipo.juncoes) {
        if (j == JUNCOES_LOCAL[0]) orgao = true;
        else if (j == JUNCOES_LOCAL[1]) unidade = true;
        else if (j == JUNCOES_LOCAL[2]) empresa = true;
        else if (j == JUNCAO_TABEMPRESA) empresa = p.exigeEmpresa = true;
        else return p;
    }
    for (const std::string& e : expressoes) {
        const Busca b = buscaDe(e);
        if (b == Busca::Nenhuma
                ? citaTabelasDeCodigo(e)
                : (b == Busca::Entidade && !empresa) || (b == Busca::Uo && !orgao) || (b == Busca::Ue && !unidade))
            return p;
    }
    p.codigos = std::make_unique<Codigos>(db);
    p.ativo = p.codigos->usavel;
    return p;
}

// Rows whose column holds none of the values; every row without values.
std::string foraDe(const std::string& coluna, const std::vector<plat::Value>& valores, plat::Params& p) {
    return valores.empty() ? "1=1" : emLista(coluna, true, valores, p);
}

// A condition the engine can test on the raw columns that holds for every
// row whose looked-up code is null (and for few others).
std::string talvezNulo(const SemJuncoes& sj, Busca b, plat::Params& p) {
    std::vector<plat::Value> v;
    switch (b) {
        case Busca::Entidade:
            for (const auto& [empresa, codigo] : sj.codigos->empresas)
                if (!codigo.isNull()) v.emplace_back(empresa);
            return foraDe("CONDIA_TCE.UG", v, p);
        case Busca::Uo:
            for (const auto& [chave, codigo] : sj.codigos->orgaos) {
                const std::string poder = chave.substr(0, chave.find('|')), orgao = chave.substr(chave.find('|') + 1);
                if (codigo.isNull() || contaCaracteres(poder) > 2 || contaCaracteres(orgao) > 2) continue;
                v.emplace_back(poder + std::string(2 - contaCaracteres(poder), ' ') + orgao);
            }
            return "CONDIA_TCE.UO IS NULL AND (CONDIA_TCE.CODLO IS NULL OR " +
                   foraDe("SUBSTRING(CONDIA_TCE.CODLO FROM 1 FOR 4)", v, p) + ")";
        case Busca::Ue:
            for (const auto& [codlo, codigo] : sj.codigos->unidades)
                if (!codigo.isNull()) v.emplace_back(codlo);
            return "CONDIA_TCE.UE IS NULL AND (CONDIA_TCE.CODLO IS NULL OR " + foraDe("CONDIA_TCE.CODLO", v, p) + ")";
        case Busca::Nenhuma: break;
    }
    return "1=1";
}

// A grouped statement of S3 (the openings, or the month's groups when
// `ordem` gives its ORDER BY positions) read without the joins: the same
// columns, groups and order as the joined statement, `onde` being its WHERE.
plat::ResultSet leAgrupado(plat::Database& db, const SemJuncoes& sj, const std::vector<std::string>& expressoes,
                           const std::vector<std::string>& nomes, const std::string& onde, const plat::Params& p,
                           const std::vector<int>* ordem) {
    std::vector<Busca> buscas;
    std::vector<int> deOnde;  // position of a column as it comes
    std::string sql = "SELECT ";
    int k = 0;
    for (const std::string& e : expressoes) {
        buscas.push_back(buscaDe(e));
        deOnde.push_back(buscas.back() == Busca::Nenhuma ? k : -1);
        if (buscas.back() == Busca::Nenhuma) sql += (k++ ? ", " : "") + e;
    }
    const SemJuncoes::Brutas r = sj.brutas(buscas, size_t(k));
    sql += k ? r.sql : r.sql.substr(2);
    const int n = k + (r.ug >= 0) + (r.codlo >= 0) + (r.uo >= 0) + (r.ue >= 0);
    sql += ", SUM(CONDIA_TCE.CREDI) CREDI, SUM(CONDIA_TCE.DEBIT) DEBIT FROM CONDIA_TCE " + onde + " GROUP BY ";
    for (int c = 1; c <= n; ++c) sql += (c > 1 ? "," : "") + std::to_string(c);

    plat::ResultSet rs;
    for (const std::string& nome : nomes) rs.columns.push_back(coluna(nome));
    rs.columns.push_back(coluna("CREDI"));
    rs.columns.push_back(coluna("DEBIT"));
    const size_t ng = expressoes.size();
    std::unordered_map<std::string, size_t> grupos;
    auto soma = [](plat::Value& total, const plat::Value& v) {
        if (v.isNull()) return;
        total = total.isNull() ? v : plat::Value(total.asMoney() + v.asMoney());
    };
    plat::Cursor cur = db.open(sql, p);
    std::vector<plat::Value> l(size_t(n) + 2), chave(ng);
    while (cur.next()) {
        for (size_t c = 0; c < l.size(); ++c) l[c] = cur.value(c);
        if (sj.exigeEmpresa && !sj.codigos->existe(l[size_t(r.ug)])) continue;
        std::vector<plat::Value> g(ng + 2);
        for (size_t c = 0; c < ng; ++c) {
            g[c] = deOnde[c] >= 0 ? l[size_t(deOnde[c])] : sj.resolve(buscas[c], r, l);
            // One group where the engine sees one: text without its trailing blanks.
            chave[c] = g[c].isString() ? plat::Value(SEM_BRANCOS_A_DIREITA(g[c].asString())) : g[c];
        }
        const auto [it, novo] = grupos.try_emplace(CHAVE(chave), rs.rows.size());
        if (novo) {
            g[ng] = l[size_t(n)];
            g[ng + 1] = l[size_t(n) + 1];
            rs.rows.push_back(std::move(g));
        } else {
            soma(rs.rows[it->second][ng], l[size_t(n)]);
            soma(rs.rows[it->second][ng + 1], l[size_t(n) + 1]);
        }
    }
    if (ordem)
        std::sort(rs.rows.begin(), rs.rows.end(), [&](const auto& a, const auto& b) {
            for (int posicao : *ordem)
                if (const int c = comparaComoOMotor(a[size_t(posicao - 1)], b[size_t(posicao - 1)])) return c < 0;
            return false;
        });
    return rs;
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

void DEFINE_BUSCAS_NO_PROGRAMA(bool ligado) { buscasNoPrograma = ligado; }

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

    std::vector<TColunaS1> s1;
    for (const TColunaS1& c : tipo.s1)
        if (ativo(ctx, c.condicao)) s1.push_back(c);
    std::vector<std::string> expressoesGrupo, nomesGrupo;
    for (const TColunaGrupo& c : grupo) {
        expressoesGrupo.push_back(expressao(g, c.expressao));
        nomesGrupo.push_back(c.nome);
    }
    const SemJuncoes sj = [&] {
        std::vector<std::string> todas = expressoesGrupo;
        if (!tipo.s1SemJuncoes)
            for (const TColunaS1& c : s1) todas.push_back(c.expressao);
        return contas.empty() ? SemJuncoes{} : planoSemJuncoes(db, tipo, todas);
    }();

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
        // Without the joins the looked-up columns come raw, after the others.
        const bool bruto = sj.ativo && !tipo.s1SemJuncoes;
        std::vector<Busca> buscas;
        std::vector<int> deOnde;
        int k = 6;
        for (const TColunaS1& c : s1) {
            buscas.push_back(bruto ? buscaDe(c.expressao) : Busca::Nenhuma);
            deOnde.push_back(buscas.back() == Busca::Nenhuma ? k++ : -1);
            if (buscas.back() == Busca::Nenhuma) sql += ", " + c.expressao + " AS " + c.nome;
        }
        const SemJuncoes::Brutas brutas = bruto ? sj.brutas(buscas, size_t(k)) : SemJuncoes::Brutas{};
        const int ibalco = k + (brutas.ug >= 0) + (brutas.codlo >= 0) + (brutas.uo >= 0) + (brutas.ue >= 0);
        sql += brutas.sql;
        sql += ", CONDIA_TCE.BALCO FROM CONDIA_TCE " + (tipo.s1SemJuncoes || bruto ? std::string() : juncoes) +
               "WHERE 1=1 ";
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
        for (size_t c = 0; c < s1.size(); ++c)
            if (!s1[c].soLinha)
                sql += " OR (" +
                       (buscas[c] == Busca::Nenhuma ? s1[c].expressao + " IS NULL" : talvezNulo(sj, buscas[c], p)) +
                       ")";
        sql += ") ORDER BY 1, CONDIA_TCE.BALCO";
        const plat::ResultSet rs = [&] {
            Passo m{tipo.numero, "S1 empty details"};
            if (!bruto) return le(sql, p);
            // The rows as the joined statement lists them: codes looked up,
            // rows the join drops or no empty column keeps left out.
            plat::ResultSet r;
            for (const char* nome : {"SEQUENCIA", "EVENTO", "GRUPO", "IE", "DISCRI", "UG"})
                r.columns.push_back(coluna(nome));
            for (const TColunaS1& c : s1) r.columns.push_back(coluna(c.nome));
            r.columns.push_back(coluna("BALCO"));
            plat::Cursor cur = db.open(sql, p);
            std::vector<plat::Value> l(size_t(ibalco) + 1);
            while (cur.next()) {
                for (size_t c = 0; c < l.size(); ++c) l[c] = cur.value(c);
                if (sj.exigeEmpresa && !sj.codigos->existe(l[5])) continue;
                std::vector<plat::Value> v(l.begin(), l.begin() + 6);
                bool vazio = l[size_t(ibalco)].isNull() || l[5].isNull();
                for (size_t c = 0; c < s1.size(); ++c) {
                    v.push_back(deOnde[c] >= 0 ? l[size_t(deOnde[c])] : sj.resolve(buscas[c], brutas, l));
                    vazio = vazio || (!s1[c].soLinha && v.back().isNull());
                }
                v.push_back(l[size_t(ibalco)]);
                if (vazio) r.rows.push_back(std::move(v));
            }
            return r;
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
    std::vector<int> posicoesOrdem;
    {
        std::vector<bool> usado(grupo.size() + 1, false);
        bool primeiro = true;
        auto poe = [&](int k) {
            if (k < 1 || k > int(grupo.size()) || usado[size_t(k)]) return;
            usado[size_t(k)] = true;
            posicoesOrdem.push_back(k);
            ordena += (primeiro ? "" : ",") + std::to_string(k);
            primeiro = false;
        };
        if (!tipo.semOrderBy)
            for (int k : tipo.orderBy) poe(k);
        for (int k = 1; k <= int(grupo.size()); ++k) poe(k);
        ordena += " ";
    }
    const std::string diferenca = "CAST(SUM(CONDIA_TCE.DEBIT) AS NUMERIC(14,2)) - CAST(SUM(CONDIA_TCE.CREDI) AS NUMERIC(14,2))";

    // A grouped statement of S3 over `onde`, in the groups' order when
    // `ordenado`: the journal alone when the program looks the codes up.
    auto agrupado = [&](const std::string& onde, const plat::Params& p, bool ordenado) {
        if (sj.ativo)
            return leAgrupado(db, sj, expressoesGrupo, nomesGrupo, onde, p, ordenado ? &posicoesOrdem : nullptr);
        return le("SELECT " + colunas + "SUM(CONDIA_TCE.CREDI) CREDI, SUM(CONDIA_TCE.DEBIT) DEBIT FROM CONDIA_TCE " +
                      juncoes + onde + agrupa + (ordenado ? ordena : std::string()),
                  p);
    };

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
                std::string onde = "WHERE 1=1 ";
                onde += listaContas(contas, p);
                onde += " AND CONDIA_TCE.DATAE<? ";
                p.emplace_back(ctx.DATA_INICIAL);
                junta(onde, p, semIndiceIe(ctx.FILTRO_IE_ANTERIOR));
                onde += " ";
                Passo m{tipo.numero, "S3 openings"};
                const plat::ResultSet rs = agrupado(onde, p, false);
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
            std::string onde = "WHERE 1=1 ";
            onde += listaContas(contas, p);
            junta(onde, p, ctx.FILTRO_PERIODO);
            junta(onde, p, semIndiceIe(ctx.FILTRO_IE_MOVIMENTO));
            junta(onde, p, ctx.FILTRO_CONTA);
            onde += " ";
            const plat::ResultSet rs = [&] {
                Passo m{tipo.numero, "S3 month groups"};
                return agrupado(onde, p, true);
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
                    if (it != anteriores.end()) {
                        if (it->second.saldoFinal.round(2) != si) {
                            Valores extra{{"SALDOINICIAL", valorS5(si)}};
                            extra["ANTERIOR"] = valorS5(it->second.saldoFinal.round(2));
                            memo.Add(preenche(variante ? tipo.mensagemS5DiferencaVariante : tipo.mensagemS5Diferenca,
                                              {&extra, &row, &grupoV}));
                            ctx.ERRO_ENCONTRADO = true;
                        }
                    } else if (!si.isZero()) {
                        const Valores extra{{"SALDOINICIAL", valorS5(si)}};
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
