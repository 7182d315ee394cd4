// The updated budget law of a quadrimester: the reserve-of-contingency
// repair, the budget law and the decrees up to the closing date, the summary,
// the continued and non-continued programs with their indicators and actions,
// and Annex 18's budget alterations when decrees altered the budget. The
// writer runs its steps in order, each a function below: dates and the LDO's
// year, descriptor, the budget law's key, the negative form or the laws,
// summary, programs and Annex 18, then saving.

#include <cstdio>
#include <map>
#include <stdexcept>
#include <vector>

#include "app/dm.h"
#include "app/rotinas.h"
#include "app/salva_xml.h"
#include "model/planning/REZERE_LOA_ATUALIZADA_2011_A.h"
#include "planning/FuncoesInicial.h"
#include "planning/EscritorComum.h"

using namespace REZERE_LOA_ATUALIZADA_2011_A;
using namespace escritor;
using plat::Money;
using plat::Value;

namespace {

std::string quatro(const std::string& digitos) {
    char b[24];
    std::snprintf(b, sizeof b, "%04lld", std::stoll(digitos));
    return b;
}

// Digits read as a whole number, "0000" at least; without digits the text as
// it stands (the register's plain form).
std::string numeroPadded(const std::string& texto, bool& semDigitos) {
    const std::string d = TGeracaoPlanejamento::SO_NUMEROS_INICIAL(texto);
    if (d.empty() || d.size() > 9) {
        semDigitos = true;
        return texto;
    }
    return quatro(d);
}

const char* const S3 =
    "SELECT DISTINCT A.LEI,EXTRACT(YEAR FROM A.DTLEI) AS ANOLEI, '03' AS TIPO FROM CADDECRETO A WHERE "
    "A.LEI||'/'||EXTRACT(YEAR FROM A.DTLEI) <> (select paramorc.lei||'/'||extract(year from paramorc.dtlei) from "
    "paramorc) AND A.dtlan <= @D UNION select paramorc.lei,extract(year from paramorc.dtlei), '03' AS TIPO from "
    "paramorc UNION SELECT A.DECRETO,EXTRACT(YEAR FROM A.DTLAN) AS ANOLEI, '06' AS TIPO FROM CADDECRETO A WHERE "
    "A.dtlan <= @D order by 2,1 ";

const char* const S4 =
    "SELECT DISTINCT A.PROGRAMA FROM DESDIS A WHERE A.EXTRA = 'N' AND A.DOTAC <> 0 UNION SELECT DISTINCT A.PROGRAMA "
    "FROM DESDIS A WHERE A.EXTRA = 'N' AND A.DOTAC = 0  AND EXISTS (SELECT Z.NLANC FROM DESALD Z                 WHERE "
    "Z.DTLAN <= @D AND Z.FICHA = A.FICHA ) ORDER BY 1 ";

const char* const S5 =
    "SELECT CAST(SUM(A.DOTAC) + (SELECT COALESCE(SUM(Z.VALOR),0) FROM DESALD Z WHERE Z.DTLAN <= @D) AS NUMERIC(14,2)) "
    "AS SALDO FROM DESDIS A WHERE A.extra = 'N' ";

// Only whether it returns a row is used: whether any entry is in one of its
// groups, the first found.
const char* const S9 =
    "SELECT FIRST 1 A.DECRETO FROM DESALD A INNER JOIN CADDECRETO B ON B.DECRETO = A.DECRETO INNER JOIN DESDIS C ON "
    "C.FICHA = A.FICHA WHERE (C.CREDITO <> 'EX' or C.CREDITO IS NULL) AND ((A.IE = 1 AND A.VALOR > 0) or (A.IE IN "
    "(2,3))) AND A.DTLAN <= @D";

// ---- the programs' statement ----------------------------------------------------------

// The programs of both types at the closing date (@D) as the programs'
// statement groups them, continued ones (PASSO 1) first, each numbered (RP)
// in the statement's order; with its number as the plan's column types it, for the
// plan's rows to compare it as that column compares a given number.
const char* const kProgramasLoa =
    "G AS (SELECT GP.PROGRAMA, GP.NOME, GP.TIPO, GP.PASSO, GP.DOTAC, CAST(GP.PROGRAMA AS TYPE OF COLUMN "
    "PPA_PROGRAMA.PROGRAMA) AS PROGRAMAP, ROW_NUMBER() OVER (ORDER BY GP.PASSO, GP.PROGRAMA, GP.NOME) AS RP FROM "
    "(SELECT A.PROGRAMA, P.NOME, P.TIPO, CASE WHEN P.TIPO = 'P' THEN 1 ELSE 2 END AS PASSO, SUM(A.DOTAC) AS DOTAC "
    "FROM DESDIS A INNER JOIN TABPROGRAMA P ON P.PROGRAMA=A.PROGRAMA WHERE A.EXTRA = 'N' AND (P.TIPO = 'P' OR "
    "P.TIPO = 'A') AND (A.DOTAC <> 0 or EXISTS (SELECT H.NLANC FROM DESALD H WHERE H.FICHA = A.FICHA AND H.DTLAN "
    "<= @D)) GROUP BY A.PROGRAMA, P.NOME, P.TIPO) GP)";

// Every program's actions, as the actions' statement of one program groups
// them: each line (L) brings its allotment when the statement lists it and
// its own entries when no part of its key is null, as the statement's
// subquery wants; a group is listed when one of its lines is.
const char* const kAcoesLoa =
    "ACO AS (SELECT L.PROGRAMA, L.UG, L.UO, L.UE, L.FUNCAO, L.SUBFUNCAO, L.PROJATIV, SUM(CASE WHEN L.LISTADA = 1 "
    "THEN L.DOTAC END) + COALESCE(SUM(CASE WHEN L.UG IS NOT NULL AND L.UO IS NOT NULL AND L.UE IS NOT NULL AND "
    "L.PROGRAMA IS NOT NULL AND L.FUNCAO IS NOT NULL AND L.SUBFUNCAO IS NOT NULL AND L.PROJATIV IS NOT NULL THEN "
    "L.VALOR END),0) AS SALDO FROM (SELECT A.PROGRAMA, B.CODREZERE AS UG, C.CODREZERE AS UO, D.CODREZERE AS UE, "
    "A.FUNCAO, A.SUBFUNCAO, A.PROJATIV, A.DOTAC, (SELECT SUM(Z.VALOR) FROM DESALD Z WHERE Z.FICHA = A.FICHA AND "
    "Z.DTLAN <= @D) AS VALOR, CASE WHEN A.DOTAC <> 0 OR (A.DOTAC = 0 AND EXISTS(SELECT Z.FICHA FROM DESALD Z "
    "WHERE Z.FICHA = A.FICHA AND Z.DTLAN <= @D)) THEN 1 ELSE 0 END AS LISTADA FROM DESDIS A INNER JOIN TABEMPRESA "
    "B ON B.EMPRESA = A.EMPRESA INNER JOIN TABORGAO C ON C.PODER = A.PODER AND C.ORGAO = A.ORGAO INNER JOIN "
    "TABUNIDADE D ON D.PODER = A.PODER AND D.ORGAO = A.ORGAO AND D.UNIDADE = A.UNIDADE WHERE A.EXTRA = 'N') L "
    "GROUP BY 1,2,3,4,5,6,7 HAVING MAX(L.LISTADA) = 1)";

// The plan's physical targets (column @M) of every key at the date, grouped
// as the target statement groups one key's (TM), and the alterations of
// every key (TA): read once, each key then looked up.
const char* const kMetasLoa =
    "TM AS (SELECT C.CODREZERE AS UG, D.CODREZERE AS UO, F.CODREZERE AS UE, A.FUNCAO, A.SUBFUNCAO, B.PROGRAMA, "
    "A.PROJATIV, CAST(COALESCE(SUM(A.@M),0) AS NUMERIC(14,2)) AS META FROM PPA_ACOES A INNER JOIN PPA_PROGRAMA B "
    "ON B.CODPROG = A.CODPROG INNER JOIN TABEMPRESA C ON C.EMPRESA = A.EMPRESA INNER JOIN TABORGAO D ON D.PODER = "
    "A.PODER AND D.ORGAO = A.ORGAO INNER JOIN TABUNIDADE F ON F.PODER = A.PODER AND F.ORGAO = A.ORGAO AND "
    "F.UNIDADE = A.UNIDADE WHERE (A.TIPO_LANC = 'NV' or (A.TIPO_LANC = 'IN' AND EXISTS (select Z.CODLEI FROM "
    "PPA_CADASTRO Z WHERE Z.DTINIALT <= @D AND Z.CODLEI = A.CODLEI))) AND NOT EXISTS (SELECT Y.CODACAO FROM "
    "PPA_ACAOALT Y INNER JOIN PPA_CADASTRO W ON W.CODLEI = Y.CODLEI WHERE W.DTINIALT <= @D AND Y.situacao = 'EX' "
    "AND Y.CODACAO = A.CODACAO) GROUP BY 1,2,3,4,5,6,7), "
    "TA AS (SELECT TE.CODREZERE AS UG, TOR.CODREZERE AS UO, TU.CODREZERE AS UE, E.FUNCAO, E.SUBFUNCAO, P.PROGRAMA, "
    "E.PROJATIV, CAST(COALESCE(SUM(H.@M),0) AS NUMERIC(14,2)) AS META FROM PPA_ACAOALT H INNER JOIN PPA_ACOES E "
    "ON E.CODACAO = H.CODACAO INNER JOIN TABEMPRESA TE ON TE.EMPRESA = E.EMPRESA INNER JOIN TABORGAO TOR ON "
    "TOR.PODER = E.PODER AND TOR.ORGAO = E.ORGAO INNER JOIN TABUNIDADE TU ON TU.PODER = E.PODER AND TU.ORGAO = "
    "E.ORGAO AND TU.UNIDADE = E.UNIDADE INNER JOIN PPA_PROGRAMA P ON P.CODPROG = E.CODPROG INNER JOIN "
    "PPA_CADASTRO L ON L.CODLEI = H.CODLEI WHERE L.DTINIALT <= @D GROUP BY 1,2,3,4,5,6,7)";

// The plan's indicators in force at the date with their number (IA), as a
// number's indicator statement groups them, and the alterations in force of
// every indicator (IT).
const char* const kIndicadoresLoa =
    "IA AS (SELECT B.PROGRAMA, A.CODMETA, A.DESCRICAO, A.UNIDADE, COALESCE(SUM(A.INDICER),0) AS INDICER, "
    "COALESCE(SUM(A.INDICEF),0) AS INDICEF, COALESCE(SUM(A.ANO1),0) AS ANO1, COALESCE(SUM(A.ANO2),0) AS ANO2, "
    "COALESCE(SUM(A.ANO3),0) AS ANO3, COALESCE(SUM(A.ANO4),0) AS ANO4 FROM PPA_METAS A INNER JOIN PPA_PROGRAMA B "
    "ON B.CODPROG = A.CODPROG WHERE (A.TIPO_LANC = 'NV' OR (A.TIPO_LANC = 'IN' AND A.CODLEI IN (SELECT "
    "PPA_CADASTRO.CODLEI FROM PPA_CADASTRO WHERE PPA_CADASTRO.DTINIALT <= @D))) AND A.CODMETA NOT IN (SELECT "
    "Z.CODMETA FROM PPA_METAALT Z WHERE Z.CODLEI IN (SELECT PPA_CADASTRO.CODLEI FROM PPA_CADASTRO WHERE "
    "PPA_CADASTRO.DTINIALT <= @D) AND Z.SITUACAO = 'EX') GROUP BY B.PROGRAMA, A.CODMETA, A.DESCRICAO, A.UNIDADE), "
    "IT AS (SELECT A.CODMETA, COALESCE(SUM(A.INDICER),0) AS INDICER, COALESCE(SUM(A.INDICEF),0) AS INDICEF, "
    "COALESCE(SUM(A.ANO1),0) AS ANO1, COALESCE(SUM(A.ANO2),0) AS ANO2, COALESCE(SUM(A.ANO3),0) AS ANO3, "
    "COALESCE(SUM(A.ANO4),0) AS ANO4 FROM PPA_METAALT A WHERE A.CODLEI IN (SELECT PPA_CADASTRO.CODLEI FROM "
    "PPA_CADASTRO WHERE PPA_CADASTRO.DTINIALT <= @D) AND A.CODMETA NOT IN (SELECT Z.CODMETA FROM PPA_METAALT Z "
    "WHERE Z.SITUACAO = 'EX' AND Z.CODLEI IN (SELECT PPA_CADASTRO.CODLEI FROM PPA_CADASTRO WHERE "
    "PPA_CADASTRO.DTINIALT <= @D)) GROUP BY A.CODMETA)";

// A program's row (LINHA 0): the entity and location of its first line and
// its balance, asked once per program; the entries' condition that the
// first line of the entry's program and of the program's have the same
// entity and location holds exactly when both are known, the two programs
// being equal.
const char* const kLinhaPrograma =
    "SELECT F.RP, 0 AS LINHA, CAST(0 AS BIGINT) AS ORDEM, F.PASSO, F.PROGRAMA, F.NOME, F.EMPRESA, F.CODLO, "
    "CAST(COALESCE(F.DOTAC,0) + (SELECT COALESCE(SUM(Z.VALOR),0) FROM DESALD Z INNER JOIN DESDIS Y ON Y.FICHA = "
    "Z.FICHA INNER JOIN TABPROGRAMA W ON W.PROGRAMA = Y.PROGRAMA WHERE F.EMPRESA IS NOT NULL AND F.CODLO IS NOT "
    "NULL AND Y.PROGRAMA = F.PROGRAMA AND W.TIPO = F.TIPO AND Y.EXTRA = 'N' AND Z.DTLAN <= @D) AS NUMERIC(14,2)) "
    "AS SALDO, CAST(NULL AS TYPE OF COLUMN PPA_METAS.DESCRICAO) AS DESCRICAO, CAST(NULL AS TYPE OF COLUMN "
    "PPA_METAS.UNIDADE) AS UNIDADE, CAST(NULL AS NUMERIC(18,2)) AS INDICER, CAST(NULL AS NUMERIC(18,2)) AS "
    "INDICEF, CAST(NULL AS NUMERIC(18,2)) AS ANO1, CAST(NULL AS NUMERIC(18,2)) AS ANO2, CAST(NULL AS "
    "NUMERIC(18,2)) AS ANO3, CAST(NULL AS NUMERIC(18,2)) AS ANO4, CAST(NULL AS INTEGER) AS UG, CAST(NULL AS "
    "INTEGER) AS UO, CAST(NULL AS INTEGER) AS UE, CAST(NULL AS TYPE OF COLUMN DESDIS.FUNCAO) AS FUNCAO, CAST(NULL "
    "AS TYPE OF COLUMN DESDIS.SUBFUNCAO) AS SUBFUNCAO, CAST(NULL AS TYPE OF COLUMN DESDIS.PROJATIV) AS PROJATIV, "
    "CAST(NULL AS NUMERIC(18,2)) AS SALDOMETA FROM (SELECT G.*, (SELECT FIRST 1 K.EMPRESA FROM DESDIS K WHERE "
    "G.PROGRAMA=K.PROGRAMA) AS EMPRESA, (SELECT FIRST 1 J.CODLO FROM DESDIS J WHERE J.PROGRAMA=G.PROGRAMA) AS "
    "CODLO FROM G) F";

// A program's indicators (LINHA 1): those of the plan programs its number
// names, with their alterations, in the indicator statement's order; those
// whose values all come to zero are not kept.
const char* const kLinhasIndicador =
    "SELECT G.RP, 1, ROW_NUMBER() OVER (PARTITION BY G.RP ORDER BY IA.CODMETA, IA.DESCRICAO, IA.UNIDADE), NULL, "
    "NULL, NULL, NULL, NULL, NULL, IA.DESCRICAO, IA.UNIDADE, IA.INDICER + COALESCE(T.INDICER,0), IA.INDICEF + "
    "COALESCE(T.INDICEF,0), IA.ANO1 + COALESCE(T.ANO1,0), IA.ANO2 + COALESCE(T.ANO2,0), IA.ANO3 + "
    "COALESCE(T.ANO3,0), IA.ANO4 + COALESCE(T.ANO4,0), NULL, NULL, NULL, NULL, NULL, NULL, NULL FROM G INNER JOIN "
    "IA ON IA.PROGRAMA = G.PROGRAMAP LEFT JOIN IT T ON T.CODMETA = IA.CODMETA WHERE IA.INDICER + "
    "COALESCE(T.INDICER,0) <> 0 OR IA.INDICEF + COALESCE(T.INDICEF,0) <> 0 OR IA.ANO1 + COALESCE(T.ANO1,0) <> 0 OR "
    "IA.ANO2 + COALESCE(T.ANO2,0) <> 0 OR IA.ANO3 + COALESCE(T.ANO3,0) <> 0 OR IA.ANO4 + COALESCE(T.ANO4,0) <> 0";

// A program's actions (LINHA 2), those its number names, in the actions'
// statement's order, each with the target of its codes, function,
// subfunction, action and its program's number, compared as the plan's
// columns compare them.
const char* const kLinhasAcao =
    "SELECT G.RP, 2, ROW_NUMBER() OVER (PARTITION BY G.RP ORDER BY ACO.UG, ACO.UO, ACO.UE, ACO.FUNCAO, "
    "ACO.SUBFUNCAO, ACO.PROJATIV), NULL, NULL, NULL, NULL, NULL, ACO.SALDO, NULL, NULL, NULL, NULL, NULL, NULL, "
    "NULL, NULL, ACO.UG, ACO.UO, ACO.UE, ACO.FUNCAO, ACO.SUBFUNCAO, ACO.PROJATIV, COALESCE(TM.META + "
    "COALESCE(TA.META,0),0) FROM G INNER JOIN ACO ON ACO.PROGRAMA = G.PROGRAMA LEFT JOIN TM ON TM.UG = ACO.UG AND "
    "TM.UO = ACO.UO AND TM.UE = ACO.UE AND TM.FUNCAO = CAST(ACO.FUNCAO AS TYPE OF COLUMN PPA_ACOES.FUNCAO) AND "
    "TM.SUBFUNCAO = CAST(ACO.SUBFUNCAO AS TYPE OF COLUMN PPA_ACOES.SUBFUNCAO) AND TM.PROGRAMA = G.PROGRAMAP AND "
    "TM.PROJATIV = CAST(ACO.PROJATIV AS TYPE OF COLUMN PPA_ACOES.PROJATIV) LEFT JOIN TA ON TA.UG = TM.UG AND TA.UO "
    "= TM.UO AND TA.UE = TM.UE AND TA.FUNCAO = TM.FUNCAO AND TA.SUBFUNCAO = TM.SUBFUNCAO AND TA.PROGRAMA = "
    "TM.PROGRAMA AND TA.PROJATIV = TM.PROJATIV";

// ---- what the steps share -----------------------------------------------------------------

struct AcaoLoa {
    Value ug, uo, ue, funcao, subfuncao, projativ, saldo, saldoMeta;
};
struct ProgramaLoa {
    Value empresa, programa, nome, codlo, saldo;
    std::vector<FuncoesInicial::Indicador> indicadores;
    std::vector<AcaoLoa> acoes;
};
struct ProgramasLoa {
    std::vector<ProgramaLoa> continuados, naoContinuados;
};

// The quadrimester, its closing date, the LDO's columns and the document.
struct LoaAtual {
    LoaAtual(TGeracaoPlanejamento& g, TDM& dm, plat::Database& db, const std::string& mes)
        : g(g), dm(dm), db(db), mes(mes) {}
    TGeracaoPlanejamento& g;
    TDM& dm;
    plat::Database& db;
    const std::string& mes;
    int ano = 0;
    plat::Date fechamento;
    std::string arquivo;
    std::string campoAno, campoMeta;  // "ANO1".."ANO4", "META1".."META4"
    std::string chaveLoa = "/";       // the budget law's number/year
    TXMLLOAConteudoAtualizado_t* conteudo = nullptr;

