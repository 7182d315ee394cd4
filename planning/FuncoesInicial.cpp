#include "planning/FuncoesInicial.h"

#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "app/dm.h"
#include "app/rotinas.h"
#include "planning/ConsultasLOA.h"
#include "platform/silentabort.h"
#include "platform/value.h"

using plat::Date;
using plat::Money;
using plat::Value;

namespace {

using Quantia = std::optional<Money>;  // null in the database stays null

struct Lei {
    std::optional<Date> dtinialt;
    std::string tipo_lanc;
};

struct Programa {
    int codprog = 0;
    std::string programa, justif, tipo_lanc, ppa, ldo;
    bool temJustif = false;
    std::optional<int> codlei;
};

struct ProgramaCadastro {
    Value nome, tipo, objetivo;
    std::string reenvio;
    Value tiporeenvio;
};

struct Acao {
    int codacao = 0;
    std::optional<int> codprog;
    Value empresa, local, projativ, poder, orgao, unidade, funcao, subfuncao;
    std::array<Quantia, 4> ano, meta;
    std::string tipo_lanc;
    std::optional<int> codlei;
};

struct AcaoAlt {
    int codacao = 0;
    std::optional<int> codprog;
    int codlei = 0;
    std::string situacao;
    std::array<Quantia, 4> ano, meta;
};

struct Meta {
    int codmeta = 0;
    int codprog = 0;
    Value descricao, unidade;
    std::array<Quantia, 6> valores;  // INDICER, INDICEF, ANO1..ANO4
    std::string tipo_lanc;
    std::optional<int> codlei;
};

struct MetaAlt {
    int codmeta = 0;
    int codlei = 0;
    std::string situacao;
    std::array<Quantia, 6> valores;
};

struct ProjAtiv {
    Value nome, tipo, indicador, unidade;
};

std::optional<int> inteiro(const Value& v) {
    if (v.isNull()) return std::nullopt;
    return int(v.asInt());
}

Quantia quantia(const Value& v) {
    if (v.isNull()) return std::nullopt;
    return v.asMoney();
}

std::string texto(const Value& v) { return v.isNull() ? std::string() : v.asString(); }

std::string maiusculas(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

// "dd.mm.yyyy" as the database reads it in a comparison with a date; an
// empty or malformed text is the conversion error the statement would raise.
Date dataDoTexto(const std::string& t) {
    int d = 0, m = 0, a = 0;
    char p1 = 0, p2 = 0;
    if (t.size() == 10 && std::sscanf(t.c_str(), "%2d%c%2d%c%4d", &d, &p1, &m, &p2, &a) == 5 && p1 == '.' &&
        p2 == '.') {
        Date r{a, m, d};
        if (r.valid()) return r;
    }
    throw std::runtime_error("conversion error from string \"" + t + "\"");
}

// SUM over rows: null when no row has a value.
struct Soma {
    Quantia v;
    void add(const Quantia& q) {
        if (q) v = v ? *v + *q : *q;
    }
    Money ou0() const { return v.value_or(Money()); }
};

}  // namespace

namespace {

// Rows read in the table's own order put in the order of their key (a
// primary key: no two alike), sorted only when they are not in it already,
// as they mostly are.
template <class Linhas, class Chave>
void porChave(Linhas& linhas, Chave chave) {
    const auto menor = [&](const auto& a, const auto& b) { return chave(a) < chave(b); };
    if (!std::is_sorted(linhas.begin(), linhas.end(), menor)) std::sort(linhas.begin(), linhas.end(), menor);
}

// "?,?,…" for the codes of `linhas`, their values bound after those of `params`.
template <class Linhas, class Codigo>
std::string marcas(const Linhas& linhas, Codigo codigo, plat::Params& params) {
    std::string lista;
    for (const auto& l : linhas) {
        lista += lista.empty() ? "?" : ",?";
        params.push_back(codigo(l));
    }
    return lista;
}

}  // namespace

struct FuncoesInicial::Plano {
    std::unordered_map<int, Lei> leis;
    std::vector<Programa> programas;  // in CODPROG order
    std::unordered_map<int, size_t> programaPorCod;
    std::map<std::string, ProgramaCadastro> tabprograma;
    std::vector<std::pair<int, int>> progAltEx;  // (CODPROG, CODLEI) of 'EX' rows
    // Thousands of rows of some hundred bytes: kept in blocks, which a
    // growing set never copies (a vector doubling would touch its pages twice).
    std::deque<Acao> acoes;  // in CODACAO order
    std::unordered_map<int, std::vector<size_t>> acoesPorPrograma;  // in CODACAO order
    std::unordered_map<int, size_t> primeiraPorPrograma;             // in the table's order
    std::vector<AcaoAlt> acaoAlt;
    std::unordered_map<int, std::vector<size_t>> acaoAltPorAcao;
    std::unordered_map<int, std::vector<size_t>> acaoAltPorPrograma;  // by PPA_ACAOALT.CODPROG
    std::deque<Meta> metas;  // in CODMETA order
    std::unordered_map<int, std::vector<size_t>> metasPorPrograma;
    std::vector<MetaAlt> metaAlt;
    std::unordered_map<int, std::vector<size_t>> metaAltPorMeta;
    std::string mexer;
    // Actions, their changes, indicators and theirs: none read yet, those of
    // some programs only, or all.
    enum class Detalhe { Nenhum, Parcial, Completo } detalhe = Detalhe::Nenhum;
    std::set<int> escopo;  // the programs of a partial reading
    bool soIndicadores = false;  // no reading yet but every program's indicators
    bool soAcoes = false;        // no reading yet but every program's actions
    unsigned colunas = 0;        // the actions' columns read (FuncoesInicial::Coluna)
    void limpaDetalhe() {
        acoes.clear();
        acoesPorPrograma.clear();
        primeiraPorPrograma.clear();
        acaoAlt.clear();
        acaoAltPorAcao.clear();
        acaoAltPorPrograma.clear();
        metas.clear();
        metasPorPrograma.clear();
        metaAlt.clear();
        metaAltPorMeta.clear();
        escopo.clear();
        detalhe = Detalhe::Nenhum;
        soIndicadores = false;
        soAcoes = false;
        colunas = 0;
    }

