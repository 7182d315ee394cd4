#include "planning/FuncoesInicial.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <unordered_map>

#include "app/dm.h"
#include "app/rotinas.h"
#include "platform/silentabort.h"

using plat::Date;
using plat::Money;
using plat::Value;

namespace {

std::string texto(const Value& v) { return v.isNull() ? std::string() : v.asString(); }

Money ou0(const Value& v) { return v.isNull() ? Money() : v.asMoney(); }

// "dd.mm.yyyy" as the database reads it in a comparison with a date; an
// empty or malformed text is refused, in Portuguese, where the statement
// would raise the engine's conversion error.
Date dataDoTexto(const std::string& t) {
    int d = 0, m = 0, a = 0;
    char p1 = 0, p2 = 0;
    if (t.size() == 10 && std::sscanf(t.c_str(), "%2d%c%2d%c%4d", &d, &p1, &m, &p2, &a) == 5 && p1 == '.' &&
        p2 == '.') {
        Date r{a, m, d};
        if (r.valid()) return r;
    }
    throw std::runtime_error("'" + t + "' não é uma data válida (dd.mm.aaaa)");
}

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

// The texts a record of one field already holds, as the set stores them
// (cut to the field's size): the exact comparison of a locate on that field,
// without walking the set for every row.
struct JaNoConjunto {
    std::set<std::string> textos;
    bool nulo = false;
    bool tem(const Value& v) const { return v.isNull() ? nulo : textos.count(v.asString()) > 0; }
    void guarda(const Value& armazenado) {
        if (armazenado.isNull()) nulo = true;
        else textos.insert(armazenado.asString());
    }
};

// Sums by an integer key (CODPROG, CODMETA) of a grouped statement whose
// first column is the key and whose other columns are the sums.
using SomasPorCodigo = std::unordered_map<int64_t, std::vector<Value>>;
SomasPorCodigo porCodigo(const plat::ResultSet& rs) {
    SomasPorCodigo r;
    for (const auto& l : rs.rows)
        if (!l[0].isNull()) r[l[0].asInt()] = std::vector<Value>(l.begin() + 1, l.end());
    return r;
}
// The sum of column `c` of the key's row (0 when there is none or it is null).
Money somaDe(const SomasPorCodigo& s, const Value& chave, size_t c) {
    if (chave.isNull()) return Money();
    auto it = s.find(chave.asInt());
    return it == s.end() ? Money() : ou0(it->second[c]);
}

// Where a program's columns stand in a row of the statement that lists the
// programs: the statements of the modes and routines order them differently.
struct ColunasPrograma {
    size_t codprog, programa, nome, objetivo, justificativa, empresa, local;
};
// The program's own fields of the CdsPrograma record being appended.
void preenchePrograma(plat::ClientDataSet& cds, const std::vector<Value>& r, const ColunasPrograma& c) {
    cds.fieldByName("CODPROG") = r[c.codprog];
    cds.fieldByName("PROGRAMA") = r[c.programa];
    cds.fieldByName("NOMEPROGRAMA") = r[c.nome];
    cds.fieldByName("LOCAL") = r[c.local];
    cds.fieldByName("EMPRESA") = r[c.empresa];
    cds.fieldByName("OBJETIVO") = r[c.objetivo];
    cds.fieldByName("JUSTIFICATIVA") = r[c.justificativa];
}

bool colunaDeAno(const std::string& c) { return c == "ANO1" || c == "ANO2" || c == "ANO3" || c == "ANO4"; }

// The cuts the database computes from the exercise year of CADCLI.
const char* const kCorteExercicio = "'01.01.'||(SELECT (CAST(CADCLI.MEXER AS INTEGER)) FROM CADCLI)";

}  // namespace

// The indicators of every plan program at one cut, each program's in the
// order its own statement gives them, with their alterations added; keyed by
// CODPROG (CARREGA_INDICADORES).
struct FuncoesInicial::Indicadores {
    std::string modo, corte, de;  // what they were read for
    std::unordered_map<int64_t, std::vector<Indicador>> porCodprog;
};

FuncoesInicial::FuncoesInicial(TDM& dm, std::function<bool()> cancelado)
    : dm_(dm), cancelado_(std::move(cancelado)) {}

FuncoesInicial::~FuncoesInicial() = default;

void FuncoesInicial::INICIO() {
    colunaAnoLdo_.reset();
    porCodprog_.reset();
    selecaoReenvio_ = false;
}

