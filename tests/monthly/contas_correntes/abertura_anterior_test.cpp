// A commitment of kind (10) whose number the journal or the stored month
// before write apart from the month's: with a trailing blank, in another case
// under a case- and accent-insensitive collation, with a leading blank, or
// none. The rows written and the comparison with the month before are what
// the kind's own statements give, each run here as written on the same
// journal and table, and every pair of values matched by the database.

#include <algorithm>
#include <cctype>
#include <ostream>

#include "tests/monthly/contas_correntes/fixture.h"

namespace cc_teste {
namespace {

using namespace contas_correntes;

const plat::Value N{};
const char* const kReforco = "ADP_CCR_REFORCOEMPENHO";
const char* const kCaseInsensitivo = "CREATE DOMAIN D_TESTE_CI AS VARCHAR(20) CHARACTER SET WIN1252 COLLATE WIN_PTBR";

// A journal entry of the commitment: month, number, debit.
struct Lancamento {
    int mes;
    plat::Value ndoc;
    const char* debito;
};

// A row of the month before as stored: number and closing balance.
struct Guardado {
    plat::Value numero;
    const char* saldoFinal;
};

struct Caso {
    const char* nome;
    bool diarioSemMaiusculas;   // NDOC of the journal compared without case
    bool tabelaSemMaiusculas;   // NUMEROEMPENHO of the table too
    std::vector<Lancamento> diario;
    std::vector<Guardado> fevereiro;
    // What the run gives, by hand: "NUMBER|opening|credit|debit|closing" (the
    // number as the database compares it), and the comparison's lines.
    std::vector<std::string> linhas;
    int diferencas;
    int ausentes;
};
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

// A text as the column compares it in these cases: blanks at the end do not
// count, and under the collation neither does case.
std::string comparavel(const plat::Value& v, bool semMaiusculas) {
    if (v.isNull()) return "<null>";
    std::string t = v.asString();
    t.erase(t.find_last_not_of(' ') + 1);
    if (semMaiusculas)
        for (char& c : t) c = char(std::toupper(static_cast<unsigned char>(c)));
    return t;
}

std::string saldo(Money s) { return s.abs().toString(2) + (s.isNegative() ? " C" : " D"); }

struct CcAberturaAnterior : Base, ::testing::WithParamInterface<Caso> {
    void SetUp() override {
        Base::SetUp();
        const Caso& c = GetParam();
        if (c.diarioSemMaiusculas || c.tabelaSemMaiusculas) db().execute(kCaseInsensitivo);
        if (c.diarioSemMaiusculas) db().execute("ALTER TABLE CONDIA_TCE ALTER NDOC TYPE D_TESTE_CI");
        if (c.tabelaSemMaiusculas) db().execute("ALTER TABLE ADP_CCR_REFORCOEMPENHO ALTER NUMEROEMPENHO TYPE D_TESTE_CI");
        for (const Lancamento& l : c.diario)
            lanca(1, "522920101", Date{2013, l.mes, 10}, 4, l.debito, "0",
                  {{"NDOC", l.ndoc}, {"ANO_DOC", "2013"}, {"DATA_XML", Date{2013, 2, 10}}, {"CODLO", "010101"}});
        for (const Guardado& f : c.fevereiro)
            guardado(kReforco, 1, "02", "2013", "522920101", f.saldoFinal,
                     {{"ORGAO", 10}, {"UO", 5}, {"UE", 7}, {"NUMEROEMPENHO", f.numero}, {"ANOEMPENHO", "2013"},
                      {"DATAEMISSAOREFORCO", "2013-02-10"}});
        TGeracaoMensal::EMPRESA_SELECIONADA = "1";
        g->verificasaldo = true;
    }