    bool emVigor(std::optional<int> codlei, const Date& corte) const {
        if (!codlei) return false;
        auto it = leis.find(*codlei);
        return it != leis.end() && it->second.dtinialt && *it->second.dtinialt <= corte;
    }
    bool alteracaoEmVigor(std::optional<int> codlei, const Date& corte) const {
        if (!codlei) return false;
        auto it = leis.find(*codlei);
        return it != leis.end() && it->second.tipo_lanc == "AL" && it->second.dtinialt &&
               *it->second.dtinialt <= corte;
    }
    bool leiExiste(std::optional<int> codlei) const { return codlei && leis.count(*codlei); }
    // Actions removed by an 'EX' change of a law in force at the cut.
    std::unordered_set<int> acoesExcluidas(const Date& corte) const {
        std::unordered_set<int> r;
        for (const AcaoAlt& a : acaoAlt)
            if (a.situacao == "EX" && emVigor(a.codlei, corte)) r.insert(a.codacao);
        return r;
    }
    std::unordered_set<int> programasExcluidos(const Date& corte) const {
        std::unordered_set<int> r;
        for (auto [prog, lei] : progAltEx)
            if (emVigor(lei, corte)) r.insert(prog);
        return r;
    }
    std::unordered_set<int> metasExcluidas(const Date& corte) const {
        std::unordered_set<int> r;
        for (const MetaAlt& m : metaAlt)
            if (m.situacao == "EX" && emVigor(m.codlei, corte)) r.insert(m.codmeta);
        return r;
    }
    // The program's first action as the table stores them (what a FIRST 1
    // without order finds): its entity and location.
    const Acao* primeiraAcao(int codprog) const {
        auto it = primeiraPorPrograma.find(codprog);
        return it == primeiraPorPrograma.end() ? nullptr : &acoes[it->second];
    }
};

FuncoesInicial::FuncoesInicial(TDM& dm, std::function<bool()> cancelado)
    : dm_(dm), cancelado_(std::move(cancelado)) {}

FuncoesInicial::~FuncoesInicial() = default;

void FuncoesInicial::INICIO(unsigned colunas) {
    previstas_ = colunas;
    colunaAnoLdo_.reset();
    plano_.reset();
    orcamento_.reset();
}

const std::string& FuncoesInicial::COLUNA_ANO_LDO() {
    if (!colunaAnoLdo_) {
        // Counted in the routine that asks, or apart when a writer asks first.
        medida(rotina_.empty() ? "COLUNA_ANO_LDO" : rotina_).comandos += 2;
        colunaAnoLdo_ = CAMPO_ANO_LDO(dm_.Conexao.database(), "CAMPO");
    }
    return *colunaAnoLdo_;
}

void FuncoesInicial::polla() {
    if (cancelado_ && cancelado_()) throw plat::SilentAbort();
}

FuncoesInicial::Plano& FuncoesInicial::planoBase() {
    if (plano_) return *plano_;
    auto p = std::make_unique<Plano>();
    plat::Database& db = dm_.Conexao.database();
    Medida& m = medida(rotina_);
    auto select = [&](const char* sql) {
        ++m.comandos;
        return db.select(sql);
    };

    plat::ResultSet rs = select("SELECT MEXER FROM CADCLI");
    if (!rs.empty()) p->mexer = texto(rs.rows[0][0]);

    rs = select("SELECT CODLEI, DTINIALT, TIPO_LANC FROM PPA_CADASTRO");
    for (auto& r : rs.rows) {
        Lei l;
        if (!r[1].isNull()) l.dtinialt = r[1].asDate();
        l.tipo_lanc = texto(r[2]);
        p->leis[int(r[0].asInt())] = l;
    }

    rs = select(
        "SELECT CODPROG, PROGRAMA, CAST(SUBSTRING(JUSTIF FROM 1 FOR 255) AS VARCHAR(255)), TIPO_LANC, CODLEI, "
        "PPA, LDO FROM PPA_PROGRAMA ORDER BY CODPROG");
    for (auto& r : rs.rows) {
        Programa g;
        g.codprog = int(r[0].asInt());
        g.programa = texto(r[1]);
        g.temJustif = !r[2].isNull();
        g.justif = texto(r[2]);
        g.tipo_lanc = texto(r[3]);
        g.codlei = inteiro(r[4]);
        g.ppa = texto(r[5]);
        g.ldo = texto(r[6]);
        p->programaPorCod[g.codprog] = p->programas.size();
        p->programas.push_back(std::move(g));
    }

    rs = select(
        "SELECT PROGRAMA, NOME, TIPO, CAST(SUBSTRING(OBJETIVO FROM 1 FOR 255) AS VARCHAR(255)), REENVIO, "
        "TIPOREENVIO FROM TABPROGRAMA");
    for (auto& r : rs.rows) p->tabprograma[texto(r[0])] = {r[1], r[2], r[3], texto(r[4]), r[5]};

    rs = select("SELECT CODPROG, CODLEI FROM PPA_PROGALT WHERE SITUACAO = 'EX'");
    for (auto& r : rs.rows) p->progAltEx.emplace_back(int(r[0].asInt()), int(r[1].asInt()));

    plano_ = std::move(p);
    return *plano_;
}

// The columns the plan's actions were read with; UNIDADE brings LOCAL.
static unsigned colunasLidas(unsigned c) { return (c & FuncoesInicial::UNIDADE) ? (c | FuncoesInicial::LOCAL) : c; }

FuncoesInicial::Plano& FuncoesInicial::plano(unsigned colunas) {
    Plano& p = planoBase();
    if (p.detalhe != Plano::Detalhe::Completo || (colunas & ~p.colunas))
        carregaDetalhe(nullptr, true, true, colunas | p.colunas);
    return p;
}

FuncoesInicial::Plano& FuncoesInicial::planoDe(const std::vector<int>& programas, unsigned colunas) {
    Plano& p = planoBase();
    const bool faltam = (colunas & ~p.colunas) != 0;
    if (p.detalhe == Plano::Detalhe::Completo && !faltam) return p;
    if (p.detalhe == Plano::Detalhe::Parcial && !faltam &&
        std::all_of(programas.begin(), programas.end(), [&](int c) { return p.escopo.count(c) > 0; }))
        return p;
    // A long list costs more than the whole tables.
    const bool todos = programas.size() > 200 || p.detalhe == Plano::Detalhe::Completo;
    carregaDetalhe(todos ? nullptr : &programas, true, true, colunas | p.colunas);
    return p;
}

FuncoesInicial::Plano& FuncoesInicial::planoIndicadores() {
    Plano& p = planoBase();
    if (p.detalhe == Plano::Detalhe::Completo || p.soIndicadores) return p;
    carregaDetalhe(nullptr, false, true, 0);
    return p;
}

FuncoesInicial::Plano& FuncoesInicial::planoAcoes(unsigned colunas) {
    Plano& p = planoBase();
    if ((p.detalhe == Plano::Detalhe::Completo || p.soAcoes) && !(colunas & ~p.colunas)) return p;
    if (p.detalhe == Plano::Detalhe::Completo) carregaDetalhe(nullptr, true, true, colunas | p.colunas);
    else carregaDetalhe(nullptr, true, false, colunas | p.colunas);
    return p;
}

void FuncoesInicial::carregaDetalhe(const std::vector<int>* programas, bool acoes, bool indicadores, unsigned colunas) {
    Plano& pl = *plano_;
    pl.limpaDetalhe();
    // What the writer said its routines use is read with the first reading.
    colunas = acoes ? colunasLidas(colunas | previstas_) : 0;
    Plano* p = &pl;
    plat::Database& db = dm_.Conexao.database();
    Medida& m = medida(rotina_);
    // The programs' keys as bound values, once for each list the statement holds.
    plat::Params chaves;
    const std::string lista = programas ? marcas(*programas, [](int c) { return c; }, chaves) : std::string();
    // No program: every statement would come back empty (IN (NULL) holds for no row).
    const bool nenhum = programas && programas->empty();
    // The statement with the programs' filter, and its values.
    auto comando = [&](std::string sql, const char* filtro, int vezes) {
        ++m.comandos;
        plat::Params params;
        if (programas) {
            std::string f = filtro;
            for (size_t k; (k = f.find("@")) != std::string::npos;) f.replace(k, 1, lista);
            const size_t ordem = sql.find(" ORDER BY");
            sql.insert(ordem == std::string::npos ? sql.size() : ordem, f);
            for (int v = 0; v < vezes; ++v) params.insert(params.end(), chaves.begin(), chaves.end());
        }
        return std::pair{sql, params};
    };
    auto select = [&](std::string sql, const char* filtro, int vezes) {
        if (nenhum) return plat::ResultSet();
        const auto [texto, params] = comando(std::move(sql), filtro, vezes);
        return db.select(texto, params);
    };
    plat::ResultSet rs;
    if (acoes) {
        // Only the columns the routines use: the engine's fetch costs by the column.
        std::string sql = "SELECT CODACAO, CODPROG, EMPRESA, TIPO_LANC, CODLEI";
        const bool unidade = colunas & UNIDADE;
        if (unidade) sql += ", PODER, ORGAO, UNIDADE";
        else if (colunas & LOCAL) sql += ", PODER||ORGAO||UNIDADE";
        if (colunas & PROJATIV) sql += ", PROJATIV";
        if (colunas & FUNCIONAL) sql += ", FUNCAO, SUBFUNCAO";
        std::string anos;
        for (int k = 0; k < 4; ++k)
            if (colunas & (ANO1 << k)) anos += ", ANO" + std::to_string(k + 1);
        std::string metas;
        for (int k = 0; k < 4; ++k)
            if (colunas & (META1 << k)) metas += ", META" + std::to_string(k + 1);
        // Thousands of rows: read through a cursor, the numbers straight from the fetch buffer.
        // In the table's own order, put in CODACAO order here only when it is
        // not that already: the engine's ORDER BY walks the key's index a
        // record at a time or sorts, several times the reading itself.
        if (!nenhum) {
            const auto [texto, params] = comando(sql + anos + metas + " FROM PPA_ACOES", " WHERE CODPROG IN (@)", 1);
            plat::Cursor k = db.open(texto, params);
            auto quantiaDe = [&](size_t i) { return k.isNull(i) ? Quantia() : Quantia(k.getMoney(i)); };
            while (k.next()) {
                Acao a;
                a.codacao = int(k.getInt(0));
                if (!k.isNull(1)) a.codprog = int(k.getInt(1));
                a.empresa = k.value(2);
                a.tipo_lanc = k.isNull(3) ? std::string() : k.getString(3);
                if (!k.isNull(4)) a.codlei = int(k.getInt(4));
                size_t c = 5;
                if (unidade) {
                    a.poder = k.value(c++);
                    a.orgao = k.value(c++);
                    a.unidade = k.value(c++);
                    // PODER||ORGAO||UNIDADE: null when any part is.
                    if (!a.poder.isNull() && !a.orgao.isNull() && !a.unidade.isNull())
                        a.local = Value(a.poder.asString() + a.orgao.asString() + a.unidade.asString());
                } else if (colunas & LOCAL) {
                    a.local = k.value(c++);
                }
                if (colunas & PROJATIV) a.projativ = k.value(c++);
                if (colunas & FUNCIONAL) {
                    a.funcao = k.value(c++);
                    a.subfuncao = k.value(c++);
                }
                for (int y = 0; y < 4; ++y)
                    if (colunas & (ANO1 << y)) a.ano[size_t(y)] = quantiaDe(c++);
                for (int y = 0; y < 4; ++y)
                    if (colunas & (META1 << y)) a.meta[size_t(y)] = quantiaDe(c++);
                p->acoes.push_back(std::move(a));
            }
            // Each program's first action in the table's order, told by its code.
            std::unordered_map<int, int> primeira;
            for (const Acao& a : p->acoes)
                if (a.codprog) primeira.try_emplace(*a.codprog, a.codacao);
            porChave(p->acoes, [](const Acao& a) { return a.codacao; });
            for (size_t i = 0; i < p->acoes.size(); ++i) {
                const Acao& a = p->acoes[i];
                if (!a.codprog) continue;
                p->acoesPorPrograma[*a.codprog].push_back(i);
                if (primeira[*a.codprog] == a.codacao) p->primeiraPorPrograma[*a.codprog] = i;
            }
        }

        const std::string alteracoes = "SELECT CODACAO, CODPROG, CODLEI, SITUACAO" + anos + metas + " FROM PPA_ACAOALT";
        if (programas && !nenhum && p->acoes.size() <= 500) {
            // Those of the few actions just read named by their codes: the
            // subquery would be asked again for every change.
            ++m.comandos;
            plat::Params params = chaves;
            std::string sql = alteracoes + " WHERE CODPROG IN (" + lista + ")";
            if (!p->acoes.empty())
                sql += " OR CODACAO IN (" + marcas(p->acoes, [](const Acao& a) { return a.codacao; }, params) + ")";
            rs = db.select(sql, params);
        } else {
            rs = select(alteracoes,
                        " WHERE CODPROG IN (@) OR CODACAO IN (SELECT CODACAO FROM PPA_ACOES WHERE CODPROG IN (@))", 2);
        }
        for (auto& r : rs.rows) {
            AcaoAlt a;
            a.codacao = int(r[0].asInt());
            a.codprog = inteiro(r[1]);
            a.codlei = int(r[2].asInt());
            a.situacao = texto(r[3]);
            size_t c = 4;
            for (int k = 0; k < 4; ++k)
                if (colunas & (ANO1 << k)) a.ano[size_t(k)] = quantia(r[c++]);
            for (int k = 0; k < 4; ++k)
                if (colunas & (META1 << k)) a.meta[size_t(k)] = quantia(r[c++]);
            p->acaoAltPorAcao[a.codacao].push_back(p->acaoAlt.size());
            if (a.codprog) p->acaoAltPorPrograma[*a.codprog].push_back(p->acaoAlt.size());
            p->acaoAlt.push_back(std::move(a));
        }
    }
    p->colunas = colunas;

    if (indicadores) {
        rs = select(
            "SELECT CODMETA, CODPROG, DESCRICAO, UNIDADE, INDICER, INDICEF, ANO1, ANO2, ANO3, ANO4, TIPO_LANC, CODLEI "
            "FROM PPA_METAS",
            " WHERE CODPROG IN (@)", 1);
        // In CODMETA order, as the actions are put in theirs.
        porChave(rs.rows, [](const std::vector<Value>& r) { return r[0].asInt(); });
        for (auto& r : rs.rows) {
            Meta m;
            m.codmeta = int(r[0].asInt());
            m.codprog = int(r[1].asInt());
            m.descricao = r[2];
            m.unidade = r[3];
            for (int k = 0; k < 6; ++k) m.valores[size_t(k)] = quantia(r[size_t(4 + k)]);
            m.tipo_lanc = texto(r[10]);
            m.codlei = inteiro(r[11]);
            p->metasPorPrograma[m.codprog].push_back(p->metas.size());
            p->metas.push_back(std::move(m));
        }

        const std::string alteracoes =
            "SELECT CODMETA, CODLEI, SITUACAO, INDICER, INDICEF, ANO1, ANO2, ANO3, ANO4 FROM PPA_METAALT";
        if (programas && p->metas.size() <= 500) {
            // Those of the few indicators just read, by their codes.
            rs = plat::ResultSet();
            if (!p->metas.empty()) {
                ++m.comandos;
                plat::Params params;
                const std::string codigos = marcas(p->metas, [](const Meta& t) { return t.codmeta; }, params);
                rs = db.select(alteracoes + " WHERE CODMETA IN (" + codigos + ")", params);
            }
        } else {
            rs = select(alteracoes, " WHERE CODMETA IN (SELECT CODMETA FROM PPA_METAS WHERE CODPROG IN (@))", 1);
        }
        for (auto& r : rs.rows) {
            MetaAlt m;
            m.codmeta = int(r[0].asInt());
            m.codlei = int(r[1].asInt());
            m.situacao = texto(r[2]);
            for (int k = 0; k < 6; ++k) m.valores[size_t(k)] = quantia(r[size_t(3 + k)]);
            p->metaAltPorMeta[m.codmeta].push_back(p->metaAlt.size());
            p->metaAlt.push_back(std::move(m));
        }
    }

    if (!acoes) {
        p->soIndicadores = true;
    } else if (!indicadores) {
        p->soAcoes = true;
    } else if (programas) {
        p->escopo.insert(programas->begin(), programas->end());
        p->detalhe = Plano::Detalhe::Parcial;
    } else {
        p->detalhe = Plano::Detalhe::Completo;
    }
}

Date FuncoesInicial::corteExercicio() {
    const std::string& mexer = planoBase().mexer;
    // CAST(CADCLI.MEXER AS INTEGER): a year that is not a number fails as the
    // statement would.
    std::string t = mexer;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    if (t.empty() || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
        throw std::runtime_error("conversion error from string \"" + mexer + "\"");
    return Date{std::stoi(t), 1, 1};
}

FuncoesInicial::Periodo FuncoesInicial::PERIODO(const std::string& q, const std::string& ano) {
    Periodo p;
    if (q.empty() || ano.empty()) return p;
    const int mes = std::atoi(q.c_str());
    char dia[4];
    std::snprintf(dia, sizeof dia, "%02d", ULTIMO_DIA_MES(mes, std::atoi(ano.c_str())) % 100);
    p.fim = std::string(dia) + "." + q + "." + ano;
    p.inicio = q == "04" ? "01.01." + ano : q == "08" ? "01.05." + ano : "01.09." + ano;
    return p;
}

namespace {

// A routine's time and calls, kept while it runs.
struct Cronometro {
    FuncoesInicial::Medida& m;
    std::string& rotina;
    std::chrono::steady_clock::time_point inicio = std::chrono::steady_clock::now();
    Cronometro(FuncoesInicial::Medida& medida, std::string& nome, const char* rotinaAtual)
        : m(medida), rotina(nome) {
        rotina = rotinaAtual;
        ++m.chamadas;
    }
    ~Cronometro() {
        m.segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    }
};

void reinicia(plat::ClientDataSet& ds) {
    ds.close();
    ds.createDataSet();
}

void defineSumario(TDM& dm, const char* campo, const Value& v) {
    plat::ClientDataSet& s = dm.Sumario;
    if (!s.active()) return;
    if (s.state() == plat::DataSetState::Browse) {
        if (s.isEmpty()) return;
        s.edit();
    }
    s.fieldByName(campo) = v;
}

Money somaSumario(TDM& dm, const char* campo) {
    plat::ClientDataSet& s = dm.Sumario;
    if (!s.active() || (s.isEmpty() && s.state() == plat::DataSetState::Browse)) return Money();
    return s.fieldByName(campo).asMoney();
}

}  // namespace

// ---- programs ----------------------------------------------------------------------

void FuncoesInicial::CARREGA_PROGRAMAS(const std::string& tipo, const std::string& modo,
                                       const std::string& quadrimestre, const std::string& ano) {
    Cronometro c(medida("CARREGA_PROGRAMAS"), rotina_, "CARREGA_PROGRAMAS");
    plat::ClientDataSet& cds = dm_.CdsPrograma;
    reinicia(cds);
    const Periodo per = PERIODO(quadrimestre, ano);
    Plano& p = planoBase();
    Money total;

    auto doTipo = [&](const Programa& g) {
        if (tipo == "PPA") return g.ppa == "S";
        if (tipo == "LDO") return g.ldo == "S";
        return true;
    };
    auto acrescenta = [&](const Programa& g, const ProgramaCadastro& b) {
        cds.append();
        cds.fieldByName("CODPROG") = g.codprog;
        cds.fieldByName("PROGRAMA") = g.programa;
        cds.fieldByName("NOMEPROGRAMA") = b.nome;
        if (const Acao* a = p.primeiraAcao(g.codprog)) {
            cds.fieldByName("LOCAL") = a->local;
            cds.fieldByName("EMPRESA") = a->empresa;
        }
        cds.fieldByName("OBJETIVO") = b.objetivo;
        cds.fieldByName("JUSTIFICATIVA") = g.temJustif ? Value(g.justif) : Value();
    };

    if (modo == "R" || modo == "I") {
        const Date corte = corteExercicio();
        const auto progEx = p.programasExcluidos(corte);
        std::vector<const Programa*> lista;
        if (modo == "R") {
            for (const Programa& g : p.programas) {
                auto b = p.tabprograma.find(g.programa);
                if (b != p.tabprograma.end() && b->second.reenvio == "S") lista.push_back(&g);
            }
        } else {
            for (const char* parte : {"NV", "IN"})
                for (const Programa& g : p.programas) {
                    if (g.tipo_lanc != parte || !doTipo(g) || !p.tabprograma.count(g.programa)) continue;
                    if (progEx.count(g.codprog)) continue;
                    if (g.tipo_lanc == "IN" && !p.emVigor(g.codlei, corte)) continue;
                    lista.push_back(&g);
                }
        }
        if (modo == "R") {
            std::vector<int> codigos;
            for (const Programa* g : lista) codigos.push_back(g->codprog);
            planoDe(codigos, LOCAL | ANOS);
        } else {
            plano(LOCAL | ANOS);
        }
        const auto acaoEx = p.acoesExcluidas(corte);
        for (const Programa* g : lista) {
            acrescenta(*g, p.tabprograma.at(g->programa));
            Money soma;
            auto it = p.acoesPorPrograma.find(g->codprog);
            if (it != p.acoesPorPrograma.end())
                for (size_t k : it->second) {
                    const Acao& a = p.acoes[k];
                    if (acaoEx.count(a.codacao)) continue;
                    const bool conta =
                        a.tipo_lanc == "NV" || (a.tipo_lanc == "IN" && p.emVigor(a.codlei, corte));
                    if (!conta) continue;
                    for (const Quantia& q : a.ano) soma += q.value_or(Money());
                }
            // Alterations of the program's actions (joined through the action).
            if (it != p.acoesPorPrograma.end())
                for (size_t k : it->second) {
                    const Acao& a = p.acoes[k];
                    if (acaoEx.count(a.codacao)) continue;
                    auto alt = p.acaoAltPorAcao.find(a.codacao);
                    if (alt == p.acaoAltPorAcao.end()) continue;
                    for (size_t j : alt->second) {
                        const AcaoAlt& x = p.acaoAlt[j];
                        if (!p.emVigor(x.codlei, corte)) continue;
                        for (const Quantia& q : x.ano) soma += q.value_or(Money());
                    }
                }
            cds.fieldByName("TOTALPROG") = soma;
            cds.post();
            total += soma;
        }
    } else {
        // Mode "A".
        if (per.fim.empty()) throw std::runtime_error("conversion error from string \"\"");
        const Date fim = dataDoTexto(per.fim);
        struct Linha {
            const Programa* g;
            int parte;
            const char* operacao;
        };
        std::vector<Linha> linhas;
        if (tipo == "CADASTRO") {
            const Date inicio = dataDoTexto(per.inicio);
            for (const Programa& g : p.programas) {
                if (g.tipo_lanc != "IN" || !p.tabprograma.count(g.programa) || !g.codlei) continue;
                auto l = p.leis.find(*g.codlei);
                if (l == p.leis.end() || !l->second.dtinialt) continue;
                if (*l->second.dtinialt < inicio || *l->second.dtinialt > fim) continue;
                linhas.push_back({&g, 0, "I"});
            }
        } else {
            const auto progEx = p.programasExcluidos(fim);
            for (const Programa& g : p.programas) {
                if (!p.tabprograma.count(g.programa) || !doTipo(g) || progEx.count(g.codprog)) continue;
                if (g.tipo_lanc == "NV") {
                    linhas.push_back({&g, 0, "A"});
                } else if (!g.tipo_lanc.empty() && p.emVigor(g.codlei, fim)) {
                    linhas.push_back({&g, 1, "I"});
                }
            }
            std::stable_sort(linhas.begin(), linhas.end(), [](const Linha& a, const Linha& b) {
                if (a.g->programa != b.g->programa) return a.g->programa < b.g->programa;
                return a.parte < b.parte;
            });
        }
        std::string coluna;
        if (tipo == "LDO") {
            coluna = COLUNA_ANO_LDO();
            if (coluna != "ANO1" && coluna != "ANO2" && coluna != "ANO3" && coluna != "ANO4")
                throw std::runtime_error("Dynamic SQL Error: Column unknown " + coluna);
        }
        const int so = coluna.empty() ? -1 : coluna[3] - '1';
        if (tipo == "CADASTRO") {
            std::vector<int> codigos;
            for (const Linha& l : linhas) codigos.push_back(l.g->codprog);
            planoDe(codigos, LOCAL | ANOS);
        } else if (tipo == "LDO") {
            // The LDO reads no indicator; a later routine that does reads them then.
            planoAcoes(LOCAL | (ANO1 << so));
        } else {
            plano(LOCAL | ANOS);
        }
        const auto acaoEx = p.acoesExcluidas(fim);
        // E1 counts nulls as 0; E2 and E3 are null (so 0) when any year's sum is.
        auto valor = [&](const std::array<Soma, 4>& s, bool nuloZera) {
            if (so >= 0) return s[size_t(so)].ou0();
            Money t;
            for (const Soma& x : s) {
                if (nuloZera && !x.v) return Money();
                t += x.ou0();
            }
            return t;
        };
        for (const Linha& l : linhas) {
            const Programa& g = *l.g;
            const ProgramaCadastro& b = p.tabprograma.at(g.programa);
            acrescenta(g, b);
            cds.fieldByName("TIPOPROGRAMA") = b.tipo;
            cds.fieldByName("OPERACAO") = l.operacao;
            std::array<Soma, 4> e1, e2, e3;
            auto it = p.acoesPorPrograma.find(g.codprog);
            if (it != p.acoesPorPrograma.end())
                for (size_t k : it->second) {
                    const Acao& a = p.acoes[k];
                    if (acaoEx.count(a.codacao)) continue;
                    if (a.tipo_lanc == "NV") {
                        for (int y = 0; y < 4; ++y) e1[size_t(y)].add(a.ano[size_t(y)].value_or(Money()));
                    } else if (a.tipo_lanc == "IN" && p.alteracaoEmVigor(a.codlei, fim)) {
                        for (int y = 0; y < 4; ++y) e2[size_t(y)].add(a.ano[size_t(y)]);
                    }
                }
            auto alt = p.acaoAltPorPrograma.find(g.codprog);
            if (alt != p.acaoAltPorPrograma.end())
                for (size_t j : alt->second) {
                    const AcaoAlt& x = p.acaoAlt[j];
                    if (acaoEx.count(x.codacao) || !p.alteracaoEmVigor(x.codlei, fim)) continue;
                    for (int y = 0; y < 4; ++y) e3[size_t(y)].add(x.ano[size_t(y)]);
                }
            const Money soma = valor(e1, false) + valor(e2, true) + valor(e3, true);
            cds.fieldByName("TOTALPROG") = soma;
            cds.post();
            total += soma;
        }
        // Programs marked for re-sending take their kind of change.
        for (const auto& [programa, b] : p.tabprograma) {
            if (b.reenvio != "S") continue;
            if (cds.locate("PROGRAMA", {Value(programa)})) {
                cds.edit();
                cds.fieldByName("OPERACAO") = b.tiporeenvio;
                cds.post();
            }
        }
    }
    defineSumario(dm_, "QTDPROGRAMAS", cds.recordCount());
    defineSumario(dm_, "TOTALPROGRAMA", total);
    cds.first();
}

// ---- actions -----------------------------------------------------------------------

void FuncoesInicial::CARREGA_ACOES(const std::string& tipo, const std::string& modo, const std::string& quadrimestre,
                                   const std::string& ano) {
    Cronometro c(medida("CARREGA_ACOES"), rotina_, "CARREGA_ACOES");
    plat::ClientDataSet& cds = dm_.CdsAcao;
    reinicia(cds);
    const Periodo per = PERIODO(quadrimestre, ano);
    plat::Database& db = dm_.Conexao.database();
    // One record per action code, in code order; the register's fields come
    // from TABPROJATIV, so any row of a code gives the same record.
    auto acrescenta = [&](const std::string& codigo, const ProjAtiv& b) {
        cds.append();
        cds.fieldByName("PROJATIV") = codigo;
        cds.fieldByName("NOME") = b.nome;
        cds.fieldByName("TIPOACAO") = b.tipo;
        cds.fieldByName("INDICADOR") = b.indicador;
        cds.fieldByName("UNIDADEMEDIDA") = b.unidade;
        if (modo == "A") cds.fieldByName("OPERACAO") = "I";
        cds.post();
    };
    if (modo == "I") {
        Plano& p = plano(PROJATIV);
        std::unordered_map<std::string, ProjAtiv> cadastro;
        ++medida("CARREGA_ACOES").comandos;
        for (plat::Cursor k = db.open("SELECT PROJATIV, NOME, TIPO, INDICADOR, UNIDADE FROM TABPROJATIV"); k.next();)
            cadastro[texto(k.value(0))] = {k.value(1), k.value(2), k.value(3), k.value(4)};
        const Date corte = corteExercicio();
        const auto acaoEx = p.acoesExcluidas(corte);
        // The codes' rows themselves, not copies: one code is one row of the table.
        using Cadastro = std::pair<const std::string, ProjAtiv>;
        std::vector<const Cadastro*> linhas;
        for (const Acao& a : p.acoes) {
            if (a.projativ.isNull() || !a.codprog || !p.programaPorCod.count(*a.codprog)) continue;
            auto b = cadastro.find(a.projativ.asString());
            if (b == cadastro.end() || acaoEx.count(a.codacao)) continue;
            if (a.tipo_lanc == "NV" || (a.tipo_lanc == "IN" && p.emVigor(a.codlei, corte))) linhas.push_back(&*b);
        }
        std::stable_sort(linhas.begin(), linhas.end(),
                         [](const Cadastro* x, const Cadastro* y) { return x->first < y->first; });
        polla();
        std::vector<const Cadastro*> unicos;
        for (const Cadastro* c : linhas) {
            polla();
            if (unicos.empty() || unicos.back() != c) unicos.push_back(c);
        }
        for (const Cadastro* c : unicos) acrescenta(c->first, c->second);
    } else {
        // The marked codes, or the codes the quadrimester's laws brought in:
        // one statement each, on the database.
        std::map<std::string, ProjAtiv> codigos;
        std::string sql;
        plat::Params params;
        if (modo == "R") {
            // From the few marked codes to their actions: the outer join
            // keeps the engine from reading every action first, and the
            // condition on the action makes it the inner join again.
            sql = "SELECT DISTINCT A.PROJATIV, B.TIPO, B.NOME, B.INDICADOR, B.UNIDADE, A.CODACAO FROM TABPROJATIV B "
                  "LEFT JOIN PPA_ACOES A ON A.PROJATIV = B.PROJATIV INNER JOIN PPA_PROGRAMA C ON C.CODPROG = "
                  "A.CODPROG WHERE B.REENVIO = 'S' AND A.TIPO_LANC IN ('IN','NV') ORDER BY 1 ASC";
        } else {
            if (per.fim.empty()) throw std::runtime_error("conversion error from string \"\"");
            const Value de(dataDoTexto(per.inicio)), ate(dataDoTexto(per.fim));
            sql = "SELECT DISTINCT A.PROJATIV, B.TIPO, B.NOME, B.indicador, B.UNIDADE FROM PPA_ACOES A INNER JOIN "
                  "TABPROJATIV B ON B.PROJATIV = A.PROJATIV INNER JOIN PPA_PROGRAMA C ON C.CODPROG = A.CODPROG INNER "
                  "JOIN PPA_CADASTRO D ON D.CODLEI = A.CODLEI WHERE A.TIPO_LANC = 'IN'  AND D.DTINIALT >= ? AND "
                  "D.dtinialt <= ? AND NOT EXISTS (SELECT Z.CODACAO  FROM PPA_ACOES Z  INNER JOIN PPA_CADASTRO Y ON "
                  "Y.CODLEI = Z.CODLEI  WHERE Z.PROJATIV = A.projativ  and Z.tipo_lanc = 'NV') AND NOT EXISTS (SELECT "
                  "Z.CODACAO  FROM PPA_ACOES Z  INNER JOIN PPA_CADASTRO Y ON Y.CODLEI = Z.CODLEI  WHERE Z.PROJATIV = "
                  "A.projativ  and Z.tipo_lanc = 'IN'  AND Y.DTINIALT < ?) ORDER BY 1";
            params = {de, ate, de};
        }
        ++medida("CARREGA_ACOES").comandos;
        const plat::ResultSet rs = db.select(sql, params);
        if (modo == "R") polla();
        for (const auto& r : rs.rows) {
            if (modo == "R") polla();
            codigos.emplace(texto(r[0]), ProjAtiv{r[2], r[1], r[3], r[4]});
        }
        for (const auto& [codigo, b] : codigos) acrescenta(codigo, b);
    }
    if (modo != "A") defineSumario(dm_, "QTDACAO", cds.recordCount());
    cds.first();
}

// ---- indicators --------------------------------------------------------------------

void FuncoesInicial::CARREGA_INDICADORES(const std::string& tipo, const std::string& codprog,
                                         const std::string& modo, const std::string& quadrimestre,
                                         const std::string& ano) {
    Cronometro c(medida("CARREGA_INDICADORES"), rotina_, "CARREGA_INDICADORES");
    plat::ClientDataSet& cds = dm_.CdsMetasPPA;
    reinicia(cds);
    const Periodo per = PERIODO(quadrimestre, ano);
    Plano& p = planoBase();
    Date corte;
    if (modo == "I") {
        corte = corteExercicio();
    } else {
        corte = dataDoTexto(per.fim);
    }
    // A.CODPROG = '<key>': a key that is not a number fails as the statement would.
    int chave = 0;
    try {
        size_t pos = 0;
        chave = std::stoi(codprog, &pos);
        if (pos != codprog.size()) throw std::invalid_argument(codprog);
    } catch (const std::exception&) {
        throw std::runtime_error("conversion error from string \"" + codprog + "\"");
    }
    if (!p.programaPorCod.count(chave)) {
        cds.first();
        return;
    }
    planoDe({chave}, 0);
    const auto metaEx = p.metasExcluidas(corte);
    auto it = p.metasPorPrograma.find(chave);
    if (it != p.metasPorPrograma.end())
        for (size_t k : it->second) {
            const Meta& m = p.metas[k];
            if (metaEx.count(m.codmeta)) continue;
            if (!(m.tipo_lanc == "NV" || (m.tipo_lanc == "IN" && p.emVigor(m.codlei, corte)))) continue;
            std::array<Money, 6> v;
            for (size_t j = 0; j < 6; ++j) v[j] = m.valores[j].value_or(Money());
            auto alt = p.metaAltPorMeta.find(m.codmeta);
            if (alt != p.metaAltPorMeta.end())
                for (size_t j : alt->second) {
                    const MetaAlt& x = p.metaAlt[j];
                    if (!p.emVigor(x.codlei, corte)) continue;
                    for (size_t y = 0; y < 6; ++y) v[y] += x.valores[y].value_or(Money());
                }
            // An indicator whose values all come to zero is left out.
            if (std::all_of(v.begin(), v.end(), [](Money x) { return x.isZero(); })) continue;
            cds.append();
            cds.fieldByName("CODPROG") = chave;
            cds.fieldByName("INDICADOR") = m.descricao;
            cds.fieldByName("UNIDADEMEDIDA") = m.unidade;
            const char* campos[] = {"INDICER", "INDICEF", "ANO1", "ANO2", "ANO3", "ANO4"};
            for (size_t y = 0; y < 6; ++y) cds.fieldByName(campos[y]) = v[y];
            cds.post();
        }
    cds.first();
}

void FuncoesInicial::CARREGA_CADASTRO_INDICADORES(const std::string& modo, const std::string& inicio,
                                                  const std::string& fim) {
    Cronometro c(medida("CARREGA_CADASTRO_INDICADORES"), rotina_, "CARREGA_CADASTRO_INDICADORES");
    plat::ClientDataSet& pai = dm_.CdsCadIndicadorPai;
    plat::ClientDataSet& filho = dm_.CdsCadIndicador;
    reinicia(pai);
    reinicia(filho);
    TDM::abre(dm_.QrCliente);
    struct Linha {
        Value programa, nome, unidade;
    };
    std::vector<Linha> linhas;
    if (modo == "I") {
        Plano& p = plano(0);
        const Date corte = dataDoTexto("01.01." + p.mexer);
        for (const Meta& m : p.metas) {
            auto g = p.programaPorCod.find(m.codprog);
            if (g == p.programaPorCod.end() || !p.leiExiste(m.codlei)) continue;
            const Lei& l = p.leis.at(*m.codlei);
            if (m.tipo_lanc == "NV" || (m.tipo_lanc == "IN" && l.dtinialt && *l.dtinialt <= corte))
                linhas.push_back({Value(p.programas[g->second].programa), m.descricao, m.unidade});
        }
    } else {
        // The quadrimester's or the marked indicators: few, read as they are.
        std::string sql = "SELECT B.PROGRAMA, A.DESCRICAO, A.UNIDADE FROM PPA_METAS A INNER JOIN PPA_PROGRAMA B ON "
                          "B.CODPROG = A.CODPROG INNER JOIN PPA_CADASTRO C ON C.CODLEI = A.CODLEI WHERE ";
        plat::Params params;
        if (modo == "A") {
            sql += "A.TIPO_LANC = 'IN' AND C.DTINIALT >= ? AND C.DTINIALT <= ?";
            params = {Value(dataDoTexto(inicio)), Value(dataDoTexto(fim))};
        } else {
            sql += "A.REENVIO = 'S'";
        }
        ++medida("CARREGA_CADASTRO_INDICADORES").comandos;
        for (auto& r : dm_.Conexao.database().select(sql, params).rows) linhas.push_back({r[0], r[1], r[2]});
    }
    // SELECT DISTINCT ... ORDER BY 1: distinct rows, by program, name and unit.
    auto menor = [](const Linha& a, const Linha& b) {
        for (auto [x, y] : {std::pair{&a.programa, &b.programa}, {&a.nome, &b.nome}, {&a.unidade, &b.unidade}}) {
            const int c = Value::compare(*x, *y);
            if (c != 0) return c < 0;
        }
        return false;
    };
    std::sort(linhas.begin(), linhas.end(), menor);
    linhas.erase(std::unique(linhas.begin(), linhas.end(),
                             [&](const Linha& a, const Linha& b) { return !menor(a, b) && !menor(b, a); }),
                 linhas.end());
    std::set<std::string> enviados;
    if (modo != "R") {
        plat::ClientDataSet& prog = dm_.CdsPrograma;
        if (prog.active())
            for (int k = 0; k < prog.recordCount(); ++k)
                enviados.insert(maiusculas(texto(prog.rowValues(k)[size_t(prog.fieldIndex("PROGRAMA"))])));
    }
    std::set<std::string> comPai;
    for (const Linha& l : linhas) {
        const std::string chave = maiusculas(texto(l.programa));
        if (enviados.count(chave)) continue;
        if (comPai.insert(chave).second) {
            pai.append();
            pai.fieldByName("NumeroPrograma") = l.programa;
            pai.post();
        }
        filho.append();
        filho.fieldByName("NumeroPrograma") = l.programa;
        filho.fieldByName("NomeIndicador") = l.nome;
        filho.fieldByName("UnidadeMedida") = l.unidade;
        filho.post();
    }
    filho.first();
    pai.first();
    if (dm_.CdsPrograma.active()) dm_.CdsPrograma.first();
}

// ---- the other documents' routines ----------------------------------------------------

namespace {

// A||B||... of the database: null when any part is.
std::optional<std::string> junta(std::initializer_list<Value> partes, const char* sep = ".") {
    std::string r;
    bool primeiro = true;
    for (const Value& v : partes) {
        if (v.isNull()) return std::nullopt;
        if (!primeiro && *sep) r += sep;
        r += v.asString();
        primeiro = false;
    }
    return r;
}

// ORDER BY TIPO DESC: nulls after every value.
bool tipoDesc(const Value& a, const Value& b) {
    if (a.isNull() != b.isNull()) return b.isNull();
    return Value::compare(a, b) > 0;
}

Value somaOuNulo(const Soma& s) { return s.v ? Value(*s.v) : Value(); }

}  // namespace

void FuncoesInicial::CARREGA_TOTAIS_PROGRAMAS() {
    Cronometro c(medida("CARREGA_TOTAIS_PROGRAMAS"), rotina_, "CARREGA_TOTAIS_PROGRAMAS");
    const std::string coluna = COLUNA_ANO_LDO();
    plat::ClientDataSet& cds = dm_.CdsPrograma;
    reinicia(cds);
    const int so =
        (coluna == "ANO1" || coluna == "ANO2" || coluna == "ANO3" || coluna == "ANO4") ? coluna[3] - '1' : -1;
    // The actions alone, with the year's column: no indicator is read for the totals.
    Plano& p = planoAcoes(LOCAL | (so >= 0 ? ANO1 << so : 0));
    const Date corte = corteExercicio();
    const auto progEx = p.programasExcluidos(corte);
    const auto acaoEx = p.acoesExcluidas(corte);
    std::vector<const Programa*> lista;
    for (const char* parte : {"NV", "IN"})
        for (const Programa& g : p.programas) {
            if (g.tipo_lanc != parte || g.ldo != "S" || !p.tabprograma.count(g.programa) || progEx.count(g.codprog))
                continue;
            if (g.tipo_lanc == "IN" && !p.emVigor(g.codlei, corte)) continue;
            lista.push_back(&g);
        }
    std::stable_sort(lista.begin(), lista.end(), [&](const Programa* a, const Programa* b) {
        const Value& ta = p.tabprograma.at(a->programa).tipo;
        const Value& tb = p.tabprograma.at(b->programa).tipo;
        if (tipoDesc(ta, tb)) return true;
        if (tipoDesc(tb, ta)) return false;
        return a->programa < b->programa;
    });
    Money total;
    for (const Programa* g : lista) {
        const ProgramaCadastro& b = p.tabprograma.at(g->programa);
        cds.append();
        cds.fieldByName("CODPROG") = g->codprog;
        cds.fieldByName("PROGRAMA") = g->programa;
        cds.fieldByName("NOMEPROGRAMA") = b.nome;
        if (const Acao* a = p.primeiraAcao(g->codprog)) {
            cds.fieldByName("LOCAL") = a->local;
            cds.fieldByName("EMPRESA") = a->empresa;
        }
        cds.fieldByName("OBJETIVO") = b.objetivo;
        cds.fieldByName("JUSTIFICATIVA") = g->temJustif ? Value(g->justif) : Value();
        if (so >= 0) {
            Money t;
            auto it = p.acoesPorPrograma.find(g->codprog);
            if (it != p.acoesPorPrograma.end())
                for (size_t k : it->second) {
                    const Acao& a = p.acoes[k];
                    if (acaoEx.count(a.codacao)) continue;
                    if (a.tipo_lanc == "NV" || (a.tipo_lanc == "IN" && p.emVigor(a.codlei, corte)))
                        t += a.ano[size_t(so)].value_or(Money());
                    auto alt = p.acaoAltPorAcao.find(a.codacao);
                    if (alt != p.acaoAltPorAcao.end())
                        for (size_t j : alt->second)
                            if (p.emVigor(p.acaoAlt[j].codlei, corte)) t += p.acaoAlt[j].ano[size_t(so)].value_or(Money());
                }
            cds.fieldByName("TOTALPROG") = t;
            total += t;
        }
        cds.post();
    }
    defineSumario(dm_, "TOTALPROGRAMA", total);
    defineSumario(dm_, "QTDPROGRAMAS", cds.recordCount());
    cds.first();
}

struct FuncoesInicial::Orcamento {
    struct Linha {
        Value empresa, poder, orgao, unidade, funcao, subfuncao, programa, projativ;
        Quantia dotac;
        int64_t codigo = 0;
    };
    // DESORC read once, in the table's own order, for every routine of the
    // budget: in CODIGO order through `linhas`.
    std::deque<Linha> linhasTabela;  // in blocks, as the plan's actions
    std::vector<const Linha*> linhas;  // in CODIGO order
    std::map<int64_t, Value> entidades;
    std::map<std::string, Value> orgaos, unidades;
    const Value* entidade(const Linha& l) const {
        auto it = entidades.find(l.empresa.asInt());
        return it == entidades.end() ? nullptr : &it->second;
    }
    const Value* orgao(const Value& poder, const Value& org) const {
        auto k = junta({poder, org}, "|");
        auto it = k ? orgaos.find(*k) : orgaos.end();
        return it == orgaos.end() ? nullptr : &it->second;
    }
    const Value* unidade(const Value& poder, const Value& org, const Value& un) const {
        auto k = junta({poder, org, un}, "|");
        auto it = k ? unidades.find(*k) : unidades.end();
        return it == unidades.end() ? nullptr : &it->second;
    }
};

const FuncoesInicial::Orcamento& FuncoesInicial::orcamento(int& comandos) {
    if (orcamento_) return *orcamento_;
    plat::Database& db = dm_.Conexao.database();
    auto novo = std::make_unique<Orcamento>();
    Orcamento& o = *novo;
    comandos += 4;
    // No order asked of the engine (it would walk the key's index, a record
    // at a time): the lines are put in CODIGO order here.
    {
        plat::Cursor k = db.open(
            "SELECT CODIGO, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, DOTAC FROM DESORC");
        while (k.next())
            o.linhasTabela.push_back({k.value(1), k.value(2), k.value(3), k.value(4), k.value(5), k.value(6),
                                      k.value(7), k.value(8), k.isNull(9) ? Quantia() : Quantia(k.getMoney(9)),
                                      k.getInt(0)});
    }
    o.linhas.reserve(o.linhasTabela.size());
    for (const Orcamento::Linha& l : o.linhasTabela) o.linhas.push_back(&l);
    std::sort(o.linhas.begin(), o.linhas.end(),
              [](const Orcamento::Linha* a, const Orcamento::Linha* b) { return a->codigo < b->codigo; });
    for (auto& r : db.select("SELECT EMPRESA, CODREZERE FROM TABEMPRESA").rows) o.entidades[r[0].asInt()] = r[1];
    for (auto& r : db.select("SELECT PODER, ORGAO, CODREZERE FROM TABORGAO").rows)
        o.orgaos[*junta({r[0], r[1]}, "|")] = r[2];
    for (auto& r : db.select("SELECT PODER, ORGAO, UNIDADE, CODREZERE FROM TABUNIDADE").rows)
        o.unidades[*junta({r[0], r[1], r[2]}, "|")] = r[3];
    orcamento_ = std::move(novo);
    return *orcamento_;
}

void FuncoesInicial::CARREGA_PROGRAMAS_ORCAMENTO() {
    Cronometro c(medida("CARREGA_PROGRAMAS_ORCAMENTO"), rotina_, "CARREGA_PROGRAMAS_ORCAMENTO");
    plat::ClientDataSet& cds = dm_.CdsPrograma;
    reinicia(cds);
    // The programs alone: no action or indicator is read for them.
    Plano& p = planoBase();
    const Orcamento& o = orcamento(medida("CARREGA_PROGRAMAS_ORCAMENTO").comandos);
    struct Prog {
        std::string programa;
        Value orgao, uo, ue;
        bool temOrgao = false, temUo = false, temUe = false;
        Soma total;
    };
    std::map<std::string, Prog> porPrograma;
    std::map<std::string, Soma> totais;
    for (const Orcamento::Linha* x : o.linhas) {
        const Orcamento::Linha& l = *x;
        if (l.programa.isNull()) continue;
        totais[l.programa.asString()].add(l.dotac);
    }
    for (const Orcamento::Linha* x : o.linhas) {
        const Orcamento::Linha& l = *x;
        if (l.programa.isNull() || !p.tabprograma.count(l.programa.asString())) continue;
        Prog& g = porPrograma[l.programa.asString()];
        g.programa = l.programa.asString();
        if (!g.temOrgao)
            if (const Value* v = o.entidade(l)) g.orgao = *v, g.temOrgao = true;
        if (!g.temUo)
            if (const Value* v = o.orgao(l.poder, l.orgao)) g.uo = *v, g.temUo = true;
        if (!g.temUe)
            if (const Value* v = o.unidade(l.poder, l.orgao, l.unidade)) g.ue = *v, g.temUe = true;
    }
    std::vector<Prog*> lista;
    for (auto& [k, g] : porPrograma) {
        g.total = totais[k];
        lista.push_back(&g);
    }
    std::stable_sort(lista.begin(), lista.end(), [&](const Prog* a, const Prog* b) {
        const Value& ta = p.tabprograma.at(a->programa).tipo;
        const Value& tb = p.tabprograma.at(b->programa).tipo;
        if (tipoDesc(ta, tb)) return true;
        if (tipoDesc(tb, ta)) return false;
        return a->programa < b->programa;
    });
    polla();
    Money total;
    for (const Prog* g : lista) {
        polla();
        const ProgramaCadastro& b = p.tabprograma.at(g->programa);
        Value justif;
        for (const Programa& pg : p.programas)
            if (pg.programa == g->programa) {
                justif = pg.temJustif ? Value(pg.justif) : Value();
                break;
            }
        cds.append();
        cds.fieldByName("PROGRAMA") = g->programa;
        cds.fieldByName("TIPOPROGRAMA") = b.tipo;
        cds.fieldByName("NOMEPROGRAMA") = b.nome;
        cds.fieldByName("JUSTIFICATIVA") = justif;
        cds.fieldByName("OBJETIVO") = b.objetivo;
        cds.fieldByName("ORGAO") = g->orgao;
        cds.fieldByName("UO") = g->uo;
        cds.fieldByName("UE") = g->ue;
        cds.fieldByName("TOTALPROG") = somaOuNulo(g->total);
        cds.post();
        total += g->total.ou0();
    }
    defineSumario(dm_, "QTDPROGRAMAS", cds.recordCount());
    defineSumario(dm_, "TOTALPROGRAMA", total);
    cds.first();
}

void FuncoesInicial::CARREGA_METAS_PROGRAMA(const std::string& programa, const std::string& corteTexto) {
    Cronometro c(medida("CARREGA_METAS_PROGRAMA"), rotina_, "CARREGA_METAS_PROGRAMA");
    plat::ClientDataSet& cds = dm_.CdsMetasPPA;
    reinicia(cds);
    // The indicators alone: the actions are not read for them.
    Plano& p = planoIndicadores();
    const Date corte = dataDoTexto(corteTexto);
    const auto metaEx = p.metasExcluidas(corte);
    std::vector<const Meta*> lista;
    for (const Programa& g : p.programas) {
        if (g.programa != programa) continue;
        auto it = p.metasPorPrograma.find(g.codprog);
        if (it != p.metasPorPrograma.end())
            for (size_t k : it->second) lista.push_back(&p.metas[k]);
    }
    std::sort(lista.begin(), lista.end(), [](const Meta* a, const Meta* b) { return a->codmeta < b->codmeta; });
    int numero = 0;
    if (!lista.empty()) {
        size_t pos = 0;
        try {
            numero = std::stoi(programa, &pos);
        } catch (const std::exception&) {
            pos = 0;
        }
        if (pos == 0 || pos != programa.size())
            throw std::invalid_argument("'" + programa + "' is not a valid integer value");
    }
    const char* campos[] = {"INDICER", "INDICEF", "ANO1", "ANO2", "ANO3", "ANO4"};
    for (const Meta* m : lista) {
        if (metaEx.count(m->codmeta)) continue;
        if (!(m->tipo_lanc == "NV" || (m->tipo_lanc == "IN" && p.emVigor(m->codlei, corte)))) continue;
        std::array<Money, 6> v;
        for (size_t j = 0; j < 6; ++j) v[j] = m->valores[j].value_or(Money());
        auto alt = p.metaAltPorMeta.find(m->codmeta);
        if (alt != p.metaAltPorMeta.end())
            for (size_t j : alt->second)
                if (p.emVigor(p.metaAlt[j].codlei, corte))
                    for (size_t y = 0; y < 6; ++y) v[y] += p.metaAlt[j].valores[y].value_or(Money());
        if (std::all_of(v.begin(), v.end(), [](Money x) { return x.isZero(); })) continue;
        cds.append();
        cds.fieldByName("CODPROG") = numero;
        cds.fieldByName("INDICADOR") = m->descricao;
        cds.fieldByName("UNIDADEMEDIDA") = m->unidade;
        for (size_t y = 0; y < 6; ++y) cds.fieldByName(campos[y]) = v[y];
        cds.post();
    }
    cds.first();
}

void FuncoesInicial::CARREGA_DADOS_ACOES(const std::string& tipo, const std::string& modo,
                                         const std::string& quadrimestre, const std::string& ano) {
    Cronometro c(medida("CARREGA_DADOS_ACOES"), rotina_, "CARREGA_DADOS_ACOES");
    plat::ClientDataSet& cds = dm_.CdsDadosAcao;
    reinicia(cds);
    const Periodo per = PERIODO(quadrimestre, ano);
    Plano& p = plano(UNIDADE | PROJATIV | METAS | ANOS);
    const Date fim = dataDoTexto(per.fim);
    std::unordered_set<std::string> codigos;
    ++medida("CARREGA_DADOS_ACOES").comandos;
    for (plat::Cursor k = dm_.Conexao.database().open("SELECT PROJATIV FROM TABPROJATIV"); k.next();)
        codigos.insert(texto(k.value(0)));
    const auto acaoEx = p.acoesExcluidas(fim);
    struct Linha {
        std::optional<std::string> funcional;
        const Acao* a;
        std::string programa;
    };
    std::vector<Linha> linhas;
    for (const Acao& a : p.acoes) {
        if (a.projativ.isNull() || !codigos.count(a.projativ.asString()) || !a.codprog) continue;
        auto g = p.programaPorCod.find(*a.codprog);
        if (g == p.programaPorCod.end()) continue;
        const Programa& prog = p.programas[g->second];
        const bool doTipo = tipo == "PPA" ? prog.ppa == "S" : tipo == "LDO" ? prog.ldo == "S" : false;
        if (!doTipo || !p.leiExiste(a.codlei) || acaoEx.count(a.codacao)) continue;
        if (!(a.tipo_lanc == "NV" || (a.tipo_lanc == "IN" && p.emVigor(a.codlei, fim)))) continue;
        Linha l{std::nullopt, &a, prog.programa};
        if (!a.poder.isNull() && !a.orgao.isNull() && !a.unidade.isNull()) {
            // SUBSTRING(PODER||ORGAO||UNIDADE FROM 1 FOR 6)
            std::string local = a.poder.asString() + a.orgao.asString() + a.unidade.asString();
            l.funcional = a.empresa.asString() + "." + local.substr(0, 6) + "." + prog.programa + "." +
                          a.projativ.asString();
        }
        linhas.push_back(l);
    }
    std::stable_sort(linhas.begin(), linhas.end(), [](const Linha& x, const Linha& y) {
        if (x.funcional != y.funcional) return x.funcional < y.funcional;
        return x.a->codacao < y.a->codacao;
    });
    // The actions summed by functional key, in the order of their first line.
    struct Grupo {
        const Linha* l;
        std::array<Money, 8> v;
    };
    std::vector<Grupo> grupos;
    std::map<std::optional<std::string>, size_t> registro;
    for (const Linha& l : linhas) {
        auto [it, novo] = registro.try_emplace(l.funcional, grupos.size());
        if (novo) grupos.push_back({&l, {}});
        std::array<Money, 8>& v = grupos[it->second].v;
        for (int k = 0; k < 4; ++k) {
            v[size_t(k)] += l.a->meta[size_t(k)].value_or(Money());
            v[size_t(4 + k)] += l.a->ano[size_t(k)].value_or(Money());
        }
    }
    // The 'AL' changes in force, by the functional key of their action.
    std::map<std::string, std::array<Money, 8>> alteracoes;
    for (const AcaoAlt& x : p.acaoAlt) {
        if (x.situacao != "AL" || acaoEx.count(x.codacao) || !p.emVigor(x.codlei, fim)) continue;
        auto a = std::lower_bound(p.acoes.begin(), p.acoes.end(), x.codacao,
                                  [](const Acao& y, int cod) { return y.codacao < cod; });
        if (a == p.acoes.end() || a->codacao != x.codacao || !a->codprog) continue;
        auto g = p.programaPorCod.find(*a->codprog);
        if (g == p.programaPorCod.end() || a->poder.isNull() || a->orgao.isNull() || a->unidade.isNull() ||
            a->projativ.isNull())
            continue;
        const std::string local = a->poder.asString() + a->orgao.asString() + a->unidade.asString();
        const std::string k = a->empresa.asString() + "." + local.substr(0, 6) + "." + p.programas[g->second].programa +
                              "." + a->projativ.asString();
        std::array<Money, 8>& v = alteracoes[k];
        for (int j = 0; j < 4; ++j) {
            v[size_t(j)] += x.meta[size_t(j)].value_or(Money());
            v[size_t(4 + j)] += x.ano[size_t(j)].value_or(Money());
        }
    }
    // Each row appended whole: editing a row afterwards rebuilds the set's
    // view, a pass over every row for each row. The changes are found by the
    // key as the row holds it.
    const char* metas[] = {"META1", "META2", "META3", "META4"};
    const char* valores[] = {"VALOR1", "VALOR2", "VALOR3", "VALOR4"};
    Money total;
    for (const Grupo& gr : grupos) {
        const Linha& l = *gr.l;
        cds.append();
        cds.fieldByName("EMPRESA") = l.a->empresa;
        cds.fieldByName("UNIDORC") = l.a->local;
        cds.fieldByName("PROGRAMA") = l.programa;
        cds.fieldByName("PROJATIV") = l.a->projativ;
        cds.fieldByName("FUNCIONAL") = l.funcional ? Value(*l.funcional) : Value();
        cds.fieldByName("CODACAO") = l.a->codacao;
        std::array<Money, 8> v = gr.v;
        const Value f = cds.fieldByName("FUNCIONAL").value();
        if (!f.isNull()) {
            auto it = alteracoes.find(f.asString());
            if (it != alteracoes.end())
                for (size_t j = 0; j < 8; ++j) v[j] += it->second[j];
        }
        for (int k = 0; k < 4; ++k) {
            cds.fieldByName(metas[k]) = v[size_t(k)];
            cds.fieldByName(valores[k]) = v[size_t(4 + k)];
            total += v[size_t(4 + k)];
        }
        cds.post();
    }
    defineSumario(dm_, "QTDDADOSACAO", cds.recordCount());
    defineSumario(dm_, "TOTALACAO", total);
    cds.first();
}

void FuncoesInicial::CARREGA_METAS_ACAO() {
    Cronometro c(medida("CARREGA_METAS_ACAO"), rotina_, "CARREGA_METAS_ACAO");
    const std::string coluna = COLUNA_ANO_LDO();
    plat::ClientDataSet& cds = dm_.CdsDadosAcao;
    reinicia(cds);
    const int so =
        (coluna == "ANO1" || coluna == "ANO2" || coluna == "ANO3" || coluna == "ANO4") ? coluna[3] - '1' : -1;
    // The target of the LDO's year alone.
    Plano& p = plano(UNIDADE | FUNCIONAL | PROJATIV | (so >= 0 ? META1 << so : 0));
    const Orcamento& o = orcamento(medida("CARREGA_METAS_ACAO").comandos);
    // GROUP BY 1..7: the codes, function, subfunction, program and action, in that order.
    using Chave = std::array<Value, 7>;
    auto menor = [](const Chave& a, const Chave& b) {
        for (size_t k = 0; k < 7; ++k) {
            const int c = Value::compare(a[k], b[k]);
            if (c != 0) return c < 0;
        }
        return false;
    };
    std::map<Chave, Soma, decltype(menor)> grupos(menor);
    for (const Orcamento::Linha* x : o.linhas) {
        const Orcamento::Linha& l = *x;
        const Value* e = o.entidade(l);
        const Value* u = o.orgao(l.poder, l.orgao);
        const Value* ue = o.unidade(l.poder, l.orgao, l.unidade);
        if (!e || !u || !ue) continue;
        grupos[Chave{*e, *u, *ue, l.funcao, l.subfuncao, l.programa, l.projativ}].add(l.dotac);
    }
    // The plan's targets per functional key, as in force on 1 January of the year before.
    const Date corte{corteExercicio().year - 1, 1, 1};
    const auto acaoEx = p.acoesExcluidas(corte);
    std::map<std::string, std::array<Money, 4>> alvos;
    for (const Acao& a : p.acoes) {
        if (!a.codprog || acaoEx.count(a.codacao)) continue;
        auto g = p.programaPorCod.find(*a.codprog);
        if (g == p.programaPorCod.end()) continue;
        auto ent = o.entidades.find(a.empresa.asInt());
        const Value* u = o.orgao(a.poder, a.orgao);
        const Value* ue = o.unidade(a.poder, a.orgao, a.unidade);
        if (ent == o.entidades.end() || !u || !ue) continue;
        auto k = junta({ent->second, *u, *ue, a.funcao, a.subfuncao, Value(p.programas[g->second].programa), a.projativ});
        if (!k) continue;
        std::array<Money, 4>& v = alvos[*k];
        if (a.tipo_lanc == "NV" || (a.tipo_lanc == "IN" && p.emVigor(a.codlei, corte)))
            for (size_t j = 0; j < 4; ++j) v[j] += a.meta[j].value_or(Money());
        auto alt = p.acaoAltPorAcao.find(a.codacao);
        if (alt != p.acaoAltPorAcao.end())
            for (size_t j : alt->second) {
                const AcaoAlt& x = p.acaoAlt[j];
                if (x.situacao != "AL" || !p.emVigor(x.codlei, corte)) continue;
                for (size_t y = 0; y < 4; ++y) v[y] += x.meta[y].value_or(Money());
            }
    }
    Money acumulado = somaSumario(dm_, "TOTALACAO");
    for (const auto& [k, dotac] : grupos) {
        cds.append();
        cds.fieldByName("ORGAO") = k[0];
        cds.fieldByName("UO") = k[1];
        cds.fieldByName("UE") = k[2];
        cds.fieldByName("FUNCAO") = k[3];
        cds.fieldByName("SUBFUNCAO") = k[4];
        cds.fieldByName("PROGRAMA") = k[5];
        cds.fieldByName("PROJATIV") = k[6];
        if (so >= 0) {
            std::array<Money, 4> v{};
            if (auto f = junta({k[0], k[1], k[2], k[3], k[4], k[5], k[6]})) {
                auto it = alvos.find(*f);
                if (it != alvos.end()) v = it->second;
            }
            cds.fieldByName("META1") = v[size_t(so)];
        }
        cds.fieldByName("VALOR1") = somaOuNulo(dotac);
        acumulado += dotac.ou0();
        defineSumario(dm_, "TOTALACAO", acumulado);
        cds.post();
    }
    defineSumario(dm_, "QTDDADOSACAO", cds.recordCount());
    cds.first();
}

void FuncoesInicial::CARREGA_RECEITAS() {
    Cronometro c(medida("CARREGA_RECEITAS"), rotina_, "CARREGA_RECEITAS");
    plat::ClientDataSet& cds = dm_.CdsReceita;
    reinicia(cds);
    ++medida("CARREGA_RECEITAS").comandos;
    const plat::ResultSet rs = dm_.Conexao.database().select(
        "SELECT A.CODIGO,B.DESCRICAO,B.NIVEL,A.ADM,CAST(A.ANO1 AS NUMERIC(14,2)) AS ANO1,CAST(A.ANO2 AS "
        "NUMERIC(14,2)) AS ANO2,CAST(A.ano3 AS NUMERIC(14,2)) AS ANO3, CAST(A.ANO4 AS NUMERIC(14,2)) AS ANO4 FROM "
        "PPA_RECEITA A  INNER JOIN PPA_CADREC B ON B.CODIGO = A.CODIGO WHERE A.CODIGO IN "
        "(2,6,9,14,15,16,17,39,45,49,50,51,58,59) AND A.TIPO = 'C'");
    static const std::map<int, std::pair<const char*, const char*>> categorias = {
        {2, {"11000000", "1"}},  {6, {"12000000", "1"}},  {9, {"13000000", "1"}},  {14, {"14000000", "1"}},
        {15, {"15000000", "1"}}, {16, {"16000000", "1"}}, {17, {"17000000", "1"}}, {39, {"19000000", "1"}},
        {45, {"21000000", "1"}}, {49, {"22000000", "1"}}, {50, {"23000000", "1"}}, {51, {"24000000", "1"}},
        {58, {"25000000", "1"}}, {59, {"17000000", "2"}}};
    Money total;
    for (size_t k = 0; k < rs.rows.size(); ++k) {
        const auto& cat = categorias.at(int(rs.at(k, "CODIGO").asInt()));
        cds.append();
        cds.fieldByName("CODIGO") = cat.first;
        cds.fieldByName("RECEITADEDUCAO") = cat.second;
        cds.fieldByName("TIPO") = texto(rs.at(k, "ADM")) == "D" ? "DIRETA" : "INDIRETA";
        for (const char* a : {"ANO1", "ANO2", "ANO3", "ANO4"}) {
            cds.fieldByName(a) = rs.at(k, a);
            if (std::string(cat.second) == "1") total += quantia(rs.at(k, a)).value_or(Money());
        }
        cds.post();
    }
    cds.first();
    defineSumario(dm_, "TOTALRECEITA", total);
}

std::set<std::string> FuncoesInicial::UNIDADES_DAS_ACOES() const {
    std::set<std::string> r;
    if (!plano_ || !(plano_->detalhe == Plano::Detalhe::Completo || plano_->soAcoes) || !(plano_->colunas & UNIDADE))
        return r;
    for (const Acao& a : plano_->acoes) r.insert(consultas_loa::CHAVE({a.poder, a.orgao, a.unidade}));
    r.erase(std::string());
    return r;
}

namespace {

// Texts as the engine orders and groups them: blanks at the end do not count.
int comparaTexto(const std::string& a, const std::string& b) {
    const size_t n = std::max(a.size(), b.size());
    for (size_t k = 0; k < n; ++k) {
        const auto x = static_cast<unsigned char>(k < a.size() ? a[k] : ' ');
        const auto y = static_cast<unsigned char>(k < b.size() ? b[k] : ' ');
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

std::string semBrancos(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

std::vector<plat::Value> FuncoesInicial::PROGRAMAS_FORA_DA_LDO() {
    int& comandos = medida("PROGRAMAS_FORA_DA_LDO").comandos;
    Cronometro c(medida("PROGRAMAS_FORA_DA_LDO"), rotina_, "PROGRAMAS_FORA_DA_LDO");
    const Plano& p = planoBase();
    const Orcamento& o = orcamento(comandos);
    std::set<std::string> daLdo;
    for (const Programa& g : p.programas)
        if (g.ldo == "S") daLdo.insert(semBrancos(g.programa));
    // DISTINCT: one row per program, a null one first, then by the text.
    bool nulo = false;
    std::vector<Value> lista;
    std::set<std::string> vistos;
    for (const Orcamento::Linha& l : o.linhasTabela) {
        if (l.programa.isNull()) {
            nulo = true;
            continue;
        }
        const std::string k = semBrancos(l.programa.asString());
        if (!daLdo.count(k) && vistos.insert(k).second) lista.push_back(l.programa);
    }
    std::sort(lista.begin(), lista.end(),
              [](const Value& a, const Value& b) { return comparaTexto(a.asString(), b.asString()) < 0; });
    if (nulo) lista.insert(lista.begin(), Value());
    return lista;
}

std::vector<FuncoesInicial::FichaForaDaLDO> FuncoesInicial::FICHAS_FORA_DA_LDO() {
    int& comandos = medida("FICHAS_FORA_DA_LDO").comandos;
    Cronometro c(medida("FICHAS_FORA_DA_LDO"), rotina_, "FICHAS_FORA_DA_LDO");
    Plano& p = planoAcoes(UNIDADE | FUNCIONAL | PROJATIV);
    const Orcamento& o = orcamento(comandos);
    using consultas_loa::CHAVE;
    // The keys of the actions of the programs the LDO takes.
    std::unordered_set<std::string> acoes;
    for (const Acao& a : p.acoes) {
        if (!a.codprog) continue;
        auto g = p.programaPorCod.find(*a.codprog);
        if (g == p.programaPorCod.end() || p.programas[g->second].ldo != "S") continue;
        const std::string k = CHAVE({a.empresa, a.poder, a.orgao, a.unidade, a.projativ,
                                     Value(p.programas[g->second].programa), a.funcao, a.subfuncao});
        if (!k.empty()) acoes.insert(k);
    }
    std::vector<const Orcamento::Linha*> linhas;
    for (const Orcamento::Linha& l : o.linhasTabela) {
        // A key with an empty part matches no action, as in the statement.
        const std::string k =
            CHAVE({l.empresa, l.poder, l.orgao, l.unidade, l.projativ, l.programa, l.funcao, l.subfuncao});
        if (k.empty() || !acoes.count(k)) linhas.push_back(&l);
    }
    // Their sheets, locations and functional texts, read for them alone: by
    // their keys when they are few, from the whole table when they are many.
    std::unordered_map<int64_t, std::array<Value, 3>> textos;
    if (!linhas.empty()) {
        std::string sql = "SELECT CODIGO, FICHA, CODLO, CFPRO FROM DESORC";
        plat::Params chaves;
        if (linhas.size() <= 200) {
            sql += " WHERE CODIGO IN (";
            for (const Orcamento::Linha* l : linhas) {
                sql += chaves.empty() ? "?" : ",?";
                chaves.push_back(l->codigo);
            }
            sql += ")";
        }
        ++comandos;
        for (plat::Cursor k = dm_.Conexao.database().open(sql, chaves); k.next();)
            textos[k.getInt(0)] = {k.value(1), k.value(2), k.value(3)};
    }
    std::vector<FichaForaDaLDO> fora;
    for (const Orcamento::Linha* l : linhas) {
        const std::array<Value, 3>& t = textos[l->codigo];
        fora.push_back({t[0], l->empresa, t[1], t[2]});
    }
    // By sheet, the lines of one sheet as stored, those without one first.
    std::stable_sort(fora.begin(), fora.end(), [](const FichaForaDaLDO& a, const FichaForaDaLDO& b) {
        if (a.ficha.isNull() != b.ficha.isNull()) return a.ficha.isNull();
        return !a.ficha.isNull() && a.ficha.asInt() < b.ficha.asInt();
    });
    return fora;
}

std::map<std::string, std::string> FuncoesInicial::TIPOS_PROGRAMA() {
    std::map<std::string, std::string> r;
    for (const auto& [programa, b] : planoBase().tabprograma) r[programa] = texto(b.tipo);
    return r;
}