plat::ResultSet FuncoesInicial::seleciona(const std::string& sql, const plat::Params& params) {
    ++medida(rotina_.empty() ? "OUTROS" : rotina_).comandos;
    return dm_.Conexao.database().select(sql, params);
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

FuncoesInicial::Comando FuncoesInicial::prepara(const std::string& texto, const std::map<char, Value>& valores,
                                                const std::string& coluna) {
    Comando c;
    for (size_t k = 0; k < texto.size(); ++k) {
        if (texto[k] == '@' && k + 1 < texto.size() && texto[k + 1] == 'M' && !coluna.empty()) {
            c.sql += coluna;
            ++k;
        } else if (texto[k] == '@' && k + 1 < texto.size() && valores.count(texto[k + 1])) {
            c.sql += '?';
            c.params.push_back(valores.at(texto[k + 1]));
            ++k;
        } else {
            c.sql += texto[k];
        }
    }
    return c;
}

// ---- programs ----------------------------------------------------------------------

namespace {

// The three sums of the initial and re-send register's programs (and, with
// the other cut, of the initial LDO's): the included actions, the base
// actions, the alterations, each grouped by the program it was asked for.
std::array<std::string, 3> somasDoExercicio(const std::string& corte) {
    const std::string ex = "and a.codacao not in (select ppa_acaoalt.codacao from ppa_acaoalt  where "
                           "ppa_acaoalt.situacao = 'EX'  and ppa_acaoalt.codlei in (select ppa_cadastro.codlei from "
                           "ppa_cadastro  where ppa_cadastro.dtinialt <= " + corte + ")) ";
    const std::string vigor = "and a.codlei in (select ppa_cadastro.codlei from ppa_cadastro  where "
                              "ppa_cadastro.dtinialt <= " + corte + ") ";
    const std::string sel = "sum(a.ano1) as ano1, sum(a.ano2) as ano2, sum(a.ano3) as ano3, sum(a.ano4) as ano4 ";
    return {"select a.codprog, " + sel + "from ppa_acoes a where a.tipo_lanc = 'IN' " + ex + vigor +
                "group by a.codprog order by a.codprog",
            "select a.codprog, " + sel + "from ppa_acoes a where a.tipo_lanc = 'NV' " + ex +
                "group by a.codprog order by a.codprog",
            "select b.codprog, " + sel + "from ppa_acaoalt a inner join ppa_acoes b on b.codacao = a.codacao where " +
                ex.substr(4) + vigor + "group by b.codprog order by b.codprog"};
}

const char* const kProgramasReenvio =
    "SELECT A.CODPROG,A.PROGRAMA,B.NOME,       CAST(SUBSTRING(B.OBJETIVO FROM 1 FOR 255) AS VARCHAR(255)) AS "
    "OBJETIVO,       CAST(SUBSTRING(A.JUSTIF FROM 1 FOR 255) AS VARCHAR(255)) AS JUSTIF,       (SELECT FIRST 1 "
    "Z.EMPRESA FROM PPA_ACOES Z WHERE Z.CODPROG = A.CODPROG) AS EMPRESA,       (SELECT FIRST 1 "
    "Z.PODER||Z.ORGAO||Z.UNIDADE FROM PPA_ACOES Z WHERE Z.CODPROG = A.CODPROG) AS LOCAL FROM PPA_PROGRAMA A INNER "
    "JOIN TABPROGRAMA B ON B.PROGRAMA = A.PROGRAMA WHERE B.REENVIO = 'S' ";

// The same FROM and WHERE for the program keys alone: the few programs whose
// indicators the re-send register reads. (Their sums are not restricted so:
// the engine would test every action against the selection all the same.)
const char* const kCodprogsReenvio =
    "SELECT R.CODPROG FROM PPA_PROGRAMA R INNER JOIN TABPROGRAMA T ON T.PROGRAMA = R.PROGRAMA WHERE T.REENVIO = 'S'";

std::string programasIniciais(const std::string& filtro) {
    const std::string corte = kCorteExercicio;
    const std::string semExcluidos = "AND A.CODPROG NOT IN (SELECT Y.CODPROG FROM PPA_PROGALT Y  WHERE Y.codlei IN "
                                     "(SELECT PPA_CADASTRO.CODLEI FROM PPA_CADASTRO  WHERE DTINIALT <= " +
                                     corte + ")  AND Y.SITUACAO = 'EX') ";
    const std::string colunas =
        "A.CODPROG,A.PROGRAMA,B.NOME,  CAST(SUBSTRING(B.OBJETIVO FROM 1 FOR 256) AS VARCHAR(256)) AS OBJETIVO,  "
        "CAST(SUBSTRING(A.JUSTIF FROM 1 FOR 256) AS VARCHAR(256)) AS JUSTIF,  (SELECT FIRST 1 Z.EMPRESA FROM "
        "PPA_ACOES Z WHERE Z.CODPROG = A.CODPROG) AS EMPRESA,  (SELECT FIRST 1 Z.PODER||Z.ORGAO||Z.UNIDADE FROM "
        "PPA_ACOES Z WHERE Z.CODPROG = A.CODPROG) AS LOCAL FROM PPA_PROGRAMA A INNER JOIN TABPROGRAMA B ON "
        "B.PROGRAMA = A.PROGRAMA ";
    return "SELECT " + colunas + "WHERE A.TIPO_LANC = 'NV' " + filtro + semExcluidos + "UNION ALL SELECT  " + colunas +
           "WHERE A.TIPO_LANC = 'IN' " + filtro +
           "AND A.CODLEI IN (SELECT PPA_CADASTRO.CODLEI FROM PPA_CADASTRO  WHERE PPA_CADASTRO.DTINIALT <= " + corte +
           ") " + semExcluidos;
}

}  // namespace

namespace {

// The re-send mark of the register row the engine joined to the program
// (TABPROGRAMA B): whether the row is marked, and the kind of change it
// asks. Taken with the row, the program's number is never compared here.
const std::string kMarcaReenvio = "CASE WHEN B.REENVIO = 'S' THEN 1 ELSE 0 END AS REENVIAR, B.TIPOREENVIO";

// Mode "A": the programs the quadrimester's laws brought in (the register),
// or every program in force on its last day (the PPA and the LDO).
FuncoesInicial::Comando programasDoQuadrimestre(const std::string& tipo, const std::string& filtro,
                                                const FuncoesInicial::Periodo& per) {
    FuncoesInicial::Comando c;
    const Value ate(dataDoTexto(per.fim));
    if (tipo == "CADASTRO") {
        const Value de(dataDoTexto(per.inicio));
        c.sql = "SELECT DISTINCT A.CODPROG,A.PROGRAMA,b.tipo,B.NOME, cast(SUBSTRING(B.OBJETIVO FROM 1 FOR 255) AS "
                "VARCHAR(255)) AS OBJETIVO,  cast(SUBSTRING(A.JUSTIF FROM 1 FOR 255) AS VARCHAR(255)) AS "
                "JUSTIFICATIVA,  (SELECT FIRST 1 X.EMPRESA FROM PPA_ACOES X WHERE X.CODPROG = A.CODPROG) AS "
                "EMPRESA,  (SELECT FIRST 1 Z.PODER||Z.ORGAO||Z.UNIDADE FROM PPA_ACOES Z WHERE Z.CODPROG = "
                "A.CODPROG) AS UE,  CAST('I' AS VARCHAR(1)) AS OPERACAO, " +
                kMarcaReenvio +
                " FROM PPA_PROGRAMA A  INNER JOIN TABPROGRAMA B ON B.PROGRAMA = A.PROGRAMA  INNER JOIN PPA_CADASTRO "
                "C ON C.codlei = A.CODLEI WHERE A.TIPO_LANC = 'IN' AND C.DTINIALT >= ? AND C.DTINIALT <= ? ";
        c.params = {de, ate};
        return c;
    }
    const std::string semExcluidos =
        "AND A.CODPROG NOT IN (SELECT Y.CODPROG FROM PPA_PROGALT Y INNER JOIN "
        "PPA_CADASTRO W ON W.CODLEI = Y.CODLEI WHERE Y.SITUACAO = 'EX' AND "
        "W.DTINIALT <= ?) ";
    c.sql =
        "SELECT DISTINCT A.CODPROG,A.PROGRAMA,b.tipo,B.NOME,cast(SUBSTRING(B.OBJETIVO FROM 1 FOR 255) AS "
        "VARCHAR(255)) AS OBJETIVO, cast(SUBSTRING(A.JUSTIF FROM 1 FOR 255) AS VARCHAR(255)) AS "
        "JUSTIFICATIVA, (SELECT FIRST 1 X.EMPRESA FROM PPA_ACOES X WHERE X.CODPROG = A.CODPROG) AS EMPRESA, "
        "(SELECT FIRST 1 Z.PODER||Z.ORGAO||Z.UNIDADE FROM PPA_ACOES Z WHERE Z.CODPROG = A.CODPROG) AS UE, "
        "CAST('A' AS VARCHAR(1)) AS OPERACAO, " + kMarcaReenvio + " FROM PPA_PROGRAMA A INNER JOIN TABPROGRAMA B ON "
        "B.PROGRAMA = A.PROGRAMA WHERE A.TIPO_LANC = 'NV' " +
        filtro + " " + semExcluidos +
        "UNION ALL SELECT DISTINCT A.CODPROG,A.PROGRAMA,b.tipo,B.NOME, cast(SUBSTRING(B.OBJETIVO FROM 1 FOR "
        "255) AS VARCHAR(255)) AS OBJETIVO, cast(SUBSTRING(A.JUSTIF FROM 1 FOR 255) AS VARCHAR(255)) AS "
        "JUSTIFICATIVA, (SELECT FIRST 1 X.EMPRESA FROM PPA_ACOES X WHERE X.CODPROG = A.CODPROG) AS EMPRESA, "
        "(SELECT FIRST 1 Z.PODER||Z.ORGAO||Z.UNIDADE FROM PPA_ACOES Z WHERE Z.CODPROG = A.CODPROG) AS UE, "
        "CAST('I' AS VARCHAR(1)) AS OPERACAO, " + kMarcaReenvio + " FROM PPA_PROGRAMA A INNER JOIN TABPROGRAMA B ON "
        "B.PROGRAMA = A.PROGRAMA INNER JOIN PPA_CADASTRO C ON C.CODLEI = A.CODLEI WHERE A.TIPO_LANC <> 'NV' AND "
        "C.DTINIALT <= ?  " +
        filtro + " " + semExcluidos + "order by 2 asc ";
    c.params = {ate, ate, ate};
    return c;
}

// Mode "A": the three sums by program at the last day `ate` (base actions,
// included actions, alterations): the four years for the register and the
// PPA, the LDO's year (`colunaLdo`) alone for the LDO.
std::array<FuncoesInicial::Comando, 3> somasDoQuadrimestre(const std::string& tipo, const std::string& colunaLdo,
                                                          const Value& ate) {
    std::string e1 = "COALESCE(SUM(coalesce(ANO1,0))+SUM(coalesce(ANO2,0))+SUM(coalesce(ANO3,0))+SUM(coalesce("
                     "ANO4,0)),0)",
                e2 = "COALESCE(SUM(A.ANO1)+SUM(A.ANO2)+SUM(A.ANO3)+SUM(A.ANO4),0)",
                e3 = "COALESCE(SUM(ANO1)+SUM(ANO2)+SUM(ANO3)+SUM(ANO4),0)";
    if (tipo == "LDO") {
        e1 = e3 = "COALESCE(SUM(" + colunaLdo + "),0)";
        e2 = "COALESCE(SUM(A." + colunaLdo + "),0)";
    }
    const std::string exA = "AND CODACAO NOT IN (SELECT PPA_ACAOALT.CODACAO FROM PPA_ACAOALT  INNER JOIN "
                            "PPA_CADASTRO ON PPA_CADASTRO.CODLEI = PPA_ACAOALT.CODLEI  WHERE "
                            "PPA_ACAOALT.situacao = 'EX' AND PPA_CADASTRO.DTINIALT <= ?) ";
    const std::string alt = "AND A.CODLEI IN (SELECT PPA_CADASTRO.CODLEI FROM PPA_CADASTRO  WHERE "
                            "PPA_CADASTRO.TIPO_LANC = 'AL' AND PPA_CADASTRO.DTINIALT <= ?) ";
    return {FuncoesInicial::Comando{"SELECT CODPROG, " + e1 + " AS VALOR FROM PPA_ACOES WHERE TIPO_LANC = 'NV' " +
                                        exA + "GROUP BY CODPROG ORDER BY CODPROG",
                                    {ate}},
            FuncoesInicial::Comando{"SELECT A.CODPROG, " + e2 + " AS VALOR FROM PPA_ACOES A WHERE TIPO_LANC = 'IN' " +
                                        alt + "AND A." + exA.substr(4) + "GROUP BY A.CODPROG ORDER BY A.CODPROG",
                                    {ate, ate}},
            FuncoesInicial::Comando{"SELECT A.CODPROG, " + e3 + " AS VALOR FROM PPA_ACAOALT A WHERE " + alt.substr(4) +
                                        "AND A." + exA.substr(4) + "GROUP BY A.CODPROG ORDER BY A.CODPROG",
                                    {ate, ate}}};
}

// One CdsPrograma record per program row, its total the sums of its key:
// of the four years' columns (modes "I" and "R"), or of the one amount with
// the type and the kind of change (mode "A"). The sum of the totals.
Money gravaProgramas(plat::ClientDataSet& cds, const plat::ResultSet& programas,
                     const std::array<SomasPorCodigo, 3>& somas, bool doQuadrimestre) {
    const ColunasPrograma exercicio{.codprog = 0, .programa = 1, .nome = 2, .objetivo = 3, .justificativa = 4,
                                    .empresa = 5, .local = 6};
    const ColunasPrograma quadrimestre{.codprog = 0, .programa = 1, .nome = 3, .objetivo = 4, .justificativa = 5,
                                       .empresa = 6, .local = 7};
    Money total;
    for (const auto& r : programas.rows) {
        cds.append();
        preenchePrograma(cds, r, doQuadrimestre ? quadrimestre : exercicio);
        if (doQuadrimestre) {
            cds.fieldByName("TIPOPROGRAMA") = r[2];
            // A program marked for re-sending takes its mark's kind of change.
            cds.fieldByName("OPERACAO") = !r[9].isNull() && r[9].asInt() == 1 ? r[10] : r[8];
        }
        Money t;
        for (const SomasPorCodigo& s : somas)
            for (size_t a = 0; a < (doQuadrimestre ? 1u : 4u); ++a) t += somaDe(s, r[0], a);
        cds.fieldByName("TOTALPROG") = t;
        cds.post();
        total += t;
    }
    return total;
}

}  // namespace

void FuncoesInicial::CARREGA_PROGRAMAS(const std::string& tipo, const std::string& modo,
                                       const std::string& quadrimestre, const std::string& ano) {
    Cronometro c(medida("CARREGA_PROGRAMAS"), rotina_, "CARREGA_PROGRAMAS");
    plat::ClientDataSet& cds = dm_.CdsPrograma;
    reinicia(cds);
    const Periodo per = PERIODO(quadrimestre, ano);
    // Two fixed column names, never outside text.
    const std::string filtro = tipo == "PPA" ? "AND A.PPA = 'S' " : tipo == "LDO" ? "AND A.LDO = 'S' " : "";
    Money total;
    if (modo == "R" || modo == "I") {
        const plat::ResultSet programas = seleciona(modo == "R" ? kProgramasReenvio : programasIniciais(filtro));
        selecaoReenvio_ = modo == "R";
        std::array<SomasPorCodigo, 3> somas;
        if (!programas.empty()) {
            const auto sqls = somasDoExercicio("'01.01.'||(select (CAST(CADCLI.MEXER AS INTEGER)) from cadcli)");
            for (size_t k = 0; k < 3; ++k) somas[k] = porCodigo(seleciona(sqls[k]));
        }
        total = gravaProgramas(cds, programas, somas, false);
    } else {
        selecaoReenvio_ = false;
        const Comando programasA = programasDoQuadrimestre(tipo, filtro, per);
        std::string colunaLdo;
        if (tipo == "LDO") {
            colunaLdo = COLUNA_ANO_LDO();
            // One of four fixed names; anything else is the statement the database refuses.
            if (!colunaDeAno(colunaLdo)) throw std::runtime_error("Coluna desconhecida: " + colunaLdo);
        }
        const plat::ResultSet programas = seleciona(programasA.sql, programasA.params);
        std::array<SomasPorCodigo, 3> somas;
        if (!programas.empty()) {
            const std::array<Comando, 3> sqls = somasDoQuadrimestre(tipo, colunaLdo, Value(dataDoTexto(per.fim)));
            for (size_t k = 0; k < 3; ++k) somas[k] = porCodigo(seleciona(sqls[k].sql, sqls[k].params));
        }
        total = gravaProgramas(cds, programas, somas, true);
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
    const std::string filtro = tipo == "PPA" ? "AND A.PPA = 'S' " : tipo == "LDO" ? "AND A.LDO = 'S' " : "";
    std::string sql;
    plat::Params params;
    const std::string corte = kCorteExercicio;
    if (modo == "I") {
        const std::string semExcluidas = "AND A.CODACAO NOT IN (SELECT Z.CODACAO FROM PPA_ACAOALT Z  WHERE Z.SITUACAO "
                                         "= 'EX'  AND Z.CODLEI IN (SELECT PPA_CADASTRO.CODLEI FROM PPA_CADASTRO  "
                                         "WHERE PPA_CADASTRO.DTINIALT <= " +
                                         corte + ")) ";
        const std::string de = "SELECT A.CODACAO, A.PROJATIV, B.TIPO, B.NOME, B.INDICADOR, B.UNIDADE FROM PPA_ACOES A "
                               "INNER JOIN TABPROJATIV B ON B.PROJATIV = A.PROJATIV INNER JOIN PPA_PROGRAMA C ON "
                               "C.CODPROG = A.CODPROG ";
        sql = de + "WHERE A.TIPO_LANC = 'NV' " + filtro + semExcluidas + "UNION " + de + "WHERE A.TIPO_LANC = 'IN' " +
              filtro + "AND A.CODLEI IN (SELECT PPA_CADASTRO.CODLEI FROM PPA_CADASTRO  WHERE PPA_CADASTRO.DTINIALT <= " +
              corte + ") " + semExcluidas + "ORDER BY 2 ASC";
    } else if (modo == "R") {
        sql = "SELECT DISTINCT A.CODACAO, A.PROJATIV, B.TIPO, B.NOME, B.INDICADOR, B.UNIDADE FROM PPA_ACOES A INNER "
              "JOIN TABPROJATIV B ON B.PROJATIV = A.PROJATIV INNER JOIN PPA_PROGRAMA C ON C.CODPROG = A.CODPROG WHERE "
              "A.TIPO_LANC IN ('IN','NV') " +
              filtro + " AND B.REENVIO = 'S' ORDER BY 2 ASC";
    } else {
        const Value de(dataDoTexto(per.inicio)), ate(dataDoTexto(per.fim));
        sql = "SELECT DISTINCT A.PROJATIV, B.TIPO, B.NOME, B.indicador, B.UNIDADE FROM PPA_ACOES A INNER JOIN "
              "TABPROJATIV B ON B.PROJATIV = A.PROJATIV INNER JOIN PPA_PROGRAMA C ON C.CODPROG = A.CODPROG INNER "
              "JOIN PPA_CADASTRO D ON D.CODLEI = A.CODLEI WHERE A.TIPO_LANC = 'IN'  AND D.DTINIALT >= ? AND "
              "D.dtinialt <= ? AND NOT EXISTS (SELECT Z.CODACAO  FROM PPA_ACOES Z  INNER JOIN PPA_CADASTRO Y ON "
              "Y.CODLEI = Z.CODLEI  WHERE Z.PROJATIV = A.projativ  and Z.tipo_lanc = 'NV') AND NOT EXISTS (SELECT "
              "Z.CODACAO  FROM PPA_ACOES Z  INNER JOIN PPA_CADASTRO Y ON Y.CODLEI = Z.CODLEI  WHERE Z.PROJATIV = "
              "A.projativ  and Z.tipo_lanc = 'IN'  AND Y.DTINIALT < ?) ";
        params = {de, ate, de};
    }
    const plat::ResultSet rs = seleciona(sql, params);
    const bool polling = modo != "A";
    if (polling) polla();
    // Columns after the code: the mode "A" statement has no CODACAO.
    const size_t d = modo == "A" ? 0 : 1;
    JaNoConjunto codigos;
    for (const auto& r : rs.rows) {
        if (polling) polla();
        // One record per action code: the first row of the statement's order wins.
        if (codigos.tem(r[d])) continue;
        cds.append();
        cds.fieldByName("PROJATIV") = r[d];
        cds.fieldByName("NOME") = r[d + 2];
        cds.fieldByName("TIPOACAO") = r[d + 1];
        cds.fieldByName("INDICADOR") = r[d + 3];
        cds.fieldByName("UNIDADEMEDIDA") = r[d + 4];
        if (modo == "A") cds.fieldByName("OPERACAO") = "I";
        codigos.guarda(cds.fieldByName("PROJATIV").value());
        cds.post();
    }
    if (modo != "A") defineSumario(dm_, "QTDACAO", cds.recordCount());
    cds.first();
}

// ---- indicators --------------------------------------------------------------------

namespace {

const char* const kSomasIndicador =
    "COALESCE(SUM(A.INDICER),0) AS INDICER, COALESCE(SUM(A.INDICEF),0) AS INDICEF, COALESCE(SUM(A.ANO1),0) AS ANO1, "
    "COALESCE(SUM(A.ANO2),0) AS ANO2, COALESCE(SUM(A.ANO3),0) AS ANO3, COALESCE(SUM(A.ANO4),0) AS ANO4 ";

const char* const kCamposIndicador[] = {"INDICER", "INDICEF", "ANO1", "ANO2", "ANO3", "ANO4"};

// The indicator rows of a grouped statement (key, CODMETA, DESCRICAO,
// UNIDADE, the six sums), in its order, with the alterations of their
// CODMETA added; those whose values all come to zero are left out.
template <class Mapa, class Chave>
void guardaIndicadores(Mapa& destino, const plat::ResultSet& rs, const SomasPorCodigo& alteracoes, Chave chave) {
    for (const auto& r : rs.rows) {
        FuncoesInicial::Indicador l;
        l.descricao = r[2];
        l.unidade = r[3];
        for (size_t k = 0; k < 6; ++k) l.valores[k] = ou0(r[4 + k]) + somaDe(alteracoes, r[1], k);
        if (std::all_of(l.valores.begin(), l.valores.end(), [](const Money& v) { return v.isZero(); })) continue;
        destino[chave(r[0])].push_back(std::move(l));
    }
}

void preencheMetas(plat::ClientDataSet& cds, const std::vector<FuncoesInicial::Indicador>* linhas,
                   const Value& codprog) {
    if (linhas)
        for (const auto& l : *linhas) {
            cds.append();
            cds.fieldByName("CODPROG") = codprog;
            cds.fieldByName("INDICADOR") = l.descricao;
            cds.fieldByName("UNIDADEMEDIDA") = l.unidade;
            for (size_t y = 0; y < 6; ++y) cds.fieldByName(kCamposIndicador[y]) = l.valores[y];
            cds.post();
        }
    cds.first();
}


// The plan's indicators in force at the cut @C, grouped as the indicator
// statement of a program number groups them: with the number bound (@P), or
// for every number, the plan program's number first.
std::string indicadoresNoCorte(bool doPrograma) {
    return std::string("SELECT ") + (doPrograma ? "" : "B.PROGRAMA, ") + "A.CODMETA, A.DESCRICAO, A.UNIDADE, " +
           kSomasIndicador +
           "FROM PPA_METAS A INNER JOIN PPA_PROGRAMA B ON B.CODPROG = A.CODPROG WHERE " +
           (doPrograma ? "B.PROGRAMA = @P AND " : "") +
           "(A.TIPO_LANC = 'NV' OR (A.TIPO_LANC = 'IN' AND A.CODLEI IN (SELECT PPA_CADASTRO.CODLEI FROM PPA_CADASTRO  "
           "WHERE PPA_CADASTRO.DTINIALT <= @C))) AND A.CODMETA NOT IN (SELECT Z.CODMETA FROM PPA_METAALT Z  WHERE "
           "Z.CODLEI IN (SELECT PPA_CADASTRO.CODLEI FROM PPA_CADASTRO  WHERE PPA_CADASTRO.DTINIALT <= @C  )  AND "
           "Z.SITUACAO = 'EX') GROUP BY " +
           (doPrograma ? "" : "B.PROGRAMA, ") + "A.CODMETA, A.DESCRICAO, A.UNIDADE";
}

// The alterations in force at the cut @C of every indicator, by CODMETA.
std::string alteracoesIndicadorNoCorte() {
    return std::string("SELECT A.CODMETA, ") + kSomasIndicador +
           "FROM PPA_METAALT A WHERE A.CODLEI IN (SELECT PPA_CADASTRO.CODLEI FROM PPA_CADASTRO  WHERE "
           "PPA_CADASTRO.DTINIALT <= @C) AND A.CODMETA NOT IN (SELECT Z.CODMETA FROM PPA_METAALT Z  WHERE Z.SITUACAO "
           "= 'EX'  AND Z.CODLEI IN (SELECT PPA_CADASTRO.CODLEI FROM PPA_CADASTRO  WHERE PPA_CADASTRO.DTINIALT <= "
           "@C)) GROUP BY A.CODMETA";
}

// The six values of the indicators `i` and of their alterations `t`.
std::string colunasIndicador(const std::string& i, const std::string& t) {
    std::string c;
    for (const char* v : kCamposIndicador) c += i + "." + v + ", ";
    for (const char* v : kCamposIndicador) c += t + "." + v + " AS ALT_" + v + ", ";
    c.resize(c.size() - 2);
    return c;
}

// An indicator of a row whose DESCRICAO and UNIDADE stand at `d`, then its
// six values and its alterations' six; left out when its values come to zero.
void guardaIndicador(std::vector<FuncoesInicial::Indicador>& destino, const std::vector<Value>& r, size_t d) {
    FuncoesInicial::Indicador l;
    l.descricao = r[d];
    l.unidade = r[d + 1];
    for (size_t k = 0; k < 6; ++k) l.valores[k] = ou0(r[d + 2 + k]) + ou0(r[d + 8 + k]);
    if (std::all_of(l.valores.begin(), l.valores.end(), [](const Money& v) { return v.isZero(); })) return;
    destino.push_back(std::move(l));
}

}  // namespace

void FuncoesInicial::CARREGA_INDICADORES(const std::string& tipo, const std::string& codprog,
                                         const std::string& modo, const std::string& quadrimestre,
                                         const std::string& ano) {
    (void)tipo;
    Cronometro c(medida("CARREGA_INDICADORES"), rotina_, "CARREGA_INDICADORES");
    plat::ClientDataSet& cds = dm_.CdsMetasPPA;
    reinicia(cds);
    const Periodo per = PERIODO(quadrimestre, ano);
    // A.CODPROG = '<key>': a key that is not a number fails as the statement would.
    int64_t chave = 0;
    try {
        size_t pos = 0;
        chave = std::stoll(codprog, &pos);
        if (pos != codprog.size()) throw std::invalid_argument(codprog);
    } catch (const std::exception&) {
        throw std::runtime_error("'" + codprog + "' não é um número inteiro válido (o código do programa)");
    }
    const std::string corte = modo == "I" ? std::string() : per.fim;
    // After the re-send register's programs, theirs alone.
    const std::string de = selecaoReenvio_ ? "A.CODPROG IN (" + std::string(kCodprogsReenvio) + ") AND " : "";
    if (!porCodprog_ || porCodprog_->modo != modo || porCodprog_->corte != corte || porCodprog_->de != de) {
        // Every program's indicators at once, grouped by the program the
        // statement was asked for: one statement for the writer's loop.
        auto lidos = std::make_unique<Indicadores>();
        lidos->modo = modo;
        lidos->corte = corte;
        lidos->de = de;
        std::string sql, alt;
        plat::Params pm, pa;
        const std::string selecao = std::string("SELECT A.CODPROG, A.CODMETA, A.DESCRICAO, A.UNIDADE, ") +
                                    kSomasIndicador +
                                    "FROM PPA_METAS A INNER JOIN PPA_PROGRAMA B ON B.CODPROG = A.CODPROG WHERE " + de;
        const std::string grupo = "GROUP BY A.CODPROG, A.CODMETA, A.DESCRICAO, A.UNIDADE ORDER BY A.CODPROG, A.CODMETA";
        if (modo == "I") {
            const std::string cut = kCorteExercicio;
            sql = selecao + "(A.TIPO_LANC = 'NV' OR (A.TIPO_LANC = 'IN' AND A.CODLEI IN (SELECT PPA_CADASTRO.CODLEI FROM "
                       "PPA_CADASTRO  WHERE PPA_CADASTRO.DTINIALT <= " + cut +
                  "))) AND A.CODMETA NOT IN (SELECT Z.CODMETA FROM PPA_METAALT Z  WHERE Z.CODLEI IN (SELECT "
                  "PPA_CADASTRO.CODLEI FROM PPA_CADASTRO  WHERE PPA_CADASTRO.DTINIALT <= " + cut +
                  "  )  AND Z.SITUACAO = 'EX') " + grupo;
            alt = std::string("SELECT A.CODMETA, ") + kSomasIndicador +
                  "FROM PPA_METAALT A WHERE A.CODLEI IN (SELECT PPA_CADASTRO.CODLEI FROM PPA_CADASTRO  WHERE "
                  "PPA_CADASTRO.DTINIALT <= " + cut +
                  ") AND A.CODMETA NOT IN (SELECT Z.CODMETA FROM PPA_METAALT Z  WHERE Z.SITUACAO = 'EX'  AND Z.CODLEI "
                  "IN (SELECT PPA_CADASTRO.CODLEI FROM PPA_CADASTRO  WHERE PPA_CADASTRO.DTINIALT <= " + cut +
                  ")) GROUP BY A.CODMETA ORDER BY A.CODMETA";
        } else {
            const Value fim(dataDoTexto(per.fim));
            sql = selecao + "(A.TIPO_LANC = 'NV' OR (A.TIPO_LANC = 'IN' AND A.CODLEI IN (SELECT PPA_CADASTRO.CODLEI FROM "
                       "PPA_CADASTRO  WHERE PPA_CADASTRO.DTINIALT <= ?))) AND NOT EXISTS (SELECT Z.CODMETA FROM "
                       "PPA_METAALT Z  WHERE EXISTS (SELECT PPA_CADASTRO.CODLEI FROM PPA_CADASTRO  WHERE "
                       "PPA_CADASTRO.DTINIALT <=  ? AND Z.CODLEI = PPA_CADASTRO.CODLEI  )  AND Z.SITUACAO = 'EX' AND "
                       "Z.CODMETA = A.CODMETA) " + grupo;
            alt = std::string("SELECT A.CODMETA, ") + kSomasIndicador +
                  "FROM PPA_METAALT A WHERE EXISTS (SELECT PPA_CADASTRO.CODLEI FROM PPA_CADASTRO  WHERE "
                  "PPA_CADASTRO.DTINIALT <=  ? AND PPA_CADASTRO.CODLEI = A.CODLEI) AND NOT EXISTS (SELECT Z.CODMETA "
                  "FROM PPA_METAALT Z  WHERE Z.SITUACAO = 'EX' AND Z.CODMETA = A.CODMETA  AND EXISTS (SELECT "
                  "PPA_CADASTRO.CODLEI FROM PPA_CADASTRO  WHERE PPA_CADASTRO.DTINIALT <=  ? AND PPA_CADASTRO.CODLEI = "
                  "Z.CODLEI)) GROUP BY A.CODMETA ORDER BY A.CODMETA";
            pm = {fim, fim};
            pa = {fim, fim};
        }
        const plat::ResultSet rs = seleciona(sql, pm);
        const SomasPorCodigo alteracoes = rs.empty() ? SomasPorCodigo() : porCodigo(seleciona(alt, pa));
        guardaIndicadores(lidos->porCodprog, rs, alteracoes, [](const Value& v) { return v.asInt(); });
        porCodprog_ = std::move(lidos);
    }
    auto it = porCodprog_->porCodprog.find(chave);
    preencheMetas(cds, it == porCodprog_->porCodprog.end() ? nullptr : &it->second, Value(chave));
}

void FuncoesInicial::CARREGA_METAS_PROGRAMA(const std::string& programa, const std::string& corteTexto) {
    const Value corte(dataDoTexto(corteTexto));
    std::vector<Indicador> lidos;
    {
        Cronometro c(medida("CARREGA_METAS_PROGRAMA"), rotina_, "CARREGA_METAS_PROGRAMA");
        // The program's indicators with the alterations of each, in the
        // order of the indicator statement's groups.
        const Comando cmd = prepara("SELECT I.CODMETA, I.DESCRICAO, I.UNIDADE, " + colunasIndicador("I", "T") +
                                        " FROM (" + indicadoresNoCorte(true) + ") I LEFT JOIN (" +
                                        alteracoesIndicadorNoCorte() +
                                        ") T ON T.CODMETA = I.CODMETA ORDER BY I.CODMETA, I.DESCRICAO, I.UNIDADE",
                                    {{'C', corte}, {'P', Value(programa)}});
        for (const auto& r : seleciona(cmd.sql, cmd.params).rows) guardaIndicador(lidos, r, 1);
    }
    CARREGA_METAS_PROGRAMA(programa, lidos);
}

void FuncoesInicial::CARREGA_METAS_PROGRAMA(const std::string& programa, const std::vector<Indicador>& lidos) {
    Cronometro c(medida("CARREGA_METAS_PROGRAMA"), rotina_, "CARREGA_METAS_PROGRAMA");
    plat::ClientDataSet& cds = dm_.CdsMetasPPA;
    reinicia(cds);
    Value numero;
    if (!lidos.empty()) {
        // The number read as an integer for CODPROG.
        size_t pos = 0;
        int64_t n = 0;
        try {
            n = std::stoll(programa, &pos);
        } catch (const std::exception&) {
            pos = 0;
        }
        if (pos == 0 || pos != programa.size())
            throw std::invalid_argument("'" + programa + "' não é um número inteiro válido (o código do programa "
                                        "deve ter só algarismos, sem brancos)");
        numero = Value(n);
    }
    preencheMetas(cds, &lidos, numero);
}

std::vector<size_t> FuncoesInicial::CARREGA_CADASTRO_INDICADORES(const std::string& modo, const std::string& inicio,
                                                                 const std::string& fim) {
    Cronometro c(medida("CARREGA_CADASTRO_INDICADORES"), rotina_, "CARREGA_CADASTRO_INDICADORES");
    plat::ClientDataSet& pai = dm_.CdsCadIndicadorPai;
    plat::ClientDataSet& filho = dm_.CdsCadIndicador;
    plat::ClientDataSet& programas = dm_.CdsPrograma;
    reinicia(pai);
    reinicia(filho);
    TDM::abre(dm_.QrCliente);
    std::string condicao;
    plat::Params p;
    if (modo == "I") {
        const plat::ResultSet mexer = seleciona("SELECT MEXER FROM CADCLI");
        condicao = "( (a.tipo_lanc = 'NV') or (a.tipo_lanc = 'IN' and c.dtinialt <= ?)) ";
        p.push_back(dataDoTexto("01.01." + (mexer.empty() ? std::string() : texto(mexer.rows[0][0]))));
    } else if (modo == "A") {
        condicao = "( (a.tipo_lanc = 'IN' and c.dtinialt >= ? and c.dtinialt <= ?)) ";
        p.push_back(dataDoTexto(inicio));
        p.push_back(dataDoTexto(fim));
    } else {
        condicao = "a.reenvio = 'S' ";
    }
    // The programs the register sends (it writes their indicators inside
    // them), by their row key: the engine finds their numbers and compares
    // them with the indicators'.
    std::string enviados;
    if (modo != "R" && programas.active()) {
        std::string lista;
        size_t n = 0;
        for (programas.first(); !programas.eof(); programas.next()) {
            const Value codprog = programas.fieldByName("CODPROG").value();
            if (codprog.isNull()) continue;
            // The engine takes at most 1500 values in one IN list.
            lista += n == 0 ? "P.CODPROG IN (?" : n % 1000 == 0 ? ") OR P.CODPROG IN (?" : ",?";
            p.push_back(codprog);
            ++n;
        }
        if (n > 0)
            enviados = "WHERE NOT EXISTS (SELECT P.CODPROG FROM PPA_PROGRAMA P WHERE UPPER(P.PROGRAMA) = "
                       "UPPER(X.NUMEROPROGRAMA) AND (" + lista + "))) ";
        programas.first();
    }
    const plat::ResultSet rs = seleciona(
        "SELECT X.NUMEROPROGRAMA, X.NOMEINDICADOR, X.UNIDADEMEDIDA, DENSE_RANK() OVER (ORDER BY "
        "UPPER(X.NUMEROPROGRAMA)) AS ORDEM FROM (select distinct b.programa as numeroprograma, a.descricao as "
        "NOMEINDICADOR, a.unidade as unidademedida from ppa_metas a inner join ppa_programa b on b.codprog = "
        "a.codprog inner join ppa_cadastro c on c.codlei = a.codlei where " + condicao + ") X " + enviados +
            "ORDER BY 4, 1, 2, 3",
        p);
    std::vector<size_t> porPrograma;
    for (size_t k = 0; k < rs.rows.size(); ++k) {
        if (k == 0 || rs.rows[k][3].asInt() != rs.rows[k - 1][3].asInt()) {
            pai.append();
            pai.fieldByName("NumeroPrograma") = rs.rows[k][0];
            pai.post();
            porPrograma.push_back(0);
        }
        filho.append();
        filho.fieldByName("NumeroPrograma") = rs.rows[k][0];
        filho.fieldByName("NomeIndicador") = rs.rows[k][1];
        filho.fieldByName("UnidadeMedida") = rs.rows[k][2];
        filho.post();
        ++porPrograma.back();
    }
    filho.first();
    pai.first();
    return porPrograma;
}

// ---- the other documents' routines ----------------------------------------------------

void FuncoesInicial::CARREGA_TOTAIS_PROGRAMAS() {
    Cronometro c(medida("CARREGA_TOTAIS_PROGRAMAS"), rotina_, "CARREGA_TOTAIS_PROGRAMAS");
    const std::string coluna = COLUNA_ANO_LDO();
    plat::ClientDataSet& cds = dm_.CdsPrograma;
    reinicia(cds);
    const std::string corte = "'01.01.'||(SELECT CADCLI.MEXER FROM CADCLI)";
    const std::string semExcluidos = "AND A.CODPROG NOT IN (SELECT Y.CODPROG FROM PPA_PROGALT Y WHERE Y.codlei IN "
                                     "(SELECT PPA_CADASTRO.CODLEI FROM PPA_CADASTRO WHERE DTINIALT <=" +
                                     corte + ") AND Y.SITUACAO = 'EX') ";
    const std::string colunas =
        "A.CODPROG,B.TIPO,A.PROGRAMA,B.NOME,       CAST(SUBSTRING(B.OBJETIVO FROM 1 FOR 256) AS VARCHAR(256)) AS "
        "OBJETIVO,       CAST(SUBSTRING(A.JUSTIF FROM 1 FOR 256) AS VARCHAR(256)) AS JUSTIF,       (SELECT FIRST 1 "
        "Z.EMPRESA FROM PPA_ACOES Z WHERE Z.CODPROG = A.CODPROG) AS EMPRESA,       (SELECT FIRST 1 "
        "Z.PODER||Z.ORGAO||Z.UNIDADE FROM PPA_ACOES Z WHERE Z.CODPROG = A.CODPROG) AS LOCAL FROM PPA_PROGRAMA A INNER "
        "JOIN TABPROGRAMA B ON B.PROGRAMA = A.PROGRAMA ";
    const plat::ResultSet programas =
        seleciona("SELECT " + colunas + "WHERE A.TIPO_LANC = 'NV' AND A.LDO = 'S' " + semExcluidos + "UNION ALL SELECT  " +
                  colunas + "WHERE A.TIPO_LANC = 'IN' AND A.LDO = 'S' AND A.CODLEI IN (SELECT PPA_CADASTRO.CODLEI FROM "
                            "PPA_CADASTRO WHERE PPA_CADASTRO.DTINIALT <= " +
                  corte + ") " + semExcluidos + "ORDER BY 2 DESC, 3 ASC ");
    const bool temColuna = colunaDeAno(coluna);
    std::array<SomasPorCodigo, 3> somas;
    if (temColuna && !programas.empty()) {
        const auto sqls = somasDoExercicio("'01.01.'||(select cadcli.mexer from cadcli)");
        for (size_t k = 0; k < 3; ++k) somas[k] = porCodigo(seleciona(sqls[k]));
    }
    Money total;
    for (const auto& r : programas.rows) {
        cds.append();
        preenchePrograma(cds, r,
                         {.codprog = 0, .programa = 2, .nome = 3, .objetivo = 4, .justificativa = 5, .empresa = 6,
                          .local = 7});
        if (temColuna) {
            // The LDO's year alone: ANO1 is the sums' first column.
            const size_t ano = size_t(coluna[3] - '1');
            Money t;
            for (const SomasPorCodigo& s : somas) t += somaDe(s, r[0], ano);
            cds.fieldByName("TOTALPROG") = t;
            total += t;
        }
        cds.post();
    }
    defineSumario(dm_, "TOTALPROGRAMA", total);
    defineSumario(dm_, "QTDPROGRAMAS", cds.recordCount());
    cds.first();
}

namespace {

// The budget's programs with their codes, justification and total, which
// depend on the program's number alone: asked once for each of the budget's
// programs, grouped with the register's name, type and objective (G), not
// once for every budget line; the same subqueries on a number the database
// holds equal to the line's find the same rows. (Not a join of the lines
// with their programs on the number: the engine would then look the register
// up by the other side's number, which another collation may tell apart.)
// The lines are grouped by the register's row before its objective is read,
// so the objective is read once per program, not once per line. CADASTROS
// counts the register rows the engine joined: the program's type is theirs.
const char* const kProgramasOrcamento =
    "SELECT DISTINCT (SELECT FIRST 1 W.CODREZERE FROM DESORC K  INNER JOIN TABEMPRESA W ON W.EMPRESA = K.EMPRESA  "
    "WHERE G.PROGRAMA=K.PROGRAMA) ORGAO, (SELECT FIRST 1 W.CODREZERE FROM DESORC J  INNER JOIN TABORGAO W ON "
    "W.PODER = J.PODER AND W.ORGAO = J.ORGAO  WHERE J.PROGRAMA=G.PROGRAMA) UO,  (SELECT FIRST 1 W.CODREZERE FROM "
    "DESORC J  INNER JOIN TABUNIDADE W ON W.PODER = J.PODER AND W.ORGAO = J.ORGAO AND W.UNIDADE = J.UNIDADE  WHERE "
    "J.PROGRAMA=G.PROGRAMA) UE, G.PROGRAMA, G.NOME, G.TIPO, (SELECT FIRST 1 Y.JUSTIF FROM PPA_PROGRAMA Y WHERE "
    "Y.PROGRAMA=G.PROGRAMA) JUSTI, G.OBJET, (SELECT sum(j.dotac) FROM DESORC J WHERE J.PROGRAMA=G.PROGRAMA) as "
    "TOTALPROG, G.CADASTROS FROM (SELECT R.PROGRAMA, R.NOME, R.TIPO, R.OBJET, COUNT(*) AS CADASTROS FROM (SELECT "
    "L.PROGRAMA, L.NOME, L.TIPO, (SELECT CAST(SUBSTRING(T.OBJETIVO FROM 1 FOR 255) AS VARCHAR(255)) FROM TABPROGRAMA "
    "T WHERE T.RDB$DB_KEY = L.REGISTRO) AS OBJET FROM (SELECT A.PROGRAMA, P.NOME, P.TIPO, P.RDB$DB_KEY AS REGISTRO "
    "FROM DESORC A INNER JOIN TABPROGRAMA P ON P.PROGRAMA=A.PROGRAMA GROUP BY 1, 2, 3, 4) L) R GROUP BY 1, 2, 3, 4) G ";

}  // namespace

void FuncoesInicial::CARREGA_PROGRAMAS_ORCAMENTO() {
    Cronometro c(medida("CARREGA_PROGRAMAS_ORCAMENTO"), rotina_, "CARREGA_PROGRAMAS_ORCAMENTO");
    plat::ClientDataSet& cds = dm_.CdsPrograma;
    reinicia(cds);
    const plat::ResultSet rs = seleciona(std::string(kProgramasOrcamento) + "ORDER BY 6 DESC, 4 ASC ");
    polla();
    Money total;
    for (size_t k = 0; k < rs.rows.size(); ++k) {
        polla();
        cds.append();
        cds.fieldByName("PROGRAMA") = rs.at(k, "PROGRAMA");
        cds.fieldByName("TIPOPROGRAMA") = rs.at(k, "TIPO");
        cds.fieldByName("NOMEPROGRAMA") = rs.at(k, "NOME");
        cds.fieldByName("JUSTIFICATIVA") = rs.at(k, "JUSTI");
        cds.fieldByName("OBJETIVO") = rs.at(k, "OBJET");
        cds.fieldByName("ORGAO") = rs.at(k, "ORGAO");
        cds.fieldByName("UO") = rs.at(k, "UO");
        cds.fieldByName("UE") = rs.at(k, "UE");
        cds.fieldByName("TOTALPROG") = rs.at(k, "TOTALPROG");
        cds.post();
        total += ou0(rs.at(k, "TOTALPROG"));
    }
    defineSumario(dm_, "QTDPROGRAMAS", cds.recordCount());
    defineSumario(dm_, "TOTALPROGRAMA", total);
    cds.first();
}

void FuncoesInicial::CARREGA_DADOS_ACOES(const std::string& tipo, const std::string& modo,
                                         const std::string& quadrimestre, const std::string& ano) {
    (void)modo;
    Cronometro c(medida("CARREGA_DADOS_ACOES"), rotina_, "CARREGA_DADOS_ACOES");
    plat::ClientDataSet& cds = dm_.CdsDadosAcao;
    reinicia(cds);
    const Value fim(dataDoTexto(PERIODO(quadrimestre, ano).fim));
    // The kind names a column of PPA_PROGRAMA: one of two fixed names.
    if (tipo != "PPA" && tipo != "LDO") throw std::runtime_error("Coluna desconhecida: C." + tipo);
    const std::string parte =
        "SELECT A.EMPRESA||'.'||SUBSTRING(A.PODER||A.ORGAO||A.UNIDADE FROM 1 FOR 6)||'.'|| C.PROGRAMA||'.'||A.PROJATIV "
        "AS FUNCIONAL,  C.PROGRAMA, A.EMPRESA,  A.CODACAO, A.PODER||A.ORGAO||A.UNIDADE AS UNIDORC,  "
        "A.PROJATIV,SUM(A.META1) AS META1, SUM(A.META2) AS META2, SUM(A.META3) AS META3, SUM(A.META4) AS META4, "
        "cast(SUM(A.ANO1) as numeric(14,2)) AS ANO1, cast(SUM(A.ANO2) as numeric(14,2)) AS ANO2, cast(SUM(A.ANO3) as "
        "numeric(14,2)) AS ANO3,  cast(SUM(A.ANO4) as numeric(14,2)) AS ANO4 FROM PPA_ACOES A INNER JOIN TABPROJATIV B "
        "ON B.PROJATIV = A.PROJATIV  INNER JOIN PPA_PROGRAMA C ON C.CODPROG = A.CODPROG  INNER JOIN PPA_CADASTRO D ON "
        "D.CODLEI = A.CODLEI  ";
    const std::string ex = "AND NOT EXISTS (SELECT Z.CODACAO FROM PPA_ACAOALT Z  INNER JOIN PPA_CADASTRO Y ON Y.CODLEI "
                           "= Z.CODLEI  WHERE Z.CODACAO = A.CODACAO  AND Z.SITUACAO = 'EX'  AND Y.DTINIALT <= ?) GROUP BY "
                           "A.EMPRESA,A.PODER, A.ORGAO, A.UNIDADE, C.PROGRAMA, A.PROJATIV, A.CODACAO ";
    // The 'AL' changes in force of each row's functional key, summed by the
    // engine over the changes whose key equals the row's (as the statement
    // each record asked compares it): each row first, then the changes.
    std::string somas, colunas;
    const char* campos[] = {"META1", "META2", "META3", "META4", "ANO1", "ANO2", "ANO3", "ANO4"};
    for (const char* v : campos) {
        somas += std::string(", SUM(U.ALT_") + v + ") OVER (PARTITION BY U.CHAVE) AS SOMA_" + v;
        colunas += std::string(", W.SOMA_") + v;
    }
    // The changes' rows first: a union's column takes the first branch's
    // collation, and each row's key is compared as the changes' statement
    // compares it. The rows keep their statement's order (ORDEM).
    const std::string alteracoes =
        "SELECT 0 AS LINHA, CAST(NULL AS VARCHAR(255)) AS FUNCIONAL, CAST(NULL AS VARCHAR(255)) AS PROGRAMA, CAST(NULL "
        "AS INTEGER) AS EMPRESA, CAST(NULL AS INTEGER) AS CODACAO, CAST(NULL AS VARCHAR(255)) AS UNIDORC, CAST(NULL AS "
        "VARCHAR(255)) AS PROJATIV, CAST(NULL AS NUMERIC(18,2)) AS META1, CAST(NULL AS NUMERIC(18,2)) AS META2, "
        "CAST(NULL AS NUMERIC(18,2)) AS META3, CAST(NULL AS NUMERIC(18,2)) AS META4, CAST(NULL AS NUMERIC(18,2)) AS "
        "ANO1, CAST(NULL AS NUMERIC(18,2)) AS ANO2, CAST(NULL AS NUMERIC(18,2)) AS ANO3, CAST(NULL AS NUMERIC(18,2)) "
        "AS ANO4, CAST(NULL AS BIGINT) AS ORDEM, C.EMPRESA||'.'||SUBSTRING(C.PODER||C.ORGAO||C.UNIDADE FROM 1 FOR "
        "6)||'.'|| D.PROGRAMA||'.'||C.PROJATIV AS CHAVE, A.META1 AS ALT_META1, A.META2 AS ALT_META2, A.META3 AS "
        "ALT_META3, A.META4 AS ALT_META4, A.ANO1 AS ALT_ANO1, A.ANO2 AS ALT_ANO2, A.ANO3 AS ALT_ANO3, A.ANO4 AS "
        "ALT_ANO4 FROM PPA_ACAOALT A INNER JOIN PPA_CADASTRO B ON B.CODLEI = A.codlei INNER JOIN PPA_ACOES C ON "
        "C.CODACAO = A.CODACAO INNER JOIN PPA_PROGRAMA D ON D.CODPROG = C.CODPROG WHERE A.SITUACAO = 'AL'  AND NOT "
        "EXISTS (SELECT Z.CODACAO FROM PPA_ACAOALT Z INNER JOIN PPA_CADASTRO Y ON Y.CODLEI = Z.CODLEI WHERE Z.CODACAO "
        "= A.CODACAO AND Z.SITUACAO = 'EX' AND Y.DTINIALT <= ?) AND B.dtinialt <= ? AND "
        "C.EMPRESA||'.'||SUBSTRING(C.PODER||C.ORGAO||C.UNIDADE FROM 1 FOR 6)||'.'|| D.PROGRAMA||'.'||C.PROJATIV IS "
        "NOT NULL";
    const plat::ResultSet rs = seleciona(
        "SELECT W.FUNCIONAL, W.PROGRAMA, W.EMPRESA, W.CODACAO, W.UNIDORC, W.PROJATIV, W.META1, W.META2, W.META3, "
        "W.META4, W.ANO1, W.ANO2, W.ANO3, W.ANO4" + colunas + " FROM (SELECT U.*" + somas + " FROM (" + alteracoes +
            " UNION ALL SELECT 1, M.*, ROW_NUMBER() OVER (ORDER BY M.FUNCIONAL, M.PROGRAMA, M.EMPRESA, M.CODACAO, "
            "M.UNIDORC, M.PROJATIV, M.META1, M.META2, M.META3, M.META4, M.ANO1, M.ANO2, M.ANO3, M.ANO4), "
            "CAST(M.FUNCIONAL AS VARCHAR(255)), NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL FROM (" + parte +
            "WHERE A.TIPO_LANC = 'NV' AND C." + tipo + " = 'S' " + ex + "UNION " + parte +
            "WHERE A.TIPO_LANC = 'IN'  AND C." + tipo + " = 'S' AND D.DTINIALT <= ? " + ex +
            ") M) U) W WHERE W.LINHA = 1 ORDER BY W.ORDEM",
        {fim, fim, fim, fim, fim});
    // Rows of one functional key (compared exactly, as the set's search does)
    // become one record, summed; each record whole before it is appended.
    struct Registro {
        std::vector<Value> linha;  // the first row's
        std::array<Money, 8> v;    // META1..4, VALOR1..4
    };
    std::vector<Registro> registros;
    std::map<std::optional<std::string>, size_t> porFuncional;
    for (const auto& r : rs.rows) {
        const Value& f = r[0];
        const std::optional<std::string> k = f.isNull() ? std::nullopt : std::optional<std::string>(f.asString());
        auto [it, novo] = porFuncional.try_emplace(k, registros.size());
        if (novo) {
            // The record's changes, once: those of its first row's key.
            registros.push_back({r, {}});
            for (size_t j = 0; j < 8; ++j) registros.back().v[j] += ou0(r[14 + j]);
        }
        Registro& g = registros[it->second];
        for (size_t j = 0; j < 8; ++j) g.v[j] += ou0(r[6 + j]);
    }
    const char* metas[] = {"META1", "META2", "META3", "META4"};
    const char* valores[] = {"VALOR1", "VALOR2", "VALOR3", "VALOR4"};
    Money total;
    for (Registro& g : registros) {
        const std::vector<Value>& r = g.linha;
        cds.append();
        cds.fieldByName("EMPRESA") = r[2];
        cds.fieldByName("UNIDORC") = r[4];
        cds.fieldByName("PROGRAMA") = r[1];
        cds.fieldByName("PROJATIV") = r[5];
        cds.fieldByName("FUNCIONAL") = r[0];
        cds.fieldByName("CODACAO") = r[3];
        for (size_t j = 0; j < 4; ++j) {
            cds.fieldByName(metas[j]) = g.v[j];
            cds.fieldByName(valores[j]) = g.v[4 + j];
            total += g.v[4 + j];
        }
        cds.post();
    }
    defineSumario(dm_, "QTDDADOSACAO", cds.recordCount());
    defineSumario(dm_, "TOTALACAO", total);
    cds.first();
}

namespace {

// The budget's functional keys (K), their allotment and, when `meta` names
// the plan's target column of the LDO's year, the plan's target of each key
// as in force on 1 January of the year before (ALVO): the rows of the three
// statements each key asked (base actions, included actions, alterations),
// summed by the engine by the text they compared (T), then given to the keys
// whose text equals it, as those statements compare it. Columns ORGAO, UO,
// UE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, DOTAC, ALVO and the key's place
// in the keys' statement (ORDEM); in that order when `ordenadas`.
std::string chavesComMetas(const std::string& meta, bool ordenadas = true) {
    const std::string chaves =
        "SELECT A.CODREZERE AS ORGAO, B.CODREZERE AS UO, C.CODREZERE AS UE,  "
        "D.FUNCAO,D.SUBFUNCAO,D.PROGRAMA,D.PROJATIV, "
        "A.CODREZERE||'.'||B.CODREZERE||'.'||C.CODREZERE||'.'||D.FUNCAO||'.'||D.SUBFUNCAO||'.'||D.PROGRAMA||'.'||D.PROJATIV "
        "AS FUNCIONAL, SUM(D.DOTAC) AS DOTAC FROM DESORC D  INNER JOIN TABEMPRESA A ON A.EMPRESA = D.EMPRESA INNER JOIN "
        "TABORGAO B ON B.PODER = D.PODER AND B.ORGAO = D.ORGAO INNER JOIN TABUNIDADE C ON C.PODER = D.PODER AND "
        "C.ORGAO = D.ORGAO AND C.UNIDADE = D.UNIDADE GROUP BY 1,2,3,4,5,6,7";
    // The key's place, ranked on the keys' own columns and collations.
    const std::string ordem = "DENSE_RANK() OVER (ORDER BY K.ORGAO, K.UO, K.UE, K.FUNCAO, K.SUBFUNCAO, K.PROGRAMA, "
                              "K.PROJATIV)";
    const std::string fim = ordenadas ? " ORDER BY 10" : "";
    if (meta.empty())
        return "SELECT K.ORGAO, K.UO, K.UE, K.FUNCAO, K.SUBFUNCAO, K.PROGRAMA, K.PROJATIV, K.DOTAC, CAST(NULL AS "
               "NUMERIC(18,2)) AS ALVO, " + ordem + " AS ORDEM FROM (" + chaves + ") K" + fim;
    const std::string cut = "'01.01.'||(SELECT (CAST(CADCLI.MEXER AS INTEGER) - 1) FROM CADCLI)";
    const std::string joins = "INNER JOIN PPA_PROGRAMA B ON B.CODPROG = A.CODPROG INNER JOIN TABEMPRESA C ON "
                              "C.EMPRESA = A.EMPRESA INNER JOIN TABORGAO D ON D.PODER = A.PODER AND D.ORGAO = "
                              "A.ORGAO INNER JOIN TABUNIDADE E ON E.PODER = A.PODER AND E.ORGAO = A.ORGAO AND "
                              "E.UNIDADE = A.UNIDADE ";
    const std::string chave = "C.CODREZERE||'.'||D.CODREZERE||'.'||E.CODREZERE||'.'||A.FUNCAO||'.'||A.SUBFUNCAO||'.'"
                              "||B.PROGRAMA||'.'||A.PROJATIV";
    const std::string ex = " WHERE Z.SITUACAO = 'EX' AND Z.CODLEI IN (SELECT PPA_CADASTRO.CODLEI FROM PPA_CADASTRO  "
                           "WHERE PPA_CADASTRO.DTINIALT <= " + cut + ")) ";
    const std::string vig = "CODLEI IN (SELECT PPA_CADASTRO.CODLEI FROM PPA_CADASTRO  WHERE PPA_CADASTRO.DTINIALT <= " +
                            cut + ") ";
    const std::string alvos =
        "SELECT X.CHAVE, SUM(X.META) AS META FROM (SELECT " + chave + " AS CHAVE, A." + meta +
        " AS META FROM PPA_ACOES A " + joins + "WHERE A.TIPO_LANC = 'NV' AND A.CODACAO NOT IN (SELECT Z.CODACAO FROM "
        "PPA_ACAOALT Z " + ex + "UNION ALL SELECT " + chave + ", A." + meta + " FROM PPA_ACOES A " + joins +
        "WHERE A.TIPO_LANC = 'IN' AND A.CODACAO NOT IN (SELECT Z.CODACAO FROM PPA_ACAOALT Z " + ex + "AND A." + vig +
        "UNION ALL SELECT " + chave + ", Y." + meta + " FROM PPA_ACAOALT Y INNER JOIN PPA_ACOES A ON A.CODACAO = "
        "Y.CODACAO " + joins + "WHERE Y.SITUACAO = 'AL' AND Y.CODACAO NOT IN (SELECT Z.CODACAO FROM PPA_ACAOALT Z " +
        ex + "AND Y." + vig + ") X WHERE X.CHAVE IS NOT NULL GROUP BY X.CHAVE";
    // The targets' texts first: a union's column takes the first branch's
    // collation. Narrow rows: the engine sorts them whole.
    return "SELECT W.ORGAO, W.UO, W.UE, W.FUNCAO, W.SUBFUNCAO, W.PROGRAMA, W.PROJATIV, W.DOTAC, W.ALVO, W.ORDEM FROM "
           "(SELECT U.*, SUM(U.META) OVER (PARTITION BY U.CHAVE) AS ALVO FROM (SELECT 0 AS LINHA, T.CHAVE, T.META, "
           "CAST(NULL AS INTEGER) AS ORGAO, CAST(NULL AS INTEGER) AS UO, CAST(NULL AS INTEGER) AS UE, CAST(NULL AS "
           "VARCHAR(1)) AS FUNCAO, CAST(NULL AS VARCHAR(1)) AS SUBFUNCAO, CAST(NULL AS VARCHAR(1)) AS PROGRAMA, "
           "CAST(NULL AS VARCHAR(1)) AS PROJATIV, CAST(NULL AS NUMERIC(18,2)) AS DOTAC, CAST(NULL AS BIGINT) AS ORDEM "
           "FROM (" + alvos + ") T UNION ALL SELECT 1, K.FUNCIONAL, NULL, K.ORGAO, K.UO, K.UE, K.FUNCAO, K.SUBFUNCAO, "
           "K.PROGRAMA, K.PROJATIV, K.DOTAC, " + ordem + " FROM (" + chaves + ") K) U) W WHERE W.LINHA = 1" + fim;
}

}  // namespace

void FuncoesInicial::CARREGA_METAS_ACAO() {
    Cronometro c(medida("CARREGA_METAS_ACAO"), rotina_, "CARREGA_METAS_ACAO");
    const std::string coluna = COLUNA_ANO_LDO();
    plat::ClientDataSet& cds = dm_.CdsDadosAcao;
    reinicia(cds);
    const bool temColuna = colunaDeAno(coluna);
    const plat::ResultSet rs = seleciona(chavesComMetas(temColuna ? "META" + coluna.substr(3) : std::string()));
    Money acumulado = somaSumario(dm_, "TOTALACAO");
    for (const auto& r : rs.rows) {
        cds.append();
        for (size_t k = 0; k < 7; ++k)
            cds.fieldByName(std::array<const char*, 7>{"ORGAO", "UO", "UE", "FUNCAO", "SUBFUNCAO", "PROGRAMA",
                                                       "PROJATIV"}[k]) = r[k];
        if (temColuna) cds.fieldByName("META1") = ou0(r[8]);
        cds.fieldByName("VALOR1") = r[7];
        acumulado += ou0(r[7]);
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
    const plat::ResultSet rs = seleciona(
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
            if (std::string(cat.second) == "1") total += ou0(rs.at(k, a));
        }
        cds.post();
    }
    cds.first();
    defineSumario(dm_, "TOTALRECEITA", total);
}

std::vector<plat::Value> FuncoesInicial::PROGRAMAS_FORA_DA_LDO() {
    Cronometro c(medida("PROGRAMAS_FORA_DA_LDO"), rotina_, "PROGRAMAS_FORA_DA_LDO");
    std::vector<Value> lista;
    for (auto& r : seleciona("SELECT DISTINCT DESORC.PROGRAMA FROM DESORC WHERE  NOT EXISTS (select "
                             "PPA_PROGRAMA.PROGRAMA from ppa_programa where PPA_PROGRAMA.LDO='S' AND "
                             "PPA_PROGRAMA.PROGRAMA = DESORC.PROGRAMA)")
                       .rows)
        lista.push_back(std::move(r[0]));
    return lista;
}

std::vector<FuncoesInicial::FichaForaDaLDO> FuncoesInicial::FICHAS_FORA_DA_LDO() {
    Cronometro c(medida("FICHAS_FORA_DA_LDO"), rotina_, "FICHAS_FORA_DA_LDO");
    std::vector<FichaForaDaLDO> fora;
    // "z.empresa + 0": the same integer, which keeps the engine from walking
    // the entity's index for every line (nearly every action of the plan
    // shares one entity) beside the action's and the program's.
    for (auto& r : seleciona("select A.FICHA, A.EMPRESA, A.CODLO, A.CFPRO, A.CATEC  from desorc a where not exists "
                             "(select z.codacao from ppa_acoes z                   inner join ppa_programa y on "
                             "y.codprog = z.codprog                   where z.empresa + 0 = a.empresa                   and "
                             "z.poder = a.poder and z.orgao = a.orgao and z.unidade = a.unidade                   and "
                             "z.projativ = a.projativ and y.programa = a.programa                   and z.funcao = "
                             "a.funcao and z.subfuncao = a.subfuncao and y.ldo = 'S') ORDER BY A.FICHA ")
                       .rows)
        fora.push_back({r[0], r[1], r[2], r[3]});
    return fora;
}

namespace {

// The six sums of Annex 18 over entries Z of lines Y, each the sum of the
// entries of its kind (null when there is none), the annulments in two parts:
// the entries' own sign, and the negative ones whose sign turns.
const char* const kSomasAnexo18 =
    "SUM(CASE WHEN Z.IE = 1 AND (Y.DOTAC <> 0 or Y.credito = 'OR') AND Z.VALOR > 0 THEN Z.VALOR END) AS SA1, "
    "SUM(CASE WHEN Z.IE IN (2,3) AND (Y.DOTAC <> 0 or Y.credito = 'OR') AND Z.VALOR < 0 THEN Z.VALOR END) AS SA2, "
    "SUM(CASE WHEN Z.IE = 2 AND (Y.DOTAC <> 0 or Y.credito = 'OR') AND Z.VALOR > 0 THEN Z.VALOR END) AS SE, "
    "SUM(CASE WHEN Z.IE = 3 AND (Y.DOTAC <> 0 or Y.credito = 'OR') AND Z.VALOR > 0 THEN Z.VALOR END) AS SS, "
    "SUM(CASE WHEN Z.IE = 1 AND Y.DOTAC = 0 AND (Y.CREDITO IS NULL or Y.CREDITO = 'ES') AND Z.VALOR > 0 THEN "
    "Z.VALOR END) AS EA1, "
    "SUM(CASE WHEN Z.IE IN (2,3) AND Y.DOTAC = 0 AND (Y.CREDITO IS NULL or Y.CREDITO = 'ES') AND Z.VALOR < 0 THEN "
    "Z.VALOR END) AS EA2, "
    "SUM(CASE WHEN Z.IE = 2 AND Y.DOTAC = 0 AND (Y.CREDITO IS NULL or Y.CREDITO = 'ES') AND Z.VALOR > 0 THEN "
    "Z.VALOR END) AS EE, "
    "SUM(CASE WHEN Z.IE = 3 AND Y.DOTAC = 0 AND (Y.CREDITO IS NULL or Y.CREDITO = 'ES') AND Z.VALOR > 0 THEN "
    "Z.VALOR END) AS ES ";

// The columns of the sums S, each 0 when it has no entry.
const char* const kColunasAnexo18 =
    "COALESCE(S.SA1,0) + COALESCE(S.SA2,0) * -1 AS SUPLANULACAO, COALESCE(S.SE,0) AS SUPLEXCESSO, "
    "COALESCE(S.SS,0) AS SUPLSUPERAVIT, COALESCE(S.EA1,0) + COALESCE(S.EA2,0) * -1 AS ESPANULACAO, "
    "COALESCE(S.EE,0) AS ESPEXCESSO, COALESCE(S.ES,0) AS ESPSUPERAVIT ";

}  // namespace

plat::ResultSet FuncoesInicial::DEMONSTRATIVO_ANEXO18(const Date& fechamento) {
    Cronometro c(medida("DEMONSTRATIVO_ANEXO18"), rotina_, "DEMONSTRATIVO_ANEXO18");
    // The decrees listed (G), then each one's sums read once from its own
    // entries (S), in place of eight subqueries per decree; the register's
    // purpose joined after the grouping, which its key already decides.
    return seleciona(std::string("SELECT '06' AS TIPO, G.NUMERO, G.ANONUMERO, B.historico AS FINALIDADE, ") +
                         kColunasAnexo18 +
                         "FROM (SELECT A.DECRETO AS NUMERO, EXTRACT(YEAR FROM A.DTLAN) AS ANONUMERO FROM DESALD A "
                         "INNER JOIN DESDIS C ON C.FICHA = A.FICHA WHERE (C.CREDITO <> 'EX' or C.CREDITO IS NULL) AND "
                         "((A.IE = 1 AND A.VALOR > 0) or (A.IE IN (2,3))) AND A.DTLAN <= ? GROUP BY 1, 2) G INNER "
                         "JOIN CADDECRETO B ON B.DECRETO = G.NUMERO LEFT JOIN (SELECT Z.DECRETO, " +
                         kSomasAnexo18 +
                         "FROM DESALD Z INNER JOIN DESDIS Y ON Y.FICHA = Z.FICHA GROUP BY Z.DECRETO) S ON S.DECRETO = "
                         "G.NUMERO ORDER BY G.NUMERO, G.ANONUMERO",
                     {Value(fechamento)});
}

plat::ResultSet FuncoesInicial::TOTAIS_ANEXO18(const Date& fechamento) {
    Cronometro c(medida("TOTAIS_ANEXO18"), rotina_, "TOTAIS_ANEXO18");
    // The entries up to the date read once for the six sums.
    return seleciona(std::string("SELECT ") + kColunasAnexo18 + "FROM CADCLI A CROSS JOIN (SELECT " + kSomasAnexo18 +
                         "FROM DESALD Z INNER JOIN DESDIS Y ON Y.FICHA = Z.FICHA WHERE Z.DTLAN <= ?) S",
                     {Value(fechamento)});
}

namespace {

std::string nulos(const char* prefixo) {
    std::string c;
    for (const char* v : kCamposIndicador) c += std::string("CAST(NULL AS NUMERIC(18,2)) AS ") + prefixo + v + ", ";
    c.resize(c.size() - 2);
    return c;
}

std::string substitui(std::string t, const std::string& de, const std::string& por) {
    for (size_t k = 0; (k = t.find(de, k)) != std::string::npos; k += por.size()) t.replace(k, de.size(), por);
    return t;
}

// The indicators in force at the cut (@C) and their alterations in force,
// one row each, to be summed by the indicator's code: INDICADOR 1 for the
// indicator's row, with its name and unit; each with the plan program's
// number of its indicator; the six values, then the alterations' six.
std::string indicadoresEAlteracoes() {
    std::string zeros, valores, alteracoes;
    for (const char* v : kCamposIndicador) {
        valores += std::string("A.") + v + " AS " + v + ", ";
        zeros += std::string("CAST(NULL AS NUMERIC(18,2)) AS ALT_") + v + ", ";
        alteracoes += std::string("A.") + v + ", ";
    }
    std::string nulosInd;
    for (size_t k = 0; k < 6; ++k) nulosInd += "CAST(NULL AS NUMERIC(18,2)), ";
    zeros.resize(zeros.size() - 2);
    alteracoes.resize(alteracoes.size() - 2);
    return "SELECT 1 AS INDICADOR, B.PROGRAMA, A.CODMETA, A.DESCRICAO, A.UNIDADE, " + valores + zeros +
           " FROM PPA_METAS A INNER JOIN PPA_PROGRAMA B ON B.CODPROG = A.CODPROG WHERE (A.TIPO_LANC = 'NV' OR "
           "(A.TIPO_LANC = 'IN' AND A.CODLEI IN (SELECT PPA_CADASTRO.CODLEI FROM PPA_CADASTRO  WHERE "
           "PPA_CADASTRO.DTINIALT <= @C))) AND A.CODMETA NOT IN (SELECT Z.CODMETA FROM PPA_METAALT Z  WHERE "
           "Z.CODLEI IN (SELECT PPA_CADASTRO.CODLEI FROM PPA_CADASTRO  WHERE PPA_CADASTRO.DTINIALT <= @C  )  AND "
           "Z.SITUACAO = 'EX') UNION ALL SELECT 0, B.PROGRAMA, A.CODMETA, NULL, NULL, " + nulosInd + alteracoes +
           " FROM PPA_METAALT A INNER JOIN PPA_METAS M ON M.CODMETA = A.CODMETA INNER JOIN PPA_PROGRAMA B ON "
           "B.CODPROG = M.CODPROG WHERE A.CODLEI IN (SELECT PPA_CADASTRO.CODLEI FROM PPA_CADASTRO  WHERE "
           "PPA_CADASTRO.DTINIALT <= @C) AND A.CODMETA NOT IN (SELECT Z.CODMETA FROM PPA_METAALT Z  WHERE "
           "Z.SITUACAO = 'EX'  AND Z.CODLEI IN (SELECT PPA_CADASTRO.CODLEI FROM PPA_CADASTRO  WHERE "
           "PPA_CADASTRO.DTINIALT <= @C))";
}

// The indicators' fragments of a statement: the indicators and alterations in
// force at @C (@IX), their twelve sums (@SI), the twelve columns of IA (@VI)
// and of PI (@CI), and twelve nulls of the indicators' (@NI) and of the
// alterations' (@NA) columns.
std::string comIndicadores(std::string sql) {
    std::string somas, colunas;
    for (const char* prefixo : {"", "ALT_"})
        for (const char* v : kCamposIndicador) {
            somas += std::string("SUM(X.") + prefixo + v + ") AS " + prefixo + v + ", ";
            colunas += std::string("IA.") + prefixo + v + ", ";
        }
    somas.resize(somas.size() - 2);
    colunas.resize(colunas.size() - 2);
    sql = substitui(sql, "@IX", indicadoresEAlteracoes());
    sql = substitui(sql, "@SI", somas);
    sql = substitui(sql, "@VI", colunas);
    sql = substitui(sql, "@NI", nulos(""));
    sql = substitui(sql, "@NA", nulos("ALT_"));
    return substitui(sql, "@CI", substitui(colunas, "IA.", "PI."));
}

// The initial LOA's programs (S), numbered in their statement's order (RP).
// The same numbers from the lines' programs and types alone (GL), for the
// rows that only need a program's number: the ranks depend on those two.
const char* const kGruposProgramaOrcamento =
    "G AS (SELECT S.*, DENSE_RANK() OVER (ORDER BY S.TIPO DESC, S.PROGRAMA) AS RP FROM S), GL AS (SELECT A.PROGRAMA, "
    "P.TIPO, DENSE_RANK() OVER (ORDER BY P.TIPO DESC, A.PROGRAMA) AS RP FROM DESORC A INNER JOIN TABPROGRAMA P ON "
    "P.PROGRAMA=A.PROGRAMA GROUP BY A.PROGRAMA, P.TIPO)";

// Every program number's keys (PA): each number of GL (LINHA 3) and each key
// (LINHA 2) take the first number of the programs whose number equals
// theirs, as the budget lines' column compares (PGK): the program's keys are
// those the set's filter on its number would show. Programs of one number
// and two types, or written in two cases the column holds equal, share them.
const char* const kChavesProgramaOrcamento =
    "PA AS (SELECT U.*, MIN(U.RP) OVER (PARTITION BY U.PROGRAMA) AS PGK FROM (SELECT GL.RP, GL.PROGRAMA, 3 AS LINHA, "
    "CAST(NULL AS BIGINT) AS ORDEM, CAST(NULL AS INTEGER) AS ORGAO, CAST(NULL AS INTEGER) AS UO, CAST(NULL AS "
    "INTEGER) AS UE, CAST(NULL AS VARCHAR(1)) AS FUNCAO, CAST(NULL AS VARCHAR(1)) AS SUBFUNCAO, CAST(NULL AS "
    "VARCHAR(1)) AS PROJATIV, CAST(NULL AS NUMERIC(18,2)) AS DOTAC, CAST(NULL AS NUMERIC(18,2)) AS ALVO FROM GL "
    "UNION ALL SELECT NULL, K.PROGRAMA, 2, K.ORDEM, K.ORGAO, K.UO, K.UE, K.FUNCAO, K.SUBFUNCAO, K.PROJATIV, K.DOTAC, "
    "K.ALVO FROM K) U)";

// Every indicator in force (IA, LINHA 1) with the first number of the
// programs whose number the plan program's equals, as the plan's column
// compares a pasted text (PGI); the numbers' rows of PA carry theirs. (A
// union's column takes the first branch's collation: the plan's comes first.)
// The rows stay narrow: the engine sorts them whole.
const char* const kIndicadoresProgramaOrcamento =
    "IA AS (SELECT X.PROGRAMA, X.CODMETA, @SI FROM (@IX) X GROUP BY X.CODMETA, X.PROGRAMA HAVING MAX(X.INDICADOR) = "
    "1), PI AS (SELECT U.*, MIN(U.RP) OVER (PARTITION BY U.CHAVE) AS PGI FROM (SELECT CAST(NULL AS BIGINT) AS RP, "
    "IA.PROGRAMA AS CHAVE, 1 AS LINHA, IA.CODMETA, @VI, CAST(NULL AS BIGINT) AS PGK, CAST(NULL AS VARCHAR(1)) AS "
    "PROGRAMA, CAST(NULL AS BIGINT) AS ORDEM, CAST(NULL AS INTEGER) AS ORGAO, CAST(NULL AS INTEGER) AS UO, CAST(NULL "
    "AS INTEGER) AS UE, CAST(NULL AS VARCHAR(1)) AS FUNCAO, CAST(NULL AS VARCHAR(1)) AS SUBFUNCAO, CAST(NULL AS "
    "VARCHAR(1)) AS PROJATIV, CAST(NULL AS NUMERIC(18,2)) AS DOTAC, CAST(NULL AS NUMERIC(18,2)) AS ALVO FROM IA "
    "UNION ALL SELECT PA.RP, CASE WHEN PA.LINHA = 3 THEN CAST(PA.PROGRAMA AS VARCHAR(255)) END, PA.LINHA, NULL, @NI, "
    "@NA, PA.PGK, PA.PROGRAMA, PA.ORDEM, PA.ORGAO, PA.UO, PA.UE, PA.FUNCAO, PA.SUBFUNCAO, PA.PROJATIV, PA.DOTAC, "
    "PA.ALVO FROM PA) U)";

// The result: the programs (LINHA 0, by RP), then the rows of PI: indicators
// (1, by PGI and CODMETA, named from their register row), keys (2, by PGK and
// ORDEM) and each number of GL with its PGK and PGI (3, by RP).
const char* const kLoaInicial =
    "SELECT 0 AS LINHA, G.RP, CAST(NULL AS BIGINT) AS PGI, CAST(NULL AS BIGINT) AS PGK, CAST(NULL AS BIGINT) AS "
    "ORDEM, G.ORGAO, G.UO, G.UE, G.PROGRAMA, G.NOME, G.TIPO, G.JUSTI, G.OBJET, G.TOTALPROG, CAST(NULL AS INTEGER) AS "
    "CODMETA, CAST(NULL AS VARCHAR(1)) AS DESCRICAO, CAST(NULL AS VARCHAR(1)) AS UNIDADE, @NI, @NA, CAST(NULL AS "
    "VARCHAR(1)) AS FUNCAO, CAST(NULL AS VARCHAR(1)) AS SUBFUNCAO, CAST(NULL AS VARCHAR(1)) AS PROJATIV, CAST(NULL "
    "AS NUMERIC(18,2)) AS DOTAC, CAST(NULL AS NUMERIC(18,2)) AS ALVO, G.CADASTROS FROM G UNION ALL SELECT PI.LINHA, "
    "PI.RP, PI.PGI, PI.PGK, PI.ORDEM, PI.ORGAO, PI.UO, PI.UE, PI.PROGRAMA, NULL, NULL, NULL, NULL, NULL, PI.CODMETA, "
    "CASE WHEN PI.LINHA = 1 THEN (SELECT M.DESCRICAO FROM PPA_METAS M WHERE M.CODMETA = PI.CODMETA) END, CASE WHEN "
    "PI.LINHA = 1 THEN (SELECT M.UNIDADE FROM PPA_METAS M WHERE M.CODMETA = PI.CODMETA) END, @CI, PI.FUNCAO, "
    "PI.SUBFUNCAO, PI.PROJATIV, PI.DOTAC, PI.ALVO, CAST(NULL AS BIGINT) FROM PI";

// Columns of a row of kLoaInicial.
enum ColunaLoaInicial : size_t {
    cLinha, cRp, cPgi, cPgk, cOrdem, cOrgao, cUo, cUe, cPrograma, cNome, cTipo, cJusti, cObjet, cTotalProg,
    cCodmeta, cDescricao, cUnidade, cValores, cFuncao = cValores + 12, cSubfuncao, cProjativ, cDotac, cAlvo,
    cCadastros
};

// The values of an integer column the engine filled (grouping numbers, codes).
int64_t numero(const Value& v) { return v.isNull() ? -1 : v.asInt(); }

}  // namespace

// What the initial LOA's statement gave, sorted by the numbers the engine put
// on each row: the programs by RP, each number's key and indicator groups,
// the indicators by group and code, the keys by group (no program last) and
// their place in the keys' statement.
struct FuncoesInicial::LeituraLoaInicial {
    std::vector<const std::vector<Value>*> programas;
    std::map<int64_t, std::pair<int64_t, int64_t>> gruposDoNumero;  // RP -> (PGK, PGI)
    std::map<int64_t, std::vector<const std::vector<Value>*>> indicadores;
    std::vector<const std::vector<Value>*> chaves;
};

std::string FuncoesInicial::COMANDO_LOA_INICIAL(const std::string& coluna) {
    const std::string meta = colunaDeAno(coluna) ? "META" + coluna.substr(3) : std::string();
    return comIndicadores("WITH S AS (" + std::string(kProgramasOrcamento) + "), " + kGruposProgramaOrcamento +
                          ", K AS (" + chavesComMetas(meta, false) + "), " + kChavesProgramaOrcamento + ", " +
                          kIndicadoresProgramaOrcamento + " " + kLoaInicial);
}

FuncoesInicial::LeituraLoaInicial FuncoesInicial::SEPARA_LOA_INICIAL(const plat::ResultSet& rs) {
    LeituraLoaInicial l;
    for (const auto& r : rs.rows) {
        switch (r[cLinha].asInt()) {
            case 0: l.programas.push_back(&r); break;
            case 1: l.indicadores[numero(r[cPgi])].push_back(&r); break;
            case 2: l.chaves.push_back(&r); break;
            default: l.gruposDoNumero[numero(r[cRp])] = {numero(r[cPgk]), numero(r[cPgi])}; break;
        }
    }
    auto porNumero = [](size_t c) {
        return [c](const std::vector<Value>* a, const std::vector<Value>* b) { return numero((*a)[c]) < numero((*b)[c]); };
    };
    std::stable_sort(l.programas.begin(), l.programas.end(), porNumero(cRp));
    for (auto& [grupo, linhas] : l.indicadores) std::stable_sort(linhas.begin(), linhas.end(), porNumero(cCodmeta));
    // Keys of no listed program last, each group in the keys' statement's order.
    std::stable_sort(l.chaves.begin(), l.chaves.end(), [](const std::vector<Value>* a, const std::vector<Value>* b) {
        const int64_t ga = numero((*a)[cPgk]), gb = numero((*b)[cPgk]);
        if (ga != gb) return ga >= 0 && (gb < 0 || ga < gb);
        return numero((*a)[cOrdem]) < numero((*b)[cOrdem]);
    });
    return l;
}

std::map<int64_t, std::vector<FuncoesInicial::AcaoOrcamento>> FuncoesInicial::GRAVA_CHAVES_ORCAMENTO(
    const LeituraLoaInicial& l, bool temColuna) {
    plat::ClientDataSet& acoes = dm_.CdsDadosAcao;
    std::map<int64_t, std::vector<AcaoOrcamento>> porGrupo;
    Money totalAcoes = somaSumario(dm_, "TOTALACAO");
    static const std::array<const char*, 7> campos{"ORGAO", "UO", "UE", "FUNCAO", "SUBFUNCAO", "PROGRAMA",
                                                   "PROJATIV"};
    static const std::array<size_t, 7> colunas{cOrgao, cUo, cUe, cFuncao, cSubfuncao, cPrograma, cProjativ};
    for (const std::vector<Value>* linha : l.chaves) {
        const std::vector<Value>& r = *linha;
        acoes.append();
        for (size_t k = 0; k < campos.size(); ++k) acoes.fieldByName(campos[k]) = r[colunas[k]];
        if (temColuna) acoes.fieldByName("META1") = ou0(r[cAlvo]);
        acoes.fieldByName("VALOR1") = r[cDotac];
        acoes.post();
        totalAcoes += ou0(r[cDotac]);
        if (!r[cPgk].isNull())
            porGrupo[r[cPgk].asInt()].push_back({r[cOrgao], r[cUo], r[cUe], r[cFuncao], r[cSubfuncao], r[cProjativ],
                                                 acoes.fieldByName("META1").value(),
                                                 acoes.fieldByName("VALOR1").value()});
    }
    defineSumario(dm_, "TOTALACAO", totalAcoes);
    defineSumario(dm_, "QTDDADOSACAO", acoes.recordCount());
    return porGrupo;
}

std::vector<FuncoesInicial::ProgramaOrcamento> FuncoesInicial::GRAVA_PROGRAMAS_ORCAMENTO(
    const LeituraLoaInicial& l, std::map<int64_t, std::vector<AcaoOrcamento>>& acoesPorGrupo) {
    plat::ClientDataSet& programas = dm_.CdsPrograma;
    std::vector<ProgramaOrcamento> lidos;
    Money total;
    for (const std::vector<Value>* linha : l.programas) {
        const std::vector<Value>& r = *linha;
        polla();
        programas.append();
        programas.fieldByName("PROGRAMA") = r[cPrograma];
        programas.fieldByName("TIPOPROGRAMA") = r[cTipo];
        programas.fieldByName("NOMEPROGRAMA") = r[cNome];
        programas.fieldByName("JUSTIFICATIVA") = r[cJusti];
        programas.fieldByName("OBJETIVO") = r[cObjet];
        programas.fieldByName("ORGAO") = r[cOrgao];
        programas.fieldByName("UO") = r[cUo];
        programas.fieldByName("UE") = r[cUe];
        programas.fieldByName("TOTALPROG") = r[cTotalProg];
        programas.post();
        total += ou0(r[cTotalProg]);
        // Its number's groups: every program of the number takes them.
        ProgramaOrcamento& p = lidos.emplace_back();
        p.cadastrado = !r[cCadastros].isNull() && r[cCadastros].asInt() > 0;
        auto g = l.gruposDoNumero.find(numero(r[cRp]));
        if (g == l.gruposDoNumero.end()) continue;
        auto a = acoesPorGrupo.find(g->second.first);
        if (a != acoesPorGrupo.end()) p.acoes = a->second;
        auto i = l.indicadores.find(g->second.second);
        if (i != l.indicadores.end())
            for (const std::vector<Value>* ind : i->second) guardaIndicador(p.indicadores, *ind, cDescricao);
    }
    defineSumario(dm_, "QTDPROGRAMAS", programas.recordCount());
    defineSumario(dm_, "TOTALPROGRAMA", total);
    return lidos;
}

std::vector<FuncoesInicial::ProgramaOrcamento> FuncoesInicial::CARREGA_LOA_INICIAL(const std::string& corteTexto) {
    Cronometro c(medida("CARREGA_LOA_INICIAL"), rotina_, "CARREGA_LOA_INICIAL");
    const std::string coluna = COLUNA_ANO_LDO();
    const Comando cmd = prepara(COMANDO_LOA_INICIAL(coluna), {{'C', Value(dataDoTexto(corteTexto))}});
    reinicia(dm_.CdsPrograma);
    reinicia(dm_.CdsDadosAcao);
    const plat::ResultSet rs = seleciona(cmd.sql, cmd.params);
    polla();
    const LeituraLoaInicial lidos = SEPARA_LOA_INICIAL(rs);
    std::map<int64_t, std::vector<AcaoOrcamento>> acoes = GRAVA_CHAVES_ORCAMENTO(lidos, colunaDeAno(coluna));
    std::vector<ProgramaOrcamento> programas = GRAVA_PROGRAMAS_ORCAMENTO(lidos, acoes);
    dm_.CdsPrograma.first();
    dm_.CdsDadosAcao.first();
    return programas;
}
