// The driver's summary of the journal gives what the routines' own
// statements over the journal give: whether a repair finds a row, the codes
// the code check reads (the empty one told apart), and the codes kind (4)
// rewrites up to a period's end. Every comparison is the engine's, so codes
// equal but for trailing blanks, or for case under a case-insensitive
// collation, are one code.

#include <ostream>

#include "tests/monthly/contas_correntes/fixture.h"

namespace cc_teste {
namespace {

using namespace contas_correntes;

// A journal row of the summary's columns; a null where the value is absent.
struct Linha {
    plat::Value ug, data, codre;
    plat::Value fongrupo = "01";
    plat::Value vingrupo = "110", vincodigo = "000";
};

struct CasoResumo {
    const char* nome;
    std::vector<Linha> linhas;
    bool reparar;
    bool semFonte1 = false;
    const char* script = "";  // run on the database before the rows go in
};
void PrintTo(const CasoResumo& c, std::ostream* os) { *os << c.nome; }

struct CcResumoComandos : Base, ::testing::WithParamInterface<CasoResumo> {
    void SetUp() override {
        Base::SetUp();
        // Databases made elsewhere may hold rows without an entity or a date.
        db().execute("ALTER TABLE CONDIA_TCE ALTER COLUMN UG DROP NOT NULL");
        db().execute("ALTER TABLE CONDIA_TCE ALTER COLUMN DATAE DROP NOT NULL");
        if (*GetParam().script) db().executeScript(GetParam().script);
        fontes(GetParam().semFonte1 ? std::initializer_list<const char*>{"05", "10"}
                                    : std::initializer_list<const char*>{"01", "05", "10"});
        // Several codes and entities, codes to rewrite and not, before and
        // after the periods, codes equal but for trailing blanks, the empty
        // code in two forms, a code as long as the column, a blank inside a
        // code, a code of the 9 group.
        const Linha base[] = {{1, Date{2013, 3, 5}, "1112.02.00"},
                              {2, Date{2013, 2, 1}, "1112.02.00"},
                              {2, Date{2013, 1, 20}, "1112.02.00"},
                              {1, Date{2013, 1, 10}, "11120200"},
                              {3, Date{2013, 4, 2}, "1721.01.02"},
                              {2, Date{2013, 3, 20}, "1112020011"},
                              {1, Date{2013, 3, 21}, "111202001 "},
                              {2, Date{2013, 1, 2}, "111202001"},
                              {3, Date{2013, 2, 10}, "1112.08.00  "},
                              {1, Date{2013, 3, 1}, "1112.08.00"},
                              {1, Date{2013, 1, 1}, ""},
                              {2, Date{2012, 12, 31}, " "},
                              {1, Date{2013, 3, 3}, plat::Value()},
                              {3, Date{2013, 3, 4}, plat::Value()},
                              {1, Date{2013, 2, 3}, "1.1.1.2.02.00.00.001"},
                              {2, Date{2013, 2, 4}, "1.1.1.2.02.00.00.00"},
                              {1, Date{2013, 2, 5}, "1112 02"},
                              {3, Date{2013, 5, 6}, "9112.01.00"}};
        for (const Linha& l : base) insere(l);
        for (const Linha& l : GetParam().linhas) insere(l);
    }
    void fontes(std::initializer_list<const char*> codigos) {
        db().execute("DELETE FROM FONGRUPO");
        for (const char* c : codigos) db().execute("INSERT INTO FONGRUPO (FONGRUPO) VALUES (?)", {c});
    }
    void insere(const Linha& l) {
        db().execute(
            "INSERT INTO CONDIA_TCE (UG, BALCO, DATAE, IE, DEBIT, CREDI, SEQUENCIA, CODRE, FONGRUPO, "
            "VINGRUPO, VINCODIGO) VALUES (?, '621310100', ?, 4, 1, 0, ?, ?, ?, ?, ?)",
            {l.ug, l.data, ++sequencia, l.codre, l.fongrupo, l.vingrupo, l.vincodigo});
    }
    int64_t conta(const std::string& sql, const plat::Params& p = {}) { return db().scalar(sql, p).asInt(); }
};

TEST_P(CcResumoComandos, DaOQueOsComandosDao) {
    TContextoContasCorrentes c;
    c.janela = &*g;
    const bool reparar = RESUME_DIARIO(c);
    ASSERT_TRUE(c.CODIGOS_DIARIO);

    // The repairs: whether one of their statements finds a row.
    const bool fonte1 = !db().select("SELECT FONGRUPO FROM FONGRUPO WHERE CAST(FONGRUPO AS INTEGER)=1 ").empty();
    const bool vinculo = conta("SELECT COUNT(*) FROM CONDIA_TCE WHERE VINGRUPO='001' AND VINCODIGO='001' ") > 0;
    const bool fontes =
        conta("SELECT COUNT(*) FROM CONDIA_TCE WHERE FONGRUPO IS NULL ") > 0 ||
        conta("SELECT COUNT(*) FROM CONDIA_TCE WHERE FONGRUPO NOT IN (SELECT FONGRUPO FROM FONGRUPO)") > 0;
    EXPECT_EQ(reparar, vinculo || (fonte1 && fontes));
    EXPECT_EQ(reparar, GetParam().reparar);

    // The code check: one kept code for each code of its statement.
    const std::string distintos =
        "(SELECT DISTINCT CODRE FROM CONDIA_TCE A WHERE CODRE NOT LIKE '9%' AND CODRE IS NOT NULL) D";
    int64_t checados = 0, vazios = 0;
    for (const auto& k : *c.CODIGOS_DIARIO) {
        if (k.comNove) continue;
        ++checados;
        vazios += k.vazio;
        EXPECT_EQ(conta("SELECT COUNT(*) FROM " + distintos + " WHERE D.CODRE = ?", {k.codigo}), 1)
            << "[" << k.codigo.asString() << "]";
    }
    EXPECT_EQ(checados, conta("SELECT COUNT(*) FROM " + distintos));
    EXPECT_EQ(vazios, conta("SELECT COUNT(*) FROM " + distintos + " WHERE D.CODRE = ''"));
    for (const auto& k : *c.CODIGOS_DIARIO)
        EXPECT_EQ(k.comNove, conta("SELECT COUNT(*) FROM CONDIA_TCE WHERE CODRE = ? AND CODRE LIKE '9%'", {k.codigo}) > 0)
            << "[" << k.codigo.asString() << "]";

    // Kind (4)'s rewrite: the codes of its statement's rows, each once, for
    // periods ending before, inside and after the codes' dates.
    const std::string reescrita = "FROM CONDIA_TCE WHERE  CONDIA_TCE.DATAE<=? AND (CONDIA_TCE.CODRE LIKE '%.%' OR "
                                  "SUBSTRING(CODRE FROM 10 FOR 1)<>'') ";
    for (const Date fim : {Date{2012, 12, 31}, Date{2013, 1, 31}, Date{2013, 3, 31}, Date{2013, 12, 31}}) {
        TContextoContasCorrentes k = c;
        k.DATA_FINAL = fim;
        const plat::ResultSet codigos = CODIGOS_RECEITA_A_REESCREVER(k);
        int64_t linhas = 0;
        for (const auto& l : codigos.rows) {
            const int64_t n = conta("SELECT COUNT(*) " + reescrita + "AND CODRE = ?", {fim, l[0]});
            EXPECT_GT(n, 0) << fim.toBr() << " [" << l[0].asString() << "]";
            linhas += n;
        }
        EXPECT_EQ(linhas, conta("SELECT COUNT(*) " + reescrita, {fim})) << fim.toBr();
    }
}

const plat::Value N;  // null

INSTANTIATE_TEST_SUITE_P(
    Tabela, CcResumoComandos,
    ::testing::Values(
        CasoResumo{"SoABase", {}, false},
        CasoResumo{"EntidadeNulaNumCodigoAReescrever", {{N, Date{2013, 2, 1}, "1112.08.00"}}, false},
        CasoResumo{"DataNulaNumCodigoAReescrever", {{2, N, "1112.02.00"}, {2, N, "4.4"}}, false},
        CasoResumo{"EntidadeEDataNulas", {{N, N, "1.2.3"}, {N, N, "4444"}, {N, Date{2013, 6, 1}, "4444"}}, false},
        CasoResumo{"CodigosComCaracteresDeControle",
                   {{1, Date{2013, 3, 9}, "\t1112.02.00"},
                    {2, Date{2013, 3, 8}, "1112.02.00\r\n"},
                    {3, Date{2013, 3, 7}, "11120200 \t"},
                    {3, Date{2013, 3, 6}, "\n"}},
                   false},
        CasoResumo{"VinculoUmUm", {{1, Date{2013, 3, 9}, N, "01", "001", "001"}}, true},
        CasoResumo{"VinculoUmUmNumaLinhaComCodigo", {{2, Date{2013, 3, 9}, "1112.02.00", "01", "001", "001"}}, true},
        CasoResumo{"SoOGrupoUm", {{1, Date{2013, 3, 9}, N, "01", "001", "002"}}, false},
        CasoResumo{"FonteNula", {{1, Date{2013, 3, 9}, N, N}}, true},
        CasoResumo{"FonteVazia", {{1, Date{2013, 3, 9}, N, ""}}, true},
        CasoResumo{"FonteEntreAsConhecidas", {{1, Date{2013, 3, 9}, "1112.02.00", "03"}}, true},
        CasoResumo{"FonteComTabulacao", {{1, Date{2013, 3, 9}, N, "05\t"}}, true},
        CasoResumo{"FonteConhecidaComBranco", {{1, Date{2013, 3, 9}, N, "05 "}}, false},
        CasoResumo{"SemFonte1NadaDasFontesRepara", {{1, Date{2013, 3, 9}, N, N}, {1, Date{2013, 3, 9}, N, "99"}},
                   false, true},
        CasoResumo{"SemFonte1OVinculoRepara", {{1, Date{2013, 3, 9}, N, "99", "001", "001"}}, true, true},
        // Under a case-insensitive collation "a" and "A" are one code to the
        // engine, in every statement.
        CasoResumo{"CodigoSemDistinguirMaiusculas",
                   {{1, Date{2013, 3, 9}, "1112.ab.00"},
                    {2, Date{2013, 1, 9}, "1112.AB.00 "},
                    {1, Date{2013, 3, 10}, "abcdefghijk"},
                    {2, Date{2013, 4, 10}, "ABCDEFGHIJK"},
                    {1, Date{2013, 3, 11}, "9xyz"},
                    {1, Date{2013, 3, 12}, "9XYZ"}},
                   false, false,
                   "CREATE DOMAIN D_TESTE_CODRE AS VARCHAR(20) CHARACTER SET WIN1252 COLLATE WIN_PTBR;\n"
                   "ALTER TABLE CONDIA_TCE ALTER COLUMN CODRE TYPE D_TESTE_CODRE;"}),
    [](const ::testing::TestParamInfo<CasoResumo>& i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace cc_teste