    // Kind (10)'s grouped statement as its Part writes it, over `onde`.
    static std::string reforco(const std::string& onde, bool ordenado = true) {
        return std::string("SELECT  CONDIA_TCE.UG  AS UG, ") + "CONDIA_TCE.NDOC, CONDIA_TCE.ANO_DOC, " +
               "CONDIA_TCE.DATA_XML, TABEMPRESA.CODREZERE AS ORGAO, " +
               "COALESCE(CONDIA_TCE.UO, TABORGAO.CODREZERE) AS UO, " +
               "COALESCE(CONDIA_TCE.UE,TABUNIDADE.CODREZERE) AS UE, " +
               "CONDIA_TCE.BALCO, SUM(CONDIA_TCE.CREDI) CREDI,SUM(CONDIA_TCE.DEBIT) DEBIT " + "FROM CONDIA_TCE " +
               "INNER JOIN CONPLA_TCE ON CONPLA_TCE.BALCO=CONDIA_TCE.BALCO " +
               "LEFT JOIN TABORGAO ON TABORGAO.PODER = SUBSTRING(CONDIA_TCE.CODLO FROM 1 FOR 2) AND "
               "TABORGAO.ORGAO = SUBSTRING(CONDIA_TCE.CODLO FROM 3 FOR 2) " +
               "LEFT JOIN TABUNIDADE ON TABUNIDADE.CODLO = CONDIA_TCE.CODLO " +
               "LEFT JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = CONDIA_TCE.UG " +
               "WHERE CONPLA_TCE.ESPECIFIC LIKE '%(10)%' " + onde + "GROUP BY 1,2,3,4,5,6,7,8 " +
               (ordenado ? "ORDER BY 2 " : "");
    }

    // March's rows as the statements give them, each month group with the
    // opening group the database finds equal to it.
    std::vector<std::string> esperado() {
        const std::string mes = "AND CONDIA_TCE.DATAE>='01.03.2013'  AND CONDIA_TCE.DATAE<='31.03.2013'  AND "
                                "CONDIA_TCE.IE<32  AND CONDIA_TCE.UG=1 ";
        const std::string antes = "AND CONDIA_TCE.DATAE<'01.03.2013'  AND CONDIA_TCE.IE<32  AND CONDIA_TCE.UG=1 ";
        const char* nomes[8] = {"UG", "NDOC", "ANO_DOC", "DATA_XML", "ORGAO", "UO", "UE", "BALCO"};
        std::string busca = "SELECT CREDI, DEBIT FROM (" + reforco(antes, false) + ") A WHERE 1=1";
        for (const char* n : nomes) busca += std::string(" AND A.") + n + " IS NOT DISTINCT FROM ?";
        std::vector<std::string> r;
        for (const auto& l : db().select(reforco(mes)).rows) {
            const plat::ResultSet a = db().select(busca, plat::Params(l.begin(), l.begin() + 8));
            EXPECT_LE(a.rows.size(), 1u);
            const Money si = a.empty() ? Money() : a.rows[0][1].asMoney() - a.rows[0][0].asMoney();
            const Money c = l[8].asMoney(), d = l[9].asMoney();
            r.push_back(comparavel(l[1], GetParam().diarioSemMaiusculas) + "|" + saldo(si) + "|" + c.toString(2) +
                        "|" + d.toString(2) + "|" + saldo(si + d - c));
        }
        return r;
    }

    std::vector<std::string> escrito() {
        std::vector<std::string> r;
        for (const auto& l : db().select("SELECT NUMEROEMPENHO, SALDOINICIAL, NATINICIAL, MOVIMENTOCREDITO, "
                                         "MOVIMENTODEBITO, SALDOFINAL, NATFINAL FROM ADP_CCR_REFORCOEMPENHO "
                                         "WHERE MES = '03' AND ENTIDADE_ZORV = 1 ORDER BY CODIGO")
                                 .rows)
            r.push_back(comparavel(l[0], GetParam().diarioSemMaiusculas) + "|" + l[1].asMoney().toString(2) + " " +
                        l[2].asString() + "|" + l[3].asMoney().toString(2) + "|" + l[4].asMoney().toString(2) + "|" +
                        l[5].asMoney().toString(2) + " " + l[6].asString());
        return r;
    }