    // A statement whose @D is the closing date.
    plat::ResultSet sel(const std::string& texto, std::map<char, Value> v = {}) const {
        v['D'] = Value(fechamento);
        const FuncoesInicial::Comando c = FuncoesInicial::prepara(texto, v);
        return db.select(c.sql, c.params);
    }
};

// ---- 1. dates, file and the LDO's year --------------------------------------------------

void datasENome(LoaAtual& c) {
    TGeracaoPlanejamento& g = c.g;
    c.ano = std::stoi(g.Ano);
    const int m = std::stoi(c.mes);
    c.fechamento = plat::Date{c.ano, m, ULTIMO_DIA_MES(m, c.ano)};
    c.arquivo = "REZERE_LOA_ATUALIZADO_" + g.Ano + "_" + quadrimestreNN(g.RzMes) + "QUAD_A.XML";
    g.DefineArquivo(c.arquivo);
}

// The descriptor's row; the LDO's year must be one of the plan's.
void abreDescritor(LoaAtual& c) {
    TGeracaoPlanejamento& g = c.g;
    g.TotalParts(1);
    g.Insere("Descritor");
    g.EstadoLinha(IMAGEM_PREENCHENDO);
    g.VERIFICA_ANO_LDO();
    c.campoAno = g.Funcoes().COLUNA_ANO_LDO();
    // CAMPO_ANO_LDO's "META" is the target of the same year.
    c.campoMeta = c.campoAno.rfind("ANO", 0) == 0 ? "META" + c.campoAno.substr(3) : std::string();
}

// ---- 2. descriptor ----------------------------------------------------------------------

void escreveDescritor(LoaAtual& c, TXMLLOAAtualizada_t* raiz) {
    auto* desc = raiz->Get_Descritor();
    descritor(desc, c.ano, "PLAN-LOA-ATUALIZADA");
    desc->Set_MesExercicio(c.mes);
    c.g.PartsComplete(1);
    c.g.EstadoLinha(IMAGEM_GERADO);
}

// ---- 3. the budget law's key ------------------------------------------------------------

void chaveDaLei(LoaAtual& c) {
    const plat::ResultSet rs = c.db.select("SELECT LEI, EXTRACT(YEAR FROM DTLEI) AS ANOLEI FROM PARAMORC");
    if (!rs.empty()) c.chaveLoa = texto(rs.rows[0][0]) + "/" + texto(rs.rows[0][1]);
}

// ---- 4. no decree: the negative form ----------------------------------------------------

// Whether any decree is dated up to the closing date: the first one found answers.
bool haDecretos(const LoaAtual& c) { return !c.sel("SELECT FIRST 1 1 FROM CADDECRETO WHERE DTLAN <= @D").empty(); }

void declaracaoNegativa(LoaAtual& c, TXMLLOAAtualizada_t* raiz) {
    c.g.TotalParts(1);
    c.g.Insere("DeclaracaoNegativa");
    raiz->Set_DeclaracaoNegativa("Nenhum dado a declarar");
    c.g.EstadoLinha(IMAGEM_GERADO);
}

// ---- 5. laws and decrees ----------------------------------------------------------------

// A number "0000/yyyy"; one without digits is an error and stays as stored.
std::string numeroFormatado(Secao& s, const std::string& numero, const std::string& ano) {
    bool sem = false;
    const std::string n = numeroPadded(numero, sem) + "/" + numeroPadded(ano, sem);
    if (!sem) return n;
    s.erro("ERRO: NÚMERO DA LEI/DECRETO INVÁLIDO: " + numero + "/" + ano);
    return numero + "/" + ano;
}

void escreveLegislacao(LoaAtual& c) {
    TGeracaoPlanejamento& g = c.g;
    const plat::ResultSet rs = c.sel(S3);
    g.TotalParts(int(rs.rows.size()));
    g.Insere("Legislacao");
    Secao s{g};
    for (size_t k = 0; k < rs.rows.size(); ++k) {
        auto* l = c.conteudo->Get_Legislacao()->Add();
        l->Set_Tipo(texto(rs.at(k, "TIPO")));
        const std::string lei = texto(rs.at(k, "LEI")), anoLei = texto(rs.at(k, "ANOLEI"));
        // The budget law as stored.
        l->Set_Numero(lei + "/" + anoLei == c.chaveLoa ? lei + "/" + anoLei : numeroFormatado(s, lei, anoLei));
        g.AvancaParte();
    }
    s.termina();
}

// ---- 6. summary -------------------------------------------------------------------------

void escreveSumario(LoaAtual& c) {
    TGeracaoPlanejamento& g = c.g;
    g.PartsComplete(0);
    g.TotalParts(3);
    g.Insere("SumarioLOA");
    auto* sum = c.conteudo->Get_SumarioLOA();
    sum->Set_QuantidadeProgramas(int(c.sel(S4).rows.size()));
    g.AvancaParte();
    const plat::ResultSet rs = c.sel(S5);
    const Money saldo = rs.empty() ? Money() : quantia(rs.rows[0][0]);
    sum->Set_DespesaTotalProgramas(saldo);
    g.AvancaParte();
    sum->Set_DespesaTotalAcoes(saldo);
    g.AvancaParte();
    g.EstadoLinha(IMAGEM_GERADO);
}

// ---- 7. programs ------------------------------------------------------------------------

// Both types' programs, each with its indicators and actions: one
// statement, every match and every order the engine's; a program's rows
// follow its own.
ProgramasLoa leProgramas(const LoaAtual& c) {
    // "@M" one of four fixed column names.
    if (c.campoMeta != "META1" && c.campoMeta != "META2" && c.campoMeta != "META3" && c.campoMeta != "META4")
        throw std::runtime_error("Coluna desconhecida: " + c.campoMeta);
    std::string sql = std::string("WITH ") + kProgramasLoa + ", " + kAcoesLoa + ", " + kMetasLoa + ", " +
                      kIndicadoresLoa + " " + kLinhaPrograma + " UNION ALL " + kLinhasIndicador + " UNION ALL " +
                      kLinhasAcao + " ORDER BY 1, 2, 3";
    for (size_t k; (k = sql.find("@M")) != std::string::npos;) sql.replace(k, 2, c.campoMeta);
    ProgramasLoa lidos;
    ProgramaLoa* atual = nullptr;
    Value rp;
    for (const auto& r : c.sel(sql).rows) {
        const int64_t linha = r[1].asInt();
        if (linha == 0) {
            auto& lista = r[3].asInt() == 1 ? lidos.continuados : lidos.naoContinuados;
            lista.push_back({r[6], r[4], r[5], r[7], r[8], {}, {}});
            atual = &lista.back();
            rp = r[0];
        } else if (!atual || r[0].asInt() != rp.asInt()) {
            continue;  // a program's row comes before its indicators and actions
        } else if (linha == 1) {
            FuncoesInicial::Indicador i{r[9], r[10], {}};
            for (size_t y = 0; y < 6; ++y) i.valores[y] = quantia(r[11 + y]);
            atual->indicadores.push_back(std::move(i));
        } else {
            atual->acoes.push_back({r[17], r[18], r[19], r[20], r[21], r[22], r[8], r[23]});
        }
    }
    return lidos;
}

// The program's budget entity from the entity and location of its first line.
template <class Programa>
void entidadeDoPrograma(LoaAtual& c, Programa* p, const ProgramaLoa& lido) {
    TGeracaoPlanejamento& g = c.g;
    const std::string programa = texto(lido.programa);
    const std::string prefixo = "MODULO LOA: PROGRAMA:" + programa + "-" + texto(lido.nome);
    const std::string codlo = texto(lido.codlo);
    auto* e = p->Get_EntidadeOrcamentaria();
    e->Set_Orgao(g.RETORNA_ENTIDADE(texto(lido.empresa), prefixo));
    e->Set_UO(g.RETORNA_UO(codlo.substr(0, 4), prefixo));
    e->Set_UE(g.RETORNA_UE(codlo.substr(0, 6), prefixo));
    p->Set_CustoAnualPrograma(quantia(lido.saldo));
}

// How indicators are written: names cleaned of special characters or of
// accents, and the pair of columns of the LDO's year.
struct FormaIndicador {
    bool especiais = false;
    std::string recente, futuro;
};

FormaIndicador formaIndicador(const LoaAtual& c) {
    TDM::abre(c.dm.QrCliente);
    FormaIndicador f;
    f.especiais = plat::apara(c.dm.QrCliente.fieldByName("INDICADOR_REZERE").asString()) == "C";
    if (c.campoAno == "ANO1") f.recente = "INDICER", f.futuro = "ANO1";
    else if (c.campoAno == "ANO2") f.recente = "ANO1", f.futuro = "ANO2";
    else if (c.campoAno == "ANO3") f.recente = "ANO2", f.futuro = "ANO3";
    else f.recente = "ANO3", f.futuro = "ANO4";
    return f;
}

// The program's indicators as CdsMetasPPA holds them; without any, the
// error line and one empty indicator all the same.
template <class Programa>
void indicadoresDoPrograma(LoaAtual& c, Secao& s, Programa* p, const ProgramaLoa& lido, const FormaIndicador& f) {
    const std::string programa = texto(lido.programa);
    c.g.Funcoes().CARREGA_METAS_PROGRAMA(programa, lido.indicadores);
    plat::ClientDataSet& metas = c.dm.CdsMetasPPA;
    if (metas.isEmpty()) {
        s.erro("MODULO CONTAS:(PROGRAMA) " + programa + " NÃO POSSUI INDICADOR NA LDO.");
        auto* ind = p->Get_IndicadorAnual()->Add();
        ind->Set_NomeIndicador("");
        ind->Set_IndiceRecente("0");
        ind->Set_IndiceFuturo("0");
        return;
    }
    for (metas.first(); !metas.eof(); metas.next()) {
        auto* ind = p->Get_IndicadorAnual()->Add();
        const std::string nome = metas.fieldByName("INDICADOR").asString();
        ind->Set_NomeIndicador(f.especiais ? TIRA_CARACTERES_ESPECIAIS(nome) : TIRA_ACENTOS(nome));
        ind->Set_IndiceRecente(indice(metas.fieldByName(f.recente).value()));
        ind->Set_IndiceFuturo(indice(metas.fieldByName(f.futuro).value()));
    }
}

template <class Programa>
void acoesDoPrograma(Programa* p, const ProgramaLoa& lido) {
    for (const AcaoLoa& x : lido.acoes) {
        auto* a = p->Get_AcaoDoProgramaLOA()->Add();
        auto* ea = a->Get_EntidadeOrcamentaria();
        ea->Set_Orgao(int(x.ug.isNull() ? 0 : x.ug.asInt()));
        ea->Set_UO(int(x.uo.isNull() ? 0 : x.uo.asInt()));
        ea->Set_UE(int(x.ue.isNull() ? 0 : x.ue.asInt()));
        a->Set_FuncaoGoverno(texto(x.funcao));
        a->Set_SubfuncaoGoverno(texto(x.subfuncao));
        a->Set_CodigoAcao(texto(x.projativ));
        a->Get_MFCFAno()->Set_QuantidadeMetaFisica(quantia(x.saldoMeta).toString());
        a->Get_MFCFAno()->Set_ValorCustoFinanceiro(quantia(x.saldo));
    }
}

// One pass: the programs of one type under their log row; the programs
// read are released once written.
template <class Lista>
void escreveProgramas(LoaAtual& c, const char* secao, std::vector<ProgramaLoa>& lidos, Lista* lista,
                      const FormaIndicador& f) {
    TGeracaoPlanejamento& g = c.g;
    Secao s{g};
    g.PartsComplete(1);
    g.TotalParts(int(lidos.size()));
    g.Insere(secao);
    g.EstadoLinha(IMAGEM_PREENCHENDO);
    for (size_t k = 0; k < lidos.size(); ++k) {
        auto* p = lista->Add();
        p->Set_CodigoPrograma(texto(lidos[k].programa));
        entidadeDoPrograma(c, p, lidos[k]);
        indicadoresDoPrograma(c, s, p, lidos[k], f);
        acoesDoPrograma(p, lidos[k]);
        g.PartsComplete(int(k + 1));
    }
    s.termina();
    std::vector<ProgramaLoa>().swap(lidos);
}

// ---- 8-9. Annex 18 ----------------------------------------------------------------------

// Whether decrees altered the budget: whether any entry is in one of the
// annex's groups, the first found.
bool haAlteracoes(const LoaAtual& c) { return !c.sel(S9).empty(); }

void receitaPrevista(LoaAtual& c, TXMLQuadroAnexo18_t* q) {
    c.g.TotalParts(1);
    c.g.Insere("Quadro18-ReceitaPrevista");
    const plat::ResultSet rs = c.sel(
        "select coalesce(sum(a.totor),0) + (select coalesce(sum(z.valor),0) from recalp z where z.dtlan "
        "<= @D) as saldo from recdis a where a.extra = 'N' ");
    q->Set_ReceitaPrevista(rs.empty() ? Money() : quantia(rs.rows[0][0]));
    c.g.AvancaParte();
    c.g.EstadoLinha(IMAGEM_GERADO);
}

void percentualAutorizado(LoaAtual& c, TXMLQuadroAnexo18_t* q) {
    c.g.TotalParts(1);
    c.g.Insere("Quadro18-PercentualAutorizadoSuplementacao");
    Secao s{c.g};
    const plat::ResultSet rs = c.db.select("select perce from paramorc");
    const std::string perce = rs.empty() ? std::string() : plat::apara(texto(rs.rows[0][0]));
    if (perce.empty()) {
        s.erro("PERCENTUAL AUTORIZADO PARA SUPLEMENTAÇÃO NÃO INFORMADO, ENTRE NO MÓDULO ORÇAMENTO > "
               "PARAMETROS > ORÇAMENTARIO E EFETUE A CORREÇÃO.");
        q->Set_PercentualAutorizadoSuplementacao("0");
    } else {
        q->Set_PercentualAutorizadoSuplementacao(quantia(rs.rows[0][0]));
    }
    c.g.AvancaParte();
    s.termina();
}

// Every decree with its sums, then the totals, under one log row.
void demonstrativo(LoaAtual& c, TXMLQuadroAnexo18_t* q) {
    TGeracaoPlanejamento& g = c.g;
    const plat::ResultSet dem = g.Funcoes().DEMONSTRATIVO_ANEXO18(c.fechamento);
    g.PartsComplete(0);
    g.TotalParts(int(dem.rows.size()));
    g.Insere("Quadro18-DemonstrativoAltOrc");
    Secao s{g};
    for (size_t k = 0; k < dem.rows.size(); ++k) {
        auto* d = q->Get_DemonstrativoAltOrcam()->Add();
        auto* l = d->Get_Legislacao();
        l->Set_Tipo(texto(dem.at(k, "TIPO")));
        l->Set_Numero(numeroFormatado(s, texto(dem.at(k, "NUMERO")), texto(dem.at(k, "ANONUMERO"))));
        d->Set_Finalidade(TIRA_ACENTOS(texto(dem.at(k, "FINALIDADE"))));
        d->Set_SuplementacaoAnulacao(quantia(dem.at(k, "SUPLANULACAO")));
        d->Set_SuplementacaoExcesso(quantia(dem.at(k, "SUPLEXCESSO")));
        d->Set_SuplementacaoSuperavit(quantia(dem.at(k, "SUPLSUPERAVIT")));
        d->Set_EspecialAnulacao(quantia(dem.at(k, "ESPANULACAO")));
        d->Set_EspecialExcesso(quantia(dem.at(k, "ESPEXCESSO")));
        d->Set_EspecialSuperavit(quantia(dem.at(k, "ESPSUPERAVIT")));
        g.AvancaParte();
    }
    // One row read from the parameter table.
    const plat::ResultSet tot = g.Funcoes().TOTAIS_ANEXO18(c.fechamento);
    if (!tot.empty()) {
        q->Set_TotalSuplementacaoAnulacao(quantia(tot.at(0, "SUPLANULACAO")));
        q->Set_TotalSuplementacaoExcesso(quantia(tot.at(0, "SUPLEXCESSO")));
        q->Set_TotalSuplementacaoSuperavit(quantia(tot.at(0, "SUPLSUPERAVIT")));
        q->Set_TotalEspecialAnulacao(quantia(tot.at(0, "ESPANULACAO")));
        q->Set_TotalEspecialExcesso(quantia(tot.at(0, "ESPEXCESSO")));
        q->Set_TotalEspecialSuperavit(quantia(tot.at(0, "ESPSUPERAVIT")));
    }
    s.termina();
}

void escreveAnexo18(LoaAtual& c) {
    auto* q = c.conteudo->Get_QuadroAnexo18();
    receitaPrevista(c, q);
    percentualAutorizado(c, q);
    demonstrativo(c, q);
}

}  // namespace

