/*
 * Fills the data module's client data sets (programs, actions, indicators, action data and the
 * indicator registry) by running one statement for the list and then, for many routines, further
 * aggregate statements per row whose sums are added up in C++. Each routine empties its target set
 * with reinicia, appends and posts one record per kept row, and ends with the cursor on the first
 * record. Where a routine writes Sumario it checks that Sumario is active, except
 * CARREGA_METAS_ACAO, which writes it unconditionally and continues the TOTALACAO already stored
 * there. Period and cut dates arrive as day.month.year text and are bound as Date values built by
 * data, and soma reads a nullable sum as Money. CARREGA_CADASTRO_INDICADORES looks programs up in
 * CdsPrograma, so what it keeps depends on whichever program loader ran before it.
 */
#pragma once
// The planning data routines as first written: one statement for the list
// and statements per program and per indicator, the texts kept as they were
// with the values bound. The engine's routines read the tables once and must
// fill the same sets; these are what they are compared with.

#include <string>

#include "app/dm.h"
#include "app/rotinas.h"
#include "planning/FuncoesInicial.h"

namespace referencia_planejamento {

using plat::Value;

// Closing and then recreating leaves the set open and empty. Every loader calls this first so that
// repeated calls never pile records from an earlier run on top of the new ones.
inline void reinicia(plat::ClientDataSet& ds) {
    ds.close();
    ds.createDataSet();
}

// Expects text laid out as day.month.year: the day is at positions 0 and 1, the month at 3 and 4,
// and the year runs from position 6 to the end. These pieces are passed to Date as year, month,
// day. Text shorter than seven characters, or with non-digit pieces, makes substr or stoi throw.
inline plat::Date data(const std::string& t) {
    return plat::Date{std::stoi(t.substr(6)), std::stoi(t.substr(3, 2)), std::stoi(t.substr(0, 2))};
}

// Only the first row is read. An empty result, or NULL in the column (which SQL SUM gives when no
// row matches), yields a default Money, the same start value the loaders use for their totals.
// This lets callers add sums without checking for missing data first.
inline plat::Money soma(const plat::ResultSet& rs, const char* col) {
    if (rs.empty() || rs.at(0, col).isNull()) return plat::Money();
    return rs.at(0, col).asMoney();
}

inline void CARREGA_PROGRAMAS(TDM& dm, const std::string& tipo, const std::string& modo, const std::string& q,
                              const std::string& ano) {
    plat::Database& db = dm.Conexao.database();
    plat::ClientDataSet& cds = dm.CdsPrograma;
    reinicia(cds);
    // Only the kinds PPA and LDO add a test, and the column name is taken from tipo itself. For
    // example, tipo LDO gives "AND A.LDO = 'S' ". Any other tipo, including CADASTRO, adds
    // nothing.
    const std::string filtro = (tipo == "PPA" || tipo == "LDO") ? "AND A." + tipo + " = 'S' " : "";
    // The period is used only by the branch for modes other than R and I.
    const FuncoesInicial::Periodo per = FuncoesInicial::PERIODO(q, ano);
    plat::Money total;
    if (modo == "R" || modo == "I") {
        std::string sql;
        if (modo == "R") {
            // In modo R the list is just the programs whose TABPROGRAMA row has REENVIO = 'S'. It
            // applies neither filtro nor any date cut.
            sql = "SELECT A.CODPROG,A.PROGRAMA,B.NOME,       CAST(SUBSTRING(B.OBJETIVO FROM 1 FOR 255) AS VARCHAR(255)) AS "
                  "OBJETIVO,       CAST(SUBSTRING(A.JUSTIF FROM 1 FOR 255) AS VARCHAR(255)) AS JUSTIF,       (SELECT "
                  "FIRST 1 Z.EMPRESA FROM PPA_ACOES Z WHERE Z.CODPROG = A.CODPROG) AS EMPRESA,       (SELECT FIRST 1 "
                  "Z.PODER||Z.ORGAO||Z.UNIDADE FROM PPA_ACOES Z WHERE Z.CODPROG = A.CODPROG) AS LOCAL FROM "
                  "PPA_PROGRAMA A INNER JOIN TABPROGRAMA B ON B.PROGRAMA = A.PROGRAMA WHERE B.REENVIO = 'S' ";
        } else {
            // Two halves joined by UNION ALL: the NV programs, and the IN programs whose CODLEI
            // has a PPA_CADASTRO row dated on or before the cut. Both halves drop programs with an
            // EX row in PPA_PROGALT under that cut. UNION ALL keeps a program twice if both halves
            // return it. OBJETIVO and JUSTIF are cut here to 256 characters, against 255 in modo
            // R.
            sql = "SELECT A.CODPROG,A.PROGRAMA,B.NOME,       CAST(SUBSTRING(B.OBJETIVO FROM 1 FOR 256) AS VARCHAR(256)) AS "
                  "OBJETIVO,       CAST(SUBSTRING(A.JUSTIF FROM 1 FOR 256) AS VARCHAR(256)) AS JUSTIF,       (SELECT "
                  "FIRST 1 Z.EMPRESA FROM PPA_ACOES Z WHERE Z.CODPROG = A.CODPROG) AS EMPRESA,       (SELECT FIRST 1 "
                  "Z.PODER||Z.ORGAO||Z.UNIDADE FROM PPA_ACOES Z WHERE Z.CODPROG = A.CODPROG) AS LOCAL FROM "
                  "PPA_PROGRAMA A INNER JOIN TABPROGRAMA B ON B.PROGRAMA = A.PROGRAMA WHERE A.TIPO_LANC = 'NV' " +
                  filtro +
                  "AND A.CODPROG NOT IN (SELECT Y.CODPROG FROM PPA_PROGALT Y  WHERE Y.codlei IN (SELECT "
                  "PPA_CADASTRO.CODLEI FROM PPA_CADASTRO  WHERE DTINIALT <= '01.01.'||(SELECT (CAST(CADCLI.MEXER AS "
                  "INTEGER)) FROM CADCLI))  AND Y.SITUACAO = 'EX') UNION ALL SELECT  A.CODPROG,A.PROGRAMA,B.NOME,  "
                  "CAST(SUBSTRING(B.OBJETIVO FROM 1 FOR 256) AS VARCHAR(256)) AS OBJETIVO,  CAST(SUBSTRING(A.JUSTIF "
                  "FROM 1 FOR 256) AS VARCHAR(256)) AS JUSTIF,  (SELECT FIRST 1 Z.EMPRESA FROM PPA_ACOES Z WHERE "
                  "Z.CODPROG = A.CODPROG) AS EMPRESA,  (SELECT FIRST 1 Z.PODER||Z.ORGAO||Z.UNIDADE FROM PPA_ACOES Z "
                  "WHERE Z.CODPROG = A.CODPROG) AS LOCAL FROM PPA_PROGRAMA A INNER JOIN TABPROGRAMA B ON B.PROGRAMA = "
                  "A.PROGRAMA WHERE A.TIPO_LANC = 'IN' " +
                  filtro +
                  "AND A.CODLEI IN (SELECT PPA_CADASTRO.CODLEI FROM PPA_CADASTRO  WHERE PPA_CADASTRO.DTINIALT <= "
                  "'01.01.'||(SELECT (CAST(CADCLI.MEXER AS INTEGER)) FROM CADCLI)) AND A.CODPROG NOT IN (SELECT "
                  "Y.CODPROG FROM PPA_PROGALT Y  WHERE Y.codlei IN (SELECT PPA_CADASTRO.CODLEI FROM PPA_CADASTRO  "
                  "WHERE DTINIALT <= '01.01.'||(SELECT (CAST(CADCLI.MEXER AS INTEGER)) FROM CADCLI))  AND Y.SITUACAO "
                  "= 'EX') ";
        }
        // The cut is built inside SQL as the text '01.01.' followed by CADCLI.MEXER read as an
        // integer, so none of these statements needs a bound date.
        const std::string corte =
            " where ppa_cadastro.dtinialt <= '01.01.'||(select (CAST(CADCLI.MEXER AS INTEGER)) from cadcli)";
        // Drops any action that has an EX row in PPA_ACAOALT under a CODLEI whose DTINIALT is
        // within the cut.
        const std::string ex = "and a.codacao not in (select ppa_acaoalt.codacao from ppa_acaoalt  where "
                               "ppa_acaoalt.situacao = 'EX'  and ppa_acaoalt.codlei in (select ppa_cadastro.codlei "
                               "from ppa_cadastro " + corte + ")) ";
        // Keeps only the rows whose own CODLEI is within the cut.
        const std::string vigor = "and a.codlei in (select ppa_cadastro.codlei from ppa_cadastro " + corte + ") ";
        const std::string sel = "select sum(a.ano1) as ano1, sum(a.ano2) as ano2, sum(a.ano3) as ano3, sum(a.ano4) as ano4 ";
        // s1 to s3 each bind only the program's CODPROG. s1 sums the IN actions that are in force
        // and not excluded. s2 sums the NV actions that are not excluded, with no CODLEI test. s3
        // sums the PPA_ACAOALT rows of the program's actions under the same two tests as s1.
        const std::string s1 = sel + "from ppa_acoes a where a.codprog = ? and a.tipo_lanc = 'IN' " + ex + vigor;
        const std::string s2 = sel + "from ppa_acoes a where a.codprog = ? and a.tipo_lanc = 'NV' " + ex;
        const std::string s3 = sel + "from ppa_acaoalt a inner join ppa_acoes b on b.codacao = a.codacao where "
                                     "B.codprog = ? " + ex + vigor;
        // Columns are read by position: 0 CODPROG, 1 PROGRAMA, 2 NOME, 3 OBJETIVO, 4 JUSTIF, 5
        // EMPRESA, 6 LOCAL. Reordering the select list means updating these indices.
        for (const auto& r : db.select(sql).rows) {
            cds.append();
            cds.fieldByName("CODPROG") = r[0];
            cds.fieldByName("PROGRAMA") = r[1];
            cds.fieldByName("NOMEPROGRAMA") = r[2];
            cds.fieldByName("LOCAL") = r[6];
            cds.fieldByName("EMPRESA") = r[5];
            cds.fieldByName("OBJETIVO") = r[3];
            cds.fieldByName("JUSTIFICATIVA") = r[4];
            plat::Money t;
            // TOTALPROG adds all four year columns of all three sums, and soma turns each NULL
            // into zero. For example, s1 giving 10, 20, NULL and 5, s2 giving 3 only in the first
            // year, and s3 matching nothing total 10+20+5+3 = 38.
            for (const std::string& s : {s1, s2, s3}) {
                const plat::ResultSet rs = db.select(s, {r[0]});
                for (const char* c : {"ANO1", "ANO2", "ANO3", "ANO4"}) t += soma(rs, c);
            }
            cds.fieldByName("TOTALPROG") = t;
            cds.post();
            // The grand total is the sum of the TOTALPROG values of every record appended,
            // including duplicates that UNION ALL returns.
            total += t;
        }
    } else {
        // These are the period bounds as Date values. Only tipo CADASTRO binds de; every other
        // tipo binds only ate.
        const Value de = Value(data(per.inicio)), ate = Value(data(per.fim));
        std::string sql;
        plat::Params params;
        // The removal of the PPA and LDO kinds' programs (the Parts' statements omit it).
        const std::string semExcluidos = "AND A.CODPROG NOT IN (SELECT Y.CODPROG FROM PPA_PROGALT Y INNER JOIN "
                                         "PPA_CADASTRO W ON W.CODLEI = Y.CODLEI WHERE Y.SITUACAO = 'EX' AND "
                                         "W.DTINIALT <= ?) ";
        // tipo CADASTRO lists only IN programs whose CODLEI has DTINIALT inside the period,
        // inclusive at both ends, each marked OPERACAO 'I'. It applies neither filtro nor
        // semExcluidos.
        if (tipo == "CADASTRO") {
            sql = "SELECT DISTINCT A.CODPROG,A.PROGRAMA,b.tipo,B.NOME, cast(SUBSTRING(B.OBJETIVO FROM 1 FOR 255) AS "
                  "VARCHAR(255)) AS OBJETIVO,  cast(SUBSTRING(A.JUSTIF FROM 1 FOR 255) AS VARCHAR(255)) AS "
                  "JUSTIFICATIVA,  (SELECT FIRST 1 X.EMPRESA FROM PPA_ACOES X WHERE X.CODPROG = A.CODPROG) AS "
                  "EMPRESA,  (SELECT FIRST 1 Z.PODER||Z.ORGAO||Z.UNIDADE FROM PPA_ACOES Z WHERE Z.CODPROG = "
                  "A.CODPROG) AS UE,  CAST('I' AS VARCHAR(1)) AS OPERACAO FROM PPA_PROGRAMA A  INNER JOIN "
                  "TABPROGRAMA B ON B.PROGRAMA = A.PROGRAMA  INNER JOIN PPA_CADASTRO C ON C.codlei = A.CODLEI WHERE "
                  "A.TIPO_LANC = 'IN' AND C.DTINIALT >= ? AND C.DTINIALT <= ? ";
            params = {de, ate};
        } else {
            // NV programs are tagged 'A', and programs that are not NV but whose CODLEI has
            // DTINIALT up to the period end are tagged 'I'. Both halves get filtro and
            // semExcluidos, and the result is ordered by PROGRAMA. A program returned by both
            // halves appears twice.
            sql = "SELECT DISTINCT A.CODPROG,A.PROGRAMA,b.tipo,B.NOME,cast(SUBSTRING(B.OBJETIVO FROM 1 FOR 255) AS "
                  "VARCHAR(255)) AS OBJETIVO, cast(SUBSTRING(A.JUSTIF FROM 1 FOR 255) AS VARCHAR(255)) AS "
                  "JUSTIFICATIVA, (SELECT FIRST 1 X.EMPRESA FROM PPA_ACOES X WHERE X.CODPROG = A.CODPROG) AS EMPRESA, "
                  "(SELECT FIRST 1 Z.PODER||Z.ORGAO||Z.UNIDADE FROM PPA_ACOES Z WHERE Z.CODPROG = A.CODPROG) AS UE, "
                  "CAST('A' AS VARCHAR(1)) AS OPERACAO FROM PPA_PROGRAMA A INNER JOIN TABPROGRAMA B ON B.PROGRAMA = "
                  "A.PROGRAMA WHERE A.TIPO_LANC = 'NV' " +
                  filtro + " " + semExcluidos +
                  "UNION ALL SELECT DISTINCT A.CODPROG,A.PROGRAMA,b.tipo,B.NOME, cast(SUBSTRING(B.OBJETIVO FROM 1 FOR "
                  "255) AS VARCHAR(255)) AS OBJETIVO, cast(SUBSTRING(A.JUSTIF FROM 1 FOR 255) AS VARCHAR(255)) AS "
                  "JUSTIFICATIVA, (SELECT FIRST 1 X.EMPRESA FROM PPA_ACOES X WHERE X.CODPROG = A.CODPROG) AS EMPRESA, "
                  "(SELECT FIRST 1 Z.PODER||Z.ORGAO||Z.UNIDADE FROM PPA_ACOES Z WHERE Z.CODPROG = A.CODPROG) AS UE, "
                  "CAST('I' AS VARCHAR(1)) AS OPERACAO FROM PPA_PROGRAMA A INNER JOIN TABPROGRAMA B ON B.PROGRAMA = "
                  "A.PROGRAMA INNER JOIN PPA_CADASTRO C ON C.CODLEI = A.CODLEI WHERE A.TIPO_LANC <> 'NV' AND "
                  "C.DTINIALT <= ?  " +
                  filtro + " " + semExcluidos + "order by 2 asc ";
            // One value per ? marker in text order: the first semExcluidos, the DTINIALT test of
            // the second half, then the second semExcluidos. All three are ate, but any new marker
            // must be placed here at its text position.
            params = {ate, ate, ate};
        }
        // Each expression adds the four year sums, and the outer COALESCE turns an empty match
        // into 0. In e2 and e3, one year whose values are all NULL makes the addition NULL and so
        // the whole VALOR 0. e1 coalesces each value before summing.
        std::string e1 = "COALESCE(SUM(coalesce(ANO1,0))+SUM(coalesce(ANO2,0))+SUM(coalesce(ANO3,0))+SUM(coalesce(ANO4,"
                         "0)),0)",
                    e2 = "COALESCE(SUM(A.ANO1)+SUM(A.ANO2)+SUM(A.ANO3)+SUM(A.ANO4),0)",
                    e3 = "COALESCE(SUM(ANO1)+SUM(ANO2)+SUM(ANO3)+SUM(ANO4),0)";
        // For LDO, CAMPO_ANO_LDO supplies one column name that is pasted into the text, so all
        // three expressions sum that single year instead of four.
        if (tipo == "LDO") {
            const std::string col = CAMPO_ANO_LDO(db, "CAMPO");
            e1 = e3 = "COALESCE(SUM(" + col + "),0)";
            e2 = "COALESCE(SUM(A." + col + "),0)";
        }
        // Binds one date: actions with an EX row in PPA_ACAOALT whose CODLEI has DTINIALT on or
        // before it are left out.
        const std::string exA = "AND CODACAO NOT IN (SELECT PPA_ACAOALT.CODACAO FROM PPA_ACAOALT  INNER JOIN "
                                "PPA_CADASTRO ON PPA_CADASTRO.CODLEI = PPA_ACAOALT.CODLEI  WHERE PPA_ACAOALT.situacao "
                                "= 'EX' AND PPA_CADASTRO.DTINIALT <= ?) ";
        // Binds one date: keeps rows whose CODLEI belongs to a PPA_CADASTRO entry with TIPO_LANC
        // 'AL' dated on or before it.
        const std::string alt = "AND A.CODLEI IN (SELECT PPA_CADASTRO.CODLEI FROM PPA_CADASTRO  WHERE "
                                "PPA_CADASTRO.TIPO_LANC = 'AL' AND PPA_CADASTRO.DTINIALT <= ?) ";
        // v1 binds CODPROG and then ate, the latter for exA.
        const std::string v1 = "SELECT " + e1 + " AS VALOR FROM PPA_ACOES WHERE CODPROG = ? AND TIPO_LANC = 'NV' " + exA;
        // substr(4) drops the leading "AND " (four characters), so prefixing "AND A." gives "AND
        // A.CODACAO NOT IN ...", which qualifies the column with the alias A. Binds CODPROG, then
        // ate for alt, then ate for exA.
        const std::string v2 = "SELECT " + e2 + " AS VALOR FROM PPA_ACOES A WHERE A.CODPROG = ? AND TIPO_LANC = 'IN' " +
                               alt + "AND A." + exA.substr(4);
        // v3 tests CODPROG on PPA_ACAOALT itself and binds the same three values as v2.
        const std::string v3 = "SELECT " + e3 + " AS VALOR FROM PPA_ACAOALT A WHERE A.CODPROG = ? " + alt + "AND A." +
                               exA.substr(4);
        // Columns are read by position: 0 CODPROG, 1 PROGRAMA, 2 tipo, 3 NOME, 4 OBJETIVO, 5
        // JUSTIFICATIVA, 6 EMPRESA, 7 UE, 8 OPERACAO.
        for (const auto& r : db.select(sql, params).rows) {
            cds.append();
            cds.fieldByName("CODPROG") = r[0];
            cds.fieldByName("PROGRAMA") = r[1];
            cds.fieldByName("LOCAL") = r[7];
            cds.fieldByName("EMPRESA") = r[6];
            cds.fieldByName("NOMEPROGRAMA") = r[3];
            cds.fieldByName("OBJETIVO") = r[4];
            cds.fieldByName("JUSTIFICATIVA") = r[5];
            cds.fieldByName("TIPOPROGRAMA") = r[2];
            cds.fieldByName("OPERACAO") = r[8];
            // TOTALPROG is the sum of the three VALOR results. For example, 100 from NV actions,
            // 40 from IN actions and nothing from alterations gives 140.
            plat::Money t = soma(db.select(v1, {r[0], ate}), "VALOR") + soma(db.select(v2, {r[0], ate, ate}), "VALOR") +
                            soma(db.select(v3, {r[0], ate, ate}), "VALOR");
            cds.fieldByName("TOTALPROG") = t;
            cds.post();
            total += t;
        }
        // Each program's mark, its number compared by the engine.
        for (cds.first(); !cds.eof(); cds.next()) {
            // Only the first TABPROGRAMA row with REENVIO 'S' for the record's PROGRAMA is used,
            // and its TIPOREENVIO replaces OPERACAO. Programs without such a row keep the 'A' or
            // 'I' set by the list statement.
            const plat::ResultSet marca = db.select("SELECT * FROM TABPROGRAMA WHERE REENVIO = 'S' AND PROGRAMA = ?",
                                                    {cds.fieldByName("PROGRAMA").value()});
            if (marca.empty()) continue;
            cds.edit();
            cds.fieldByName("OPERACAO") = marca.at(0, "TIPOREENVIO");
            cds.post();
        }
    }
    if (dm.Sumario.active()) {
        dm.Sumario.fieldByName("QTDPROGRAMAS") = cds.recordCount();
        dm.Sumario.fieldByName("TOTALPROGRAMA") = total;
    }
    cds.first();
}

inline void CARREGA_ACOES(TDM& dm, const std::string& modo, const std::string& q, const std::string& ano) {
    plat::Database& db = dm.Conexao.database();
    plat::ClientDataSet& cds = dm.CdsAcao;
    reinicia(cds);
    const FuncoesInicial::Periodo per = FuncoesInicial::PERIODO(q, ano);
    std::string sql;
    plat::Params params;
    const std::string cut = "'01.01.'||(SELECT (CAST(CADCLI.MEXER AS INTEGER)) FROM CADCLI)";
    // UNION of the NV actions that are not excluded and the IN actions that are in force and not
    // excluded. UNION removes identical rows, but two actions with the same PROJATIV still both
    // arrive, so the loop below deduplicates them.
    if (modo == "I") {
        sql = "SELECT A.CODACAO, A.PROJATIV, B.TIPO, B.NOME, B.INDICADOR, B.UNIDADE FROM PPA_ACOES A INNER JOIN "
              "TABPROJATIV B ON B.PROJATIV = A.PROJATIV INNER JOIN PPA_PROGRAMA C ON C.CODPROG = A.CODPROG WHERE "
              "A.TIPO_LANC = 'NV' AND A.CODACAO NOT IN (SELECT Z.CODACAO FROM PPA_ACAOALT Z  WHERE Z.SITUACAO = "
              "'EX'  AND Z.CODLEI IN (SELECT PPA_CADASTRO.CODLEI FROM PPA_CADASTRO  WHERE PPA_CADASTRO.DTINIALT <= " +
              cut +
              ")) UNION SELECT A.CODACAO, A.PROJATIV, B.TIPO, B.NOME, B.INDICADOR, B.UNIDADE FROM PPA_ACOES A INNER "
              "JOIN TABPROJATIV B ON B.PROJATIV = A.PROJATIV INNER JOIN PPA_PROGRAMA C ON C.CODPROG = A.CODPROG "
              "WHERE A.TIPO_LANC = 'IN' AND A.CODLEI IN (SELECT PPA_CADASTRO.CODLEI FROM PPA_CADASTRO  WHERE "
              "PPA_CADASTRO.DTINIALT <= " +
              cut +
              ") AND A.CODACAO NOT IN (SELECT Z.CODACAO FROM PPA_ACAOALT Z  WHERE Z.SITUACAO = 'EX'  AND Z.CODLEI IN "
              "(SELECT PPA_CADASTRO.CODLEI FROM PPA_CADASTRO  WHERE PPA_CADASTRO.DTINIALT <= " +
              cut + ")) ORDER BY 2 ASC";
    } else if (modo == "R") {
        // Both IN and NV actions are listed, but only those whose TABPROJATIV row has REENVIO 'S'.
        // DISTINCT still keeps one row per CODACAO.
        sql = "SELECT DISTINCT A.CODACAO, A.PROJATIV, B.TIPO, B.NOME, B.INDICADOR, B.UNIDADE FROM PPA_ACOES A INNER "
              "JOIN TABPROJATIV B ON B.PROJATIV = A.PROJATIV INNER JOIN PPA_PROGRAMA C ON C.CODPROG = A.CODPROG WHERE "
              "A.TIPO_LANC IN ('IN','NV')  AND B.REENVIO = 'S' ORDER BY 2 ASC";
    } else {
        // This select has no CODACAO, so every column sits one place earlier. It keeps IN actions
        // whose CODLEI is dated inside the period, provided no NV action shares the PROJATIV and
        // no IN action of that PROJATIV is dated before the period start.
        sql = "SELECT DISTINCT A.PROJATIV, B.TIPO, B.NOME, B.indicador, B.UNIDADE FROM PPA_ACOES A INNER JOIN "
              "TABPROJATIV B ON B.PROJATIV = A.PROJATIV INNER JOIN PPA_PROGRAMA C ON C.CODPROG = A.CODPROG INNER "
              "JOIN PPA_CADASTRO D ON D.CODLEI = A.CODLEI WHERE A.TIPO_LANC = 'IN'  AND D.DTINIALT >= ? AND "
              "D.dtinialt <= ? AND NOT EXISTS (SELECT Z.CODACAO  FROM PPA_ACOES Z  INNER JOIN PPA_CADASTRO Y ON "
              "Y.CODLEI = Z.CODLEI  WHERE Z.PROJATIV = A.projativ  and Z.tipo_lanc = 'NV') AND NOT EXISTS (SELECT "
              "Z.CODACAO  FROM PPA_ACOES Z  INNER JOIN PPA_CADASTRO Y ON Y.CODLEI = Z.CODLEI  WHERE Z.PROJATIV = "
              "A.projativ  and Z.tipo_lanc = 'IN'  AND Y.DTINIALT < ?) ";
        // Values in marker order: period start and end for the range, then period start again for
        // the "before" test.
        params = {Value(data(per.inicio)), Value(data(per.fim)), Value(data(per.inicio))};
    }
    const plat::ResultSet rs = db.select(sql, params);
    // d is a column offset. In modo A, PROJATIV is column 0 and NOME column 2. In the other modes,
    // PROJATIV is column 1 and NOME column 3.
    const int d = modo == "A" ? 0 : 1;
    for (size_t k = 0; k < rs.rows.size(); ++k) {
        const auto& r = rs.rows[k];
        if (cds.locate("PROJATIV", {r[size_t(d)]})) continue;
        cds.append();
        cds.fieldByName("PROJATIV") = r[size_t(d)];
        cds.fieldByName("NOME") = r[size_t(d + 2)];
        cds.fieldByName("TIPOACAO") = r[size_t(d + 1)];
        cds.fieldByName("INDICADOR") = r[size_t(d + 3)];
        cds.fieldByName("UNIDADEMEDIDA") = r[size_t(d + 4)];
        // OPERACAO is set only in modo A, and always to 'I'.
        if (modo == "A") cds.fieldByName("OPERACAO") = "I";
        cds.post();
    }
    // QTDACAO is never written in modo A, even when Sumario is active.
    if (modo != "A" && dm.Sumario.active()) dm.Sumario.fieldByName("QTDACAO") = cds.recordCount();
    cds.first();
}

// Fills CdsMetasPPA with one record per CODMETA of program codprog. The base sums from PPA_METAS
// are added to the alteration sums from PPA_METAALT. codprog must be numeric text, as stoi throws
// otherwise.
inline void CARREGA_INDICADORES(TDM& dm, const std::string& codprog, const std::string& modo, const std::string& q,
                                const std::string& ano) {
    plat::Database& db = dm.Conexao.database();
    plat::ClientDataSet& cds = dm.CdsMetasPPA;
    reinicia(cds);
    const FuncoesInicial::Periodo per = FuncoesInicial::PERIODO(q, ano);
    // Every sum is COALESCEd, so the base row always carries numbers and asMoney below never sees
    // NULL from it.
    const std::string somas = "COALESCE(SUM(A.INDICER),0) AS INDICER, COALESCE(SUM(A.INDICEF),0) AS INDICEF, "
                              "COALESCE(SUM(A.ANO1),0) AS ANO1, COALESCE(SUM(A.ANO2),0) AS ANO2, COALESCE(SUM(A.ANO3),0) "
                              "AS ANO3, COALESCE(SUM(A.ANO4),0) AS ANO4 ";
    std::string sql, alt;
    plat::Params pm, pa;
    if (modo == "I") {
        const std::string cut = "'01.01.'||(SELECT (CAST(CADCLI.MEXER AS INTEGER)) FROM CADCLI)";
        sql = "SELECT A.CODMETA, A.DESCRICAO, A.UNIDADE, " + somas +
              "FROM PPA_METAS A INNER JOIN PPA_PROGRAMA B ON B.CODPROG = A.CODPROG WHERE A.CODPROG = ? AND "
              "(A.TIPO_LANC = 'NV' OR (A.TIPO_LANC = 'IN' AND A.CODLEI IN (SELECT PPA_CADASTRO.CODLEI FROM "
              "PPA_CADASTRO  WHERE PPA_CADASTRO.DTINIALT <= " + cut +
              "))) AND A.CODMETA NOT IN (SELECT Z.CODMETA FROM PPA_METAALT Z  WHERE Z.CODLEI IN (SELECT "
              "PPA_CADASTRO.CODLEI FROM PPA_CADASTRO  WHERE PPA_CADASTRO.DTINIALT <= " + cut +
              "  )  AND Z.SITUACAO = 'EX') GROUP BY A.CODMETA, A.DESCRICAO, A.UNIDADE ";
        // Adds the PPA_METAALT rows of the same CODMETA whose CODLEI is within the cut, unless
        // that CODMETA has an EX row under the cut.
        alt = "SELECT " + somas +
              "FROM PPA_METAALT A WHERE A.CODMETA = ? AND A.CODLEI IN (SELECT PPA_CADASTRO.CODLEI FROM PPA_CADASTRO  "
              "WHERE PPA_CADASTRO.DTINIALT <= " + cut +
              ") AND A.CODMETA NOT IN (SELECT Z.CODMETA FROM PPA_METAALT Z  WHERE Z.SITUACAO = 'EX'  AND Z.CODLEI IN "
              "(SELECT PPA_CADASTRO.CODLEI FROM PPA_CADASTRO  WHERE PPA_CADASTRO.DTINIALT <= " + cut + "))";
        pm = {std::stoi(codprog)};
    } else {
        // Other modes use the period end as the bound value in place of the SQL cut, written as
        // correlated EXISTS tests.
        const Value fim = Value(data(per.fim));
        sql = "SELECT A.CODMETA, A.DESCRICAO, A.UNIDADE, " + somas +
              "FROM PPA_METAS A INNER JOIN PPA_PROGRAMA B ON B.CODPROG = A.CODPROG WHERE A.CODPROG = ? AND "
              "(A.TIPO_LANC = 'NV' OR (A.TIPO_LANC = 'IN' AND A.CODLEI IN (SELECT PPA_CADASTRO.CODLEI FROM "
              "PPA_CADASTRO  WHERE PPA_CADASTRO.DTINIALT <= ?))) AND NOT EXISTS (SELECT Z.CODMETA FROM PPA_METAALT Z  "
              "WHERE EXISTS (SELECT PPA_CADASTRO.CODLEI FROM PPA_CADASTRO  WHERE PPA_CADASTRO.DTINIALT <=  ? AND "
              "Z.CODLEI = PPA_CADASTRO.CODLEI  )  AND Z.SITUACAO = 'EX' AND Z.CODMETA = A.CODMETA) GROUP BY "
              "A.CODMETA, A.DESCRICAO, A.UNIDADE ";
        alt = "SELECT " + somas +
              "FROM PPA_METAALT A WHERE A.CODMETA = ? AND EXISTS (SELECT PPA_CADASTRO.CODLEI FROM PPA_CADASTRO  WHERE "
              "PPA_CADASTRO.DTINIALT <=  ? AND PPA_CADASTRO.CODLEI = A.CODLEI) AND NOT EXISTS (SELECT Z.CODMETA FROM "
              "PPA_METAALT Z  WHERE Z.SITUACAO = 'EX' AND Z.CODMETA = A.CODMETA  AND EXISTS (SELECT "
              "PPA_CADASTRO.CODLEI FROM PPA_CADASTRO  WHERE PPA_CADASTRO.DTINIALT <=  ? AND PPA_CADASTRO.CODLEI = "
              "Z.CODLEI))";
        // pm holds codprog and then fim for the IN test and for the EX test. pa holds fim twice,
        // for the alteration's own CODLEI and for its EX test.
        pm = {std::stoi(codprog), fim, fim};
        pa = {fim, fim};
    }
    const char* cols[] = {"INDICER", "INDICEF", "ANO1", "ANO2", "ANO3", "ANO4"};
    const plat::ResultSet rs = db.select(sql, pm);
    for (size_t k = 0; k < rs.rows.size(); ++k) {
        plat::Params p = {rs.at(k, "CODMETA")};
        p.insert(p.end(), pa.begin(), pa.end());
        const plat::ResultSet a = db.select(alt, p);
        cds.append();
        cds.fieldByName("CODPROG") = std::stoi(codprog);
        cds.fieldByName("INDICADOR") = rs.at(k, "DESCRICAO");
        cds.fieldByName("UNIDADEMEDIDA") = rs.at(k, "UNIDADE");
        // Each column is the base value plus the alteration sum. For example, INDICER 2 in
        // PPA_METAS plus 3 in PPA_METAALT stores 5. A missing or NULL alteration adds zero through
        // soma.
        for (const char* c : cols) cds.fieldByName(c) = rs.at(k, c).asMoney() + soma(a, c);
        cds.post();
    }
    // Records whose six columns are all zero are removed. next is called only for kept records, so
    // after a delete the loop tests whatever record the cursor now sits on.
    for (cds.first(); !cds.eof();) {
        bool zero = true;
        for (const char* c : cols) zero = zero && cds.fieldByName(c).asMoney().isZero();
        if (zero) cds.deleteRecord();
        else cds.next();
    }
    cds.first();
}

// Fills CdsCadIndicadorPai with one record per program number and CdsCadIndicador with one per
// indicator row. Programs already present in CdsPrograma are skipped unless modo is R. inicio and
// fim, as day.month.year text, are used only in modo A.
inline void CARREGA_CADASTRO_INDICADORES(TDM& dm, const std::string& modo, const std::string& inicio,
                                         const std::string& fim) {
    plat::Database& db = dm.Conexao.database();
    reinicia(dm.CdsCadIndicadorPai);
    reinicia(dm.CdsCadIndicador);
    const std::string base = "select distinct b.programa as numeroprograma, a.descricao as NOMEINDICADOR, a.unidade "
                             "as unidademedida from ppa_metas a inner join ppa_programa b on b.codprog = a.codprog "
                             "inner join ppa_cadastro c on c.codlei = a.codlei where ";
    std::string sql;
    plat::Params p;
    if (modo == "I") {
        // MEXER is read as text and turned into a date by data, so "01.01." plus MEXER must follow
        // the day.month.year layout.
        const std::string mexer = db.scalar("SELECT MEXER FROM CADCLI").asString();
        sql = base + "( (a.tipo_lanc = 'NV') or (a.tipo_lanc = 'IN' and c.dtinialt <= ?)) order by 1 ";
        p = {Value(data("01.01." + mexer))};
    } else if (modo == "A") {
        // In modo A only IN indicators whose CODLEI is dated between inicio and fim, both
        // inclusive, are listed.
        sql = base + "( (a.tipo_lanc = 'IN' and c.dtinialt >= ? and c.dtinialt <= ?)) order by 1 ";
        p = {Value(data(inicio)), Value(data(fim))};
    } else {
        // modo R binds nothing and selects on the indicator's own REENVIO flag.
        sql = base + "a.reenvio = 'S' order by 1 ";
    }
    const plat::ResultSet rs = db.select(sql, p);
    for (size_t k = 0; k < rs.rows.size(); ++k) {
        const Value prog = rs.at(k, "NUMEROPROGRAMA");
        // A program found in CdsPrograma is skipped entirely, so neither a parent nor an indicator
        // record is created for it.
        if (modo != "R" && dm.CdsPrograma.locate("PROGRAMA", {prog}, {true, false})) continue;
        // The parent record is added only when the detail set has no row for the program yet. This
        // check must stay before the detail append, so each program gets exactly one parent,
        // created with its first indicator.
        if (!dm.CdsCadIndicador.locate("NumeroPrograma", {prog}, {true, false})) {
            dm.CdsCadIndicadorPai.append();
            dm.CdsCadIndicadorPai.fieldByName("NumeroPrograma") = prog;
            dm.CdsCadIndicadorPai.post();
        }
        dm.CdsCadIndicador.append();
        dm.CdsCadIndicador.fieldByName("NumeroPrograma") = prog;
        dm.CdsCadIndicador.fieldByName("NomeIndicador") = rs.at(k, "NOMEINDICADOR");
        dm.CdsCadIndicador.fieldByName("UnidadeMedida") = rs.at(k, "UNIDADEMEDIDA");
        dm.CdsCadIndicador.post();
    }
    // The locate calls moved the cursors, so all three sets, including CdsPrograma, are returned
    // to their first record.
    dm.CdsCadIndicador.first();
    dm.CdsCadIndicadorPai.first();
    dm.CdsPrograma.first();
}

// Fills CdsPrograma with the programs flagged LDO. The NV programs and the IN programs in force
// under the cut are ordered by TIPO descending and PROGRAMA ascending, and each is totalled on the
// single year column that CAMPO_ANO_LDO names.
inline void CARREGA_TOTAIS_PROGRAMAS(TDM& dm) {
    plat::Database& db = dm.Conexao.database();
    const std::string col = CAMPO_ANO_LDO(db, "CAMPO");
    plat::ClientDataSet& cds = dm.CdsPrograma;
    reinicia(cds);
    // Columns by position: 0 CODPROG, 1 TIPO, 2 PROGRAMA, 3 NOME, 4 OBJETIVO, 5 JUSTIF, 6 EMPRESA,
    // 7 LOCAL. The cut here concatenates CADCLI.MEXER without casting it to integer.
    const std::string sql =
        "SELECT A.CODPROG,B.TIPO,A.PROGRAMA,B.NOME,       CAST(SUBSTRING(B.OBJETIVO FROM 1 FOR 256) AS VARCHAR(256)) AS "
        "OBJETIVO,       CAST(SUBSTRING(A.JUSTIF FROM 1 FOR 256) AS VARCHAR(256)) AS JUSTIF,       (SELECT FIRST 1 "
        "Z.EMPRESA FROM PPA_ACOES Z WHERE Z.CODPROG = A.CODPROG) AS EMPRESA,       (SELECT FIRST 1 "
        "Z.PODER||Z.ORGAO||Z.UNIDADE FROM PPA_ACOES Z WHERE Z.CODPROG = A.CODPROG) AS LOCAL FROM PPA_PROGRAMA A INNER "
        "JOIN TABPROGRAMA B ON B.PROGRAMA = A.PROGRAMA WHERE A.TIPO_LANC = 'NV' AND A.LDO = 'S' AND A.CODPROG NOT IN "
        "(SELECT Y.CODPROG FROM PPA_PROGALT Y                       WHERE Y.codlei IN (SELECT PPA_CADASTRO.CODLEI FROM "
        "PPA_CADASTRO                                          WHERE DTINIALT <='01.01.'||(SELECT CADCLI.MEXER FROM "
        "CADCLI))                       AND Y.SITUACAO = 'EX') UNION ALL SELECT  A.CODPROG,B.TIPO,A.PROGRAMA,B.NOME,   "
        "    CAST(SUBSTRING(B.OBJETIVO FROM 1 FOR 256) AS VARCHAR(256)) AS OBJETIVO,       CAST(SUBSTRING(A.JUSTIF FROM "
        "1 FOR 256) AS VARCHAR(256)) AS JUSTIF,       (SELECT FIRST 1 Z.EMPRESA FROM PPA_ACOES Z WHERE Z.CODPROG = "
        "A.CODPROG) AS EMPRESA,       (SELECT FIRST 1 Z.PODER||Z.ORGAO||Z.UNIDADE FROM PPA_ACOES Z WHERE Z.CODPROG = "
        "A.CODPROG) AS LOCAL FROM PPA_PROGRAMA A INNER JOIN TABPROGRAMA B ON B.PROGRAMA = A.PROGRAMA WHERE A.TIPO_LANC "
        "= 'IN' AND A.LDO = 'S' AND A.CODLEI IN (SELECT PPA_CADASTRO.CODLEI FROM PPA_CADASTRO                  WHERE "
        "PPA_CADASTRO.DTINIALT <= '01.01.'||(SELECT CADCLI.MEXER FROM CADCLI)) AND A.CODPROG NOT IN (SELECT Y.CODPROG "
        "FROM PPA_PROGALT Y                       WHERE Y.codlei IN (SELECT PPA_CADASTRO.CODLEI FROM PPA_CADASTRO      "
        "                                    WHERE DTINIALT <='01.01.'||(SELECT CADCLI.MEXER FROM CADCLI))             "
        "          AND Y.SITUACAO = 'EX') ORDER BY 2 DESC, 3 ASC ";
    const std::string sel = "select sum(a.ano1) as ano1, sum(a.ano2) as ano2, sum(a.ano3) as ano3, sum(a.ano4) as ano4 ";
    const std::string corte = " where ppa_cadastro.dtinialt <= '01.01.'||(select cadcli.mexer from cadcli)";
    const std::string ex = "and a.codacao not in (select ppa_acaoalt.codacao from ppa_acaoalt  where "
                           "ppa_acaoalt.situacao = 'EX'  and ppa_acaoalt.codlei in (select ppa_cadastro.codlei from "
                           "ppa_cadastro " + corte + ")) ";
    const std::string vigor = "and a.codlei in (select ppa_cadastro.codlei from ppa_cadastro " + corte + ") ";
    // These are the same three action sums as in CARREGA_PROGRAMAS, except that s1 is the NV sum
    // and s2 the IN sum.
    const std::string s1 = sel + "from ppa_acoes a where a.codprog = ? and a.tipo_lanc = 'NV' " + ex;
    const std::string s2 = sel + "from ppa_acoes a where a.codprog = ? and a.tipo_lanc = 'IN' " + ex + vigor;
    const std::string s3 = sel + "from ppa_acaoalt a inner join ppa_acoes b on b.codacao = a.codacao where B.codprog = ? " +
                           ex + vigor;
    plat::Money total;
    for (const auto& r : db.select(sql).rows) {
        cds.append();
        cds.fieldByName("CODPROG") = r[0];
        cds.fieldByName("PROGRAMA") = r[2];
        cds.fieldByName("NOMEPROGRAMA") = r[3];
        cds.fieldByName("LOCAL") = r[7];
        cds.fieldByName("EMPRESA") = r[6];
        cds.fieldByName("OBJETIVO") = r[4];
        cds.fieldByName("JUSTIFICATIVA") = r[5];
        // TOTALPROG is written and added to the total only when the column is one of the four year
        // names. For example, ANO2 sums ANO2 of s1, s2 and s3. Any other name leaves TOTALPROG
        // unset and the total at zero.
        if (col == "ANO1" || col == "ANO2" || col == "ANO3" || col == "ANO4") {
            plat::Money t;
            for (const std::string& q : {s1, s2, s3}) t += soma(db.select(q, {r[0]}), col.c_str());
            cds.fieldByName("TOTALPROG") = t;
            total += t;
        }
        cds.post();
    }
    if (dm.Sumario.active()) {
        dm.Sumario.fieldByName("TOTALPROGRAMA") = total;
        dm.Sumario.fieldByName("QTDPROGRAMAS") = cds.recordCount();
    }
    cds.first();
}

// Fills CdsPrograma from the budget table DESORC, one record per distinct row of the select.
// ORGAO, UO and UE each come from the first matching CODREZERE. TOTALPROG is the program's summed
// DOTAC, and the grand total goes to Sumario.
inline void CARREGA_PROGRAMAS_ORCAMENTO(TDM& dm) {
    plat::Database& db = dm.Conexao.database();
    plat::ClientDataSet& cds = dm.CdsPrograma;
    reinicia(cds);
    // DISTINCT compares all nine computed columns, so a program appears once only as long as its
    // FIRST 1 subqueries return the same values for every DESORC row. Rows are ordered by TIPO
    // descending, then PROGRAMA.
    const plat::ResultSet rs = db.select(
        "SELECT DISTINCT (SELECT FIRST 1 W.CODREZERE FROM DESORC K  INNER JOIN TABEMPRESA W ON W.EMPRESA = K.EMPRESA  "
        "WHERE A.PROGRAMA=K.PROGRAMA) ORGAO, (SELECT FIRST 1 W.CODREZERE FROM DESORC J  INNER JOIN TABORGAO W ON "
        "W.PODER = J.PODER AND W.ORGAO = J.ORGAO  WHERE J.PROGRAMA=A.PROGRAMA) UO,  (SELECT FIRST 1 W.CODREZERE FROM "
        "DESORC J  INNER JOIN TABUNIDADE W ON W.PODER = J.PODER AND W.ORGAO = J.ORGAO AND W.UNIDADE = J.UNIDADE  WHERE "
        "J.PROGRAMA=A.PROGRAMA) UE, A.PROGRAMA, P.NOME, P.TIPO,  (SELECT FIRST 1 Y.JUSTIF FROM PPA_PROGRAMA Y WHERE "
        "Y.PROGRAMA=A.PROGRAMA) JUSTI,  CAST(SUBSTRING(P.OBJETIVO FROM 1 FOR 255) AS VARCHAR(255)) OBJET, (SELECT "
        "sum(j.dotac) FROM DESORC J WHERE J.PROGRAMA=A.PROGRAMA) as totalprog  FROM DESORC A  INNER JOIN TABPROGRAMA P "
        "ON P.PROGRAMA=A.PROGRAMA  ORDER BY P.TIPO DESC, A.PROGRAMA ASC ");
    plat::Money total;
    for (size_t k = 0; k < rs.rows.size(); ++k) {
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
        // soma over a one-row ResultSet built from the current row reuses its NULL check, so a
        // program whose TOTALPROG is NULL adds zero to the grand total.
        total += soma(plat::ResultSet{rs.columns, {rs.rows[k]}}, "TOTALPROG");
    }
    if (dm.Sumario.active()) {
        dm.Sumario.fieldByName("QTDPROGRAMAS") = cds.recordCount();
        dm.Sumario.fieldByName("TOTALPROGRAMA") = total;
    }
    cds.first();
}

// Same calculation as CARREGA_INDICADORES outside modo I, but selects by B.PROGRAMA instead of
// CODPROG and takes the cut from corte, as day.month.year text. programa is bound as text and
// stored through stoi, so it must be numeric.
inline void CARREGA_METAS_PROGRAMA(TDM& dm, const std::string& programa, const std::string& corte) {
    plat::Database& db = dm.Conexao.database();
    plat::ClientDataSet& cds = dm.CdsMetasPPA;
    reinicia(cds);
    const Value c = Value(data(corte));
    const std::string somas = "COALESCE(SUM(A.INDICER),0) AS INDICER, COALESCE(SUM(A.INDICEF),0) AS INDICEF, "
                              "COALESCE(SUM(A.ANO1),0) AS ANO1, COALESCE(SUM(A.ANO2),0) AS ANO2, COALESCE(SUM(A.ANO3),0) "
                              "AS ANO3, COALESCE(SUM(A.ANO4),0) AS ANO4 ";
    const plat::ResultSet rs = db.select(
        "SELECT A.CODMETA, A.DESCRICAO, A.UNIDADE, " + somas +
            "FROM PPA_METAS A INNER JOIN PPA_PROGRAMA B ON B.CODPROG = A.CODPROG WHERE B.PROGRAMA = ? AND (A.TIPO_LANC "
            "= 'NV' OR (A.TIPO_LANC = 'IN' AND A.CODLEI IN (SELECT PPA_CADASTRO.CODLEI FROM PPA_CADASTRO  WHERE "
            "PPA_CADASTRO.DTINIALT <= ?))) AND A.CODMETA NOT IN (SELECT Z.CODMETA FROM PPA_METAALT Z  WHERE Z.CODLEI IN "
            "(SELECT PPA_CADASTRO.CODLEI FROM PPA_CADASTRO  WHERE PPA_CADASTRO.DTINIALT <= ?  )  AND Z.SITUACAO = 'EX') "
            "GROUP BY A.CODMETA, A.DESCRICAO, A.UNIDADE ",
        {programa, c, c});
    const std::string alt = "SELECT " + somas +
                            "FROM PPA_METAALT A WHERE A.CODMETA = ? AND A.CODLEI IN (SELECT PPA_CADASTRO.CODLEI FROM "
                            "PPA_CADASTRO  WHERE PPA_CADASTRO.DTINIALT <= ?) AND A.CODMETA NOT IN (SELECT Z.CODMETA FROM "
                            "PPA_METAALT Z  WHERE Z.SITUACAO = 'EX'  AND Z.CODLEI IN (SELECT PPA_CADASTRO.CODLEI FROM "
                            "PPA_CADASTRO  WHERE PPA_CADASTRO.DTINIALT <= ?))";
    const char* cols[] = {"INDICER", "INDICEF", "ANO1", "ANO2", "ANO3", "ANO4"};
    for (size_t k = 0; k < rs.rows.size(); ++k) {
        // Binds CODMETA, then the cut for the alteration's CODLEI and the cut for its EX test.
        const plat::ResultSet a = db.select(alt, {rs.at(k, "CODMETA"), c, c});
        cds.append();
        cds.fieldByName("CODPROG") = std::stoi(programa);
        cds.fieldByName("INDICADOR") = rs.at(k, "DESCRICAO");
        cds.fieldByName("UNIDADEMEDIDA") = rs.at(k, "UNIDADE");
        // Each column is the base sum plus the alteration sum, with NULL alteration values
        // counting as zero.
        for (const char* col : cols) cds.fieldByName(col) = rs.at(k, col).asMoney() + soma(a, col);
        cds.post();
    }
    // Records with all six columns zero are removed, and the cursor advances only past kept
    // records.
    for (cds.first(); !cds.eof();) {
        bool zero = true;
        for (const char* col : cols) zero = zero && cds.fieldByName(col).asMoney().isZero();
        if (zero) cds.deleteRecord();
        else cds.next();
    }
    cds.first();
}

// Fills CdsDadosAcao with one record per FUNCIONAL key built from PPA_ACOES. Rows sharing a key
// are merged, then the AL alterations of each key are added and the VALOR columns are summed into
// TOTALACAO. tipo is pasted in as a PPA_PROGRAMA column name and tested for 'S'.
inline void CARREGA_DADOS_ACOES(TDM& dm, const std::string& tipo, const std::string& q, const std::string& ano) {
    plat::Database& db = dm.Conexao.database();
    plat::ClientDataSet& cds = dm.CdsDadosAcao;
    reinicia(cds);
    const Value fim = Value(data(FuncoesInicial::PERIODO(q, ano).fim));
    // FUNCIONAL is EMPRESA, the first six characters of PODER||ORGAO||UNIDADE, PROGRAMA and
    // PROJATIV, joined by dots. For example, 1, 0102030, 5 and 7 give 1.010203.5.7.
    const std::string parte =
        "SELECT A.EMPRESA||'.'||SUBSTRING(A.PODER||A.ORGAO||A.UNIDADE FROM 1 FOR 6)||'.'|| C.PROGRAMA||'.'||A.PROJATIV "
        "AS FUNCIONAL,  C.PROGRAMA, A.EMPRESA,  A.CODACAO, A.PODER||A.ORGAO||A.UNIDADE AS UNIDORC,  "
        "A.PROJATIV,SUM(A.META1) AS META1, SUM(A.META2) AS META2, SUM(A.META3) AS META3, SUM(A.META4) AS META4, "
        "cast(SUM(A.ANO1) as numeric(14,2)) AS ANO1, cast(SUM(A.ANO2) as numeric(14,2)) AS ANO2, cast(SUM(A.ANO3) as "
        "numeric(14,2)) AS ANO3,  cast(SUM(A.ANO4) as numeric(14,2)) AS ANO4 FROM PPA_ACOES A INNER JOIN TABPROJATIV B "
        "ON B.PROJATIV = A.PROJATIV  INNER JOIN PPA_PROGRAMA C ON C.CODPROG = A.CODPROG  INNER JOIN PPA_CADASTRO D ON "
        "D.CODLEI = A.CODLEI  ";
    // The GROUP BY includes CODACAO, so the statement returns one row per action, and several rows
    // can share a FUNCIONAL.
    const std::string ex = "AND NOT EXISTS (SELECT Z.CODACAO FROM PPA_ACAOALT Z  INNER JOIN PPA_CADASTRO Y ON Y.CODLEI "
                           "= Z.CODLEI  WHERE Z.CODACAO = A.CODACAO  AND Z.SITUACAO = 'EX'  AND Y.DTINIALT <= ?) GROUP BY "
                           "A.EMPRESA,A.PODER, A.ORGAO, A.UNIDADE, C.PROGRAMA, A.PROJATIV, A.CODACAO ";
    // UNION of NV actions and IN actions dated on or before the period end, both without excluded
    // actions. The three values are the first EX test, the IN date test and the second EX test.
    const std::string sql = parte + "WHERE A.TIPO_LANC = 'NV' AND C." + tipo + " = 'S' " + ex + "UNION " + parte +
                            "WHERE A.TIPO_LANC = 'IN'  AND C." + tipo + " = 'S' AND D.DTINIALT <= ? " + ex + "ORDER BY 1";
    const plat::ResultSet rs = db.select(sql, {fim, fim, fim});
    const char* m[] = {"META1", "META2", "META3", "META4"};
    const char* a[] = {"ANO1", "ANO2", "ANO3", "ANO4"};
    const char* v[] = {"VALOR1", "VALOR2", "VALOR3", "VALOR4"};
    for (size_t k = 0; k < rs.rows.size(); ++k) {
        const Value f = rs.at(k, "FUNCIONAL");
        // A repeated key adds META1..4 into META1..4 and ANO1..4 into VALOR1..4. The text columns
        // keep the first row's values, for example its CODACAO.
        if (cds.locate("FUNCIONAL", {f})) {
            cds.edit();
            for (int j = 0; j < 4; ++j) {
                cds.fieldByName(m[j]) = cds.fieldByName(m[j]).asMoney() + soma(plat::ResultSet{rs.columns, {rs.rows[k]}}, m[j]);
                cds.fieldByName(v[j]) = cds.fieldByName(v[j]).asMoney() + soma(plat::ResultSet{rs.columns, {rs.rows[k]}}, a[j]);
            }
        } else {
            // A new key copies the row as it is, so its metas and values can still be NULL until
            // the second pass adds the alterations.
            cds.append();
            for (const char* c : {"EMPRESA", "UNIDORC", "PROGRAMA", "PROJATIV", "FUNCIONAL", "CODACAO"})
                cds.fieldByName(c) = rs.at(k, c);
            for (int j = 0; j < 4; ++j) {
                cds.fieldByName(m[j]) = rs.at(k, m[j]);
                cds.fieldByName(v[j]) = rs.at(k, a[j]);
            }
        }
        cds.post();
    }
    // Sums the AL rows in PPA_ACAOALT whose action builds the same FUNCIONAL key and whose CODLEI
    // is dated on or before the period end, skipping actions excluded by that date. It binds fim,
    // fim and the key.
    const std::string alt =
        "SELECT SUM(A.META1) AS META1,SUM(A.META2) AS META2, SUM(A.META3) AS META3, SUM(A.META4) AS META4, "
        "cast(SUM(A.ANO1) as numeric(14,2)) AS ANO1, cast(SUM(A.ANO2) as numeric(14,2)) AS ANO2, cast(SUM(A.ANO3) as "
        "numeric(14,2)) AS ANO3, cast(SUM(A.ANO4) as numeric(14,2)) AS ANO4 FROM PPA_ACAOALT A INNER JOIN PPA_CADASTRO B "
        "ON B.CODLEI = A.codlei INNER JOIN PPA_ACOES C ON C.CODACAO = A.CODACAO INNER JOIN PPA_PROGRAMA D ON D.CODPROG = "
        "C.CODPROG WHERE A.SITUACAO = 'AL'  AND NOT EXISTS (SELECT Z.CODACAO FROM PPA_ACAOALT Z                  INNER "
        "JOIN PPA_CADASTRO Y ON Y.CODLEI = Z.CODLEI                 WHERE Z.CODACAO = A.CODACAO                 AND "
        "Z.SITUACAO = 'EX'                 AND Y.DTINIALT <= ?) AND B.dtinialt <= ? AND "
        "C.EMPRESA||'.'||SUBSTRING(C.PODER||C.ORGAO||C.UNIDADE FROM 1 FOR 6)||'.'|| D.PROGRAMA||'.'||C.PROJATIV = ? ";
    plat::Money total;
    for (cds.first(); !cds.eof(); cds.next()) {
        const plat::ResultSet r = db.select(alt, {fim, fim, cds.fieldByName("FUNCIONAL").value()});
        cds.edit();
        for (int j = 0; j < 4; ++j) {
            cds.fieldByName(m[j]) = cds.fieldByName(m[j]).asMoney() + soma(r, m[j]);
            cds.fieldByName(v[j]) = cds.fieldByName(v[j]).asMoney() + soma(r, a[j]);
            // TOTALACAO adds the four VALOR columns of every record after the alterations. For
            // example, VALOR 100, 200, 0 and 0 add 300.
            total += cds.fieldByName(v[j]).asMoney();
        }
        cds.post();
    }
    if (dm.Sumario.active()) {
        dm.Sumario.fieldByName("QTDDADOSACAO") = cds.recordCount();
        dm.Sumario.fieldByName("TOTALACAO") = total;
    }
    cds.first();
}

// Replaces CdsDadosAcao with one record per DESORC group keyed by the CODREZERE codes, FUNCAO,
// SUBFUNCAO, PROGRAMA and PROJATIV. VALOR1 holds DOTAC, and META1 holds the metas of the year
// named by CAMPO_ANO_LDO. Sumario is read and written without checking whether it is active.
inline void CARREGA_METAS_ACAO(TDM& dm) {
    plat::Database& db = dm.Conexao.database();
    const std::string col = CAMPO_ANO_LDO(db, "CAMPO");
    plat::ClientDataSet& cds = dm.CdsDadosAcao;
    reinicia(cds);
    // GROUP BY 1 to 7 leaves FUNCIONAL out, but FUNCIONAL is built only from those seven columns,
    // so each group has one key.
    const plat::ResultSet rs = db.select(
        "SELECT A.CODREZERE AS ORGAO, B.CODREZERE AS UO, C.CODREZERE AS UE,  "
        "D.FUNCAO,D.SUBFUNCAO,D.PROGRAMA,D.PROJATIV, "
        "A.CODREZERE||'.'||B.CODREZERE||'.'||C.CODREZERE||'.'||D.FUNCAO||'.'||D.SUBFUNCAO||'.'||D.PROGRAMA||'.'||D.PROJATIV "
        "AS FUNCIONAL, SUM(D.DOTAC) AS DOTAC FROM DESORC D  INNER JOIN TABEMPRESA A ON A.EMPRESA = D.EMPRESA INNER JOIN "
        "TABORGAO B ON B.PODER = D.PODER AND B.ORGAO = D.ORGAO INNER JOIN TABUNIDADE C ON C.PODER = D.PODER AND "
        "C.ORGAO = D.ORGAO AND C.UNIDADE = D.UNIDADE GROUP BY 1,2,3,4,5,6,7");
    // This cut uses MEXER minus one, so the laws counted are those dated up to 01.01 of the year
    // before MEXER.
    const std::string cut = "'01.01.'||(SELECT (CAST(CADCLI.MEXER AS INTEGER) - 1) FROM CADCLI)";
    const std::string joins = "INNER JOIN PPA_PROGRAMA B ON B.CODPROG = A.CODPROG INNER JOIN TABEMPRESA C ON C.EMPRESA = "
                              "A.EMPRESA INNER JOIN TABORGAO D ON D.PODER = A.PODER AND D.ORGAO = A.ORGAO INNER JOIN "
                              "TABUNIDADE E ON E.PODER = A.PODER AND E.ORGAO = A.ORGAO AND E.UNIDADE = A.UNIDADE ";
    // The key is rebuilt from the action's joins in the same order as FUNCIONAL above and bound
    // with that FUNCIONAL.
    const std::string chave = "C.CODREZERE||'.'||D.CODREZERE||'.'||E.CODREZERE||'.'||A.FUNCAO||'.'||A.SUBFUNCAO||'.'||"
                              "B.PROGRAMA||'.'||A.PROJATIV = ? ";
    const std::string ex = " WHERE Z.SITUACAO = 'EX' AND Z.CODLEI IN (SELECT PPA_CADASTRO.CODLEI FROM PPA_CADASTRO  "
                           "WHERE PPA_CADASTRO.DTINIALT <= " + cut + ")) ";
    const std::string vig = "CODLEI IN (SELECT PPA_CADASTRO.CODLEI FROM PPA_CADASTRO  WHERE PPA_CADASTRO.DTINIALT <= " +
                            cut + ") ";
    const std::string s4 = "SELECT COALESCE(SUM(A.META1),0) AS META1, COALESCE(SUM(A.META2),0) AS META2, "
                           "COALESCE(SUM(A.META3),0) AS META3, COALESCE(SUM(A.META4),0) AS META4 FROM PPA_ACOES A ";
    // q1 sums NV actions, q2 sums IN actions in force, and q3 sums AL alteration rows. Each
    // matches the key, leaves out excluded actions, and binds only the key.
    const std::string q1 = s4 + joins + "WHERE A.TIPO_LANC = 'NV' AND " + chave +
                           "AND A.CODACAO NOT IN (SELECT Z.CODACAO FROM PPA_ACAOALT Z " + ex;
    const std::string q2 = s4 + joins + "WHERE A.TIPO_LANC = 'IN' AND " + chave +
                           "AND A.CODACAO NOT IN (SELECT Z.CODACAO FROM PPA_ACAOALT Z " + ex + "AND A." + vig;
    const std::string q3 = "SELECT COALESCE(SUM(Y.META1),0) AS META1, COALESCE(SUM(Y.META2),0) AS META2, "
                           "COALESCE(SUM(Y.META3),0) AS META3, COALESCE(SUM(Y.META4),0) AS META4 FROM PPA_ACAOALT Y "
                           "INNER JOIN PPA_ACOES A ON A.CODACAO = Y.CODACAO " + joins + "WHERE " + chave +
                           "AND Y.SITUACAO = 'AL' AND Y.CODACAO NOT IN (SELECT Z.CODACAO FROM PPA_ACAOALT Z " + ex +
                           "AND Y." + vig;
    // The total starts from the TOTALACAO already in Sumario, so the DOTAC added here accumulates
    // on top of any earlier CARREGA_DADOS_ACOES total, while its records are discarded by
    // reinicia.
    plat::Money acumulado = dm.Sumario.fieldByName("TOTALACAO").asMoney();
    for (size_t k = 0; k < rs.rows.size(); ++k) {
        cds.append();
        for (const char* c : {"ORGAO", "UO", "UE", "FUNCAO", "SUBFUNCAO", "PROGRAMA", "PROJATIV"})
            cds.fieldByName(c) = rs.at(k, c);
        plat::Money alvo[4];
        for (const std::string& q : {q1, q2, q3}) {
            const plat::ResultSet r = db.select(q, {rs.at(k, "FUNCIONAL")});
            // alvo[j] accumulates META(j+1) over the three statements. COALESCE makes each sum 0
            // when nothing matches.
            for (int j = 0; j < 4; ++j) alvo[j] += soma(r, ("META" + std::to_string(j + 1)).c_str());
        }
        // The fourth character picks the year. For example, ANO3 gives '3' - '1' = 2, so alvo[2],
        // the META3 total, goes into META1. Any other column name leaves META1 unset.
        if (col == "ANO1" || col == "ANO2" || col == "ANO3" || col == "ANO4") cds.fieldByName("META1") = alvo[col[3] - '1'];
        cds.fieldByName("VALOR1") = rs.at(k, "DOTAC");
        acumulado += soma(plat::ResultSet{rs.columns, {rs.rows[k]}}, "DOTAC");
        // TOTALACAO is rewritten after every row, so it always holds the running total, including
        // all DOTAC added so far.
        dm.Sumario.fieldByName("TOTALACAO") = acumulado;
        cds.post();
    }
    // The count is written unconditionally, like TOTALACAO, and replaces any count from an earlier
    // load.
    dm.Sumario.fieldByName("QTDDADOSACAO") = cds.recordCount();
    cds.first();
}

}  // namespace referencia_planejamento