    // The comparison of each written row as the kind's statements give it:
    // the earlier months as its statement lists them, the latest first, and
    // in each the stored row the database finds equal by the lookup's
    // columns. Counts of the difference and not-found lines.
    std::pair<int, int> comparacao() {
        const std::string data = "CAST((CASE WHEN MES >= 13 THEN '31.' ELSE '01.' END)||(CASE WHEN MES >= 13 THEN "
                                 "'12' ELSE MES END)||'.'||EXERC AS DATE)";
        const plat::ResultSet meses = db().select(
            "SELECT DISTINCT ENTIDADE_ZORV, MES, EXERC, " + data + " AS DATA_REF FROM ADP_CCR_REFORCOEMPENHO WHERE " +
            data + " < '01.03.2013' AND ENTIDADE_ZORV = '1' ORDER BY ENTIDADE_ZORV ASC ,EXERC DESC, MES DESC");
        const char* chave[8] = {"CONTACONTABIL", "ENTIDADE_ZORV", "ORGAO",      "UO",
                                "UE",            "NUMEROEMPENHO", "ANOEMPENHO", "DATAEMISSAOREFORCO"};
        std::string busca = "SELECT SALDOFINAL FROM ADP_CCR_REFORCOEMPENHO WHERE EXERC = ? AND MES = ?";
        std::string colunas = "SALDOINICIAL";
        for (const char* c : chave) {
            busca += std::string(" AND ") + c + " IS NOT DISTINCT FROM ?";
            colunas += std::string(", ") + c;
        }
        busca += " ORDER BY CODIGO";
        int diferencas = 0, ausentes = 0;
        for (const auto& n : db().select("SELECT " + colunas +
                                         " FROM ADP_CCR_REFORCOEMPENHO WHERE MES = '03' AND ENTIDADE_ZORV = 1 "
                                         "ORDER BY CODIGO")
                                 .rows) {
            bool achou = false;
            for (const auto& m : meses.rows) {
                plat::Params p{m[2], m[1]};
                p.insert(p.end(), n.begin() + 1, n.end());
                const plat::ResultSet a = db().select(busca, p);
                if (a.empty()) continue;
                achou = true;
                if (a.rows[0][0].asMoney() != n[0].asMoney()) ++diferencas;
                break;
            }
            if (!achou && !n[0].asMoney().isZero()) ++ausentes;
        }
        return {diferencas, ausentes};
    }