void TGeracaoPlanejamento::CORRIGE_RESERVA_CONTINGENCIA() {
    plat::Database& db = dm_.Conexao.database();
    auto categoria = [&] {
        if (db.select("SELECT * FROM TABCATEC WHERE CATEC='9.9.99.99.00'").empty())
            db.execute("INSERT INTO TABCATEC (CATEGORIA,GRUPO,MODALIDADE,ELEMENTO,DESDOBRO,NOME) "
                       "VALUES('9','9','99','99','00','RESERVA DE CONTINGÊNCIA')");
    };
    if (!db.select("SELECT * FROM DESORC WHERE CATEC='9.9.99.99.99'").empty()) {
        categoria();
        db.execute("UPDATE DESORC SET DESDOBRO='00' WHERE CATEC='9.9.99.99.99'");
    }
    if (!db.select("SELECT * FROM DESDIS WHERE CATEC='9.9.99.99.99'").empty()) {
        categoria();
        db.execute("UPDATE DESDIS SET DESDOBRO='00' WHERE CATEC='9.9.99.99.99'");
    }
}

void TGeracaoPlanejamento::LOA_ATUAL(const std::string& mes) {
    EXECUTA_ESCRITOR([&] {
        plat::Database& db = dm_.Conexao.database();
        funcoes_.INICIO();
        LoaAtual c{*this, dm_, db, mes};
        datasENome(c);
        abreDescritor(c);
        CORRIGE_RESERVA_CONTINGENCIA();
        // After the repair, which stands by itself whatever follows.
        Leitura leitura(db);
        TXMLDocument doc;
        TXMLLOAAtualizada_t* raiz = NewLOAAtualizada(doc, XSD_LOA_ATUALIZADA);
        escreveDescritor(c, raiz);
        chaveDaLei(c);
        if (!haDecretos(c)) {
            declaracaoNegativa(c, raiz);
        } else {
            c.conteudo = raiz->Get_LOAConteudoAtualizado();
            escreveLegislacao(c);
            escreveSumario(c);
            const FormaIndicador forma = formaIndicador(c);
            ProgramasLoa programas = leProgramas(c);
            escreveProgramas(c, "ProgramaContinuadoLOA", programas.continuados,
                             c.conteudo->Get_ProgramaContinuadoAnual(), forma);
            escreveProgramas(c, "ProgramaNaoContinuadoLOA", programas.naoContinuados,
                             c.conteudo->Get_ProgramaNaoContinuado(), forma);
            if (haAlteracoes(c)) escreveAnexo18(c);
        }
        leitura.termina();
        salvaDocumento(doc, DIRETORIO_PLANEJAMENTO + c.arquivo);
        ArquivoGerado();
    });
}