    int linhasCom(const std::string& parte) const {
        const auto& l = g->Memo1.Lines();
        return int(std::count_if(l.begin(), l.end(),
                                 [&](const std::string& x) { return x.find(parte) != std::string::npos; }));
    }
};

TEST_P(CcAberturaAnterior, LinhasEComparacaoSaoAsDosComandos) {
    const Caso& c = GetParam();
    prepara(3);
    gera(10);
    const std::vector<std::string> escritas = escrito();
    EXPECT_EQ(escritas, c.linhas);
    std::vector<std::string> esperadas = esperado(), ordenadas = escritas;
    std::sort(esperadas.begin(), esperadas.end());
    std::sort(ordenadas.begin(), ordenadas.end());
    EXPECT_EQ(ordenadas, esperadas);

    const auto [diferencas, ausentes] = comparacao();
    EXPECT_EQ(diferencas, c.diferencas);
    EXPECT_EQ(ausentes, c.ausentes);
    EXPECT_EQ(linhasCom("REFORCOEMPENHO(10): SALDO DO XML ANTERIOR ("), diferencas) << ::testing::PrintToString(memo());
    EXPECT_EQ(linhasCom(" E NÃO ENCONTRANDO NO XML ANTERIOR!"), ausentes) << ::testing::PrintToString(memo());
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, CcAberturaAnterior,
    ::testing::Values(
        // One number to the journal's collation: February's 10 is March's
        // opening; the table tells case apart, so "ab" is not "AB" there.
        Caso{"MaiusculasNoDiario", true, false, {{2, "ab", "10"}, {3, "AB", "3"}}, {{"ab", "10"}},
             {"AB|10.00 D|0.00|3.00|13.00 D"}, 0, 1},
        // Two numbers to the default collation: March's has no opening.
        Caso{"MaiusculasSemCollation", false, false, {{2, "ab", "10"}, {3, "AB", "3"}}, {{"ab", "10"}},
             {"AB|0.00 D|0.00|3.00|3.00 D"}, 0, 0},
        // The stored row found with or without its trailing blank.
        Caso{"BrancoAoFimNoDiarioDoMes", false, false, {{2, "AB", "10"}, {3, "AB ", "3"}}, {{"AB", "10"}},
             {"AB|10.00 D|0.00|3.00|13.00 D"}, 0, 0},
        Caso{"BrancoAoFimNoMesAnterior", false, false, {{2, "AB  ", "10"}, {3, "AB", "3"}}, {{"AB  ", "10"}},
             {"AB|10.00 D|0.00|3.00|13.00 D"}, 0, 0},
        // The table compares without case across the two months.
        Caso{"MaiusculasNaTabela", false, true, {{2, "AB", "10"}, {3, "AB", "3"}}, {{"ab", "7"}},
             {"AB|10.00 D|0.00|3.00|13.00 D"}, 1, 0},
        // A leading blank makes another number in the journal and the table.
        Caso{"BrancoAEsquerda", false, false, {{2, "AB", "10"}, {3, "AB", "3"}, {3, " AB", "1"}}, {{" AB", "10"}},
             {" AB|0.00 D|0.00|1.00|1.00 D", "AB|10.00 D|0.00|3.00|13.00 D"}, 1, 1},
        // No number: the null group has its opening and its stored row.
        Caso{"NumeroNulo", true, true, {{2, N, "10"}, {3, N, "3"}}, {{N, "10"}},
             {"<null>|10.00 D|0.00|3.00|13.00 D"}, 0, 0}),
    [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });

struct CcComparacao : Base {};

// The case the comparison stopped the month on: the stored "AB" of February
// is the journal's "AB " of March, and nothing is logged.
TEST_F(CcComparacao, NumeroComBrancoNoDiarioNaoRegistraNada) {
    lanca(1, "522920101", Date{2013, 2, 10}, 4, "10", "0",
          {{"NDOC", "AB"}, {"ANO_DOC", "2013"}, {"DATA_XML", Date{2013, 2, 10}}, {"CODLO", "010101"}});
    lanca(1, "522920101", Date{2013, 3, 10}, 4, "3", "0",
          {{"NDOC", "AB "}, {"ANO_DOC", "2013"}, {"DATA_XML", Date{2013, 2, 10}}, {"CODLO", "010101"}});
    guardado(kReforco, 1, "02", "2013", "522920101", "10",
             {{"ORGAO", 10}, {"UO", 5}, {"UE", 7}, {"NUMEROEMPENHO", "AB"}, {"ANOEMPENHO", "2013"},
              {"DATAEMISSAOREFORCO", "2013-02-10"}});
    TGeracaoMensal::EMPRESA_SELECIONADA = "1";
    g->verificasaldo = true;
    prepara(3);
    gera(10);
    EXPECT_TRUE(memo().empty()) << ::testing::PrintToString(memo());
    EXPECT_EQ(g->lstArqs().back().estado, ESTADO_GERADO);
}

}  // namespace
}  // namespace cc_teste

namespace cc_teste {
namespace {

// Every column a kind groups by is in its group's key, so that a group is
// never taken for the one before it; (9)'s classification columns are there
// joined in one.
TEST(CcChaveDoGrupo, TemTodasAsColunasDoGrupo) {
    for (const contas_correntes::TTipoContaCorrente& t : contas_correntes::TIPOS())
        for (const contas_correntes::TColunaGrupo& c : t.grupo)
            if (t.numero != 9)
                EXPECT_NE(std::find(t.chaveAbertura.begin(), t.chaveAbertura.end(), c.nome), t.chaveAbertura.end())
                    << t.numero << " " << c.nome;
}

}  // namespace
}  // namespace cc_teste
