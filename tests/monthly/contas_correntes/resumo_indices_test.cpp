// The driver's summary of the journal (whether a repair finds a row, the
// revenue codes with their first dates, the first date of a code to rewrite
// by entity) learnt through the journal's indexes gives what the pass over
// the whole journal gives; without the indexes the run takes the pass.

#include <limits>
#include <ostream>
#include <stdexcept>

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

struct CcResumoIndices : Base {
    void SetUp() override {
        Base::SetUp();
        // Databases made elsewhere may hold rows without an entity or a date.
        db().execute("ALTER TABLE CONDIA_TCE ALTER COLUMN UG DROP NOT NULL");
        db().execute("ALTER TABLE CONDIA_TCE ALTER COLUMN DATAE DROP NOT NULL");
        fontes({"01", "05", "10"});
        // Several codes and entities, codes to rewrite and not, before and
        // after the period, codes equal but for trailing blanks, the empty
        // code, a code as long as the column, a blank inside a code.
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
    // (a), (b) and (c) as one text, to be compared whole.
    struct Resumo {
        bool reparar = false;
        bool semInicio = false;
        std::string texto;
    };
    Resumo resume(FormaResumo forma) {
        TContextoContasCorrentes c;
        c.janela = &*g;
        Resumo r;
        r.reparar = RESUME_DIARIO(c, forma);
        r.texto = r.reparar ? "repara" : "nada";
        for (const auto& k : *c.CODIGOS_DIARIO)
            r.texto += "\n[" + k.codigo.asString() + "] " + (k.primeiraData.isNull() ? "-" : k.primeiraData.asString());
        r.semInicio = !c.INICIO_REESCRITA;
        if (r.semInicio) r.texto += "\nsem inicio";
        else
            for (const auto& [ug, d] : *c.INICIO_REESCRITA) r.texto += "\nUG " + std::to_string(ug) + " " + d.toBr();
        return r;
    }
};

struct CasoResumo {
    const char* nome;
    std::vector<Linha> linhas;
    bool reparar;
    bool semInicio;
    bool semFonte1 = false;
};
void PrintTo(const CasoResumo& c, std::ostream* os) { *os << c.nome; }

struct CcResumoNasDuasFormas : CcResumoIndices, ::testing::WithParamInterface<CasoResumo> {};

TEST_P(CcResumoNasDuasFormas, IndicesDaoOQueAPassagemDa) {
    const CasoResumo& c = GetParam();
    if (c.semFonte1) fontes({"05", "10"});
    for (const Linha& l : c.linhas) insere(l);
    ASSERT_TRUE(DIARIO_INDEXADO(db()));
    const Resumo passagem = resume(FormaResumo::Passagem);
    const Resumo indices = resume(FormaResumo::Indices);
    EXPECT_EQ(indices.texto, passagem.texto);
    EXPECT_EQ(passagem.reparar, c.reparar);
    EXPECT_EQ(passagem.semInicio, c.semInicio);
}

const plat::Value N;  // null

INSTANTIATE_TEST_SUITE_P(
    Tabela, CcResumoNasDuasFormas,
    ::testing::Values(
        CasoResumo{"SoABase", {}, false, false},
        CasoResumo{"EntidadeNulaNumCodigoAReescrever", {{N, Date{2013, 2, 1}, "1112.08.00"}}, false, true},
        CasoResumo{"EntidadeNulaComAPrimeiraDataDoCodigo", {{N, Date{2012, 11, 30}, "11120200"}}, false, false},
        CasoResumo{"EntidadeNulaComAPrimeiraDataDoCodigoVazio", {{N, Date{2012, 1, 1}, ""}}, false, false},
        CasoResumo{"EntidadeAcimaDasOutras",
                   {{std::numeric_limits<int32_t>::max(), Date{2013, 1, 3}, "1112.02.00"},
                    {std::numeric_limits<int32_t>::min(), Date{2013, 1, 4}, "1112.02.00"}},
                   false,
                   false},
        CasoResumo{"DataNulaNumCodigoAReescrever", {{2, N, "1112.02.00"}}, false, true},
        CasoResumo{"DataNulaNumCodigoQueFica", {{1, N, "11120200"}, {2, N, "3333"}}, false, false},
        CasoResumo{"EntidadeEDataNulas", {{N, N, "1.2.3"}, {N, N, "4444"}, {N, Date{2013, 6, 1}, "4444"}}, false, true},
        // The engine pads with blanks when it compares, the index orders by
        // bytes: a control character sorts apart in each.
        CasoResumo{"CodigosComCaracteresDeControle",
                   {{1, Date{2013, 3, 9}, "\t1112.02.00"},
                    {2, Date{2013, 3, 8}, "1112.02.00\r\n"},
                    {3, Date{2013, 3, 7}, "11120200 \t"},
                    {3, Date{2013, 3, 6}, "\n"}},
                   false,
                   false},
        CasoResumo{"VinculoUmUm", {{1, Date{2013, 3, 9}, N, "01", "001", "001"}}, true, false},
        CasoResumo{
            "VinculoUmUmNumaLinhaComCodigo", {{2, Date{2013, 3, 9}, "1112.02.00", "01", "001", "001"}}, true, false},
        CasoResumo{"SoOGrupoUm", {{1, Date{2013, 3, 9}, N, "01", "001", "002"}}, false, false},
        CasoResumo{"FonteNula", {{1, Date{2013, 3, 9}, N, N}}, true, false},
        CasoResumo{"FonteAbaixoDasConhecidas", {{1, Date{2013, 3, 9}, N, "00"}}, true, false},
        CasoResumo{"FonteVazia", {{1, Date{2013, 3, 9}, N, ""}}, true, false},
        CasoResumo{"FonteEntreAsConhecidas", {{1, Date{2013, 3, 9}, N, "03"}}, true, false},
        CasoResumo{"FonteLogoAcimaDeUmaConhecida", {{1, Date{2013, 3, 9}, N, "050"}}, true, false},
        CasoResumo{"FonteAcimaDasConhecidas", {{1, Date{2013, 3, 9}, N, "99"}}, true, false},
        CasoResumo{"FonteConhecidaSeguidaDeTabulacao", {{1, Date{2013, 3, 9}, N, "05\t"}}, true, false},
        CasoResumo{"FonteComTabulacaoAntes", {{1, Date{2013, 3, 9}, N, "\t05"}}, true, false},
        CasoResumo{"FonteConhecidaComBranco", {{1, Date{2013, 3, 9}, N, "05 "}}, false, false},
        CasoResumo{"SemFonte1NadaDasFontesRepara",
                   {{1, Date{2013, 3, 9}, N, N}, {1, Date{2013, 3, 9}, N, "99"}},
                   false,
                   false,
                   true},
        CasoResumo{"SemFonte1OVinculoRepara", {{1, Date{2013, 3, 9}, N, "99", "001", "001"}}, true, false, true}),
    [](const ::testing::TestParamInfo<CasoResumo>& i) { return std::string(i.param.nome); });

// The indexes the walk needs are looked up by their columns in order; a
// database made before them, or with one inactive, is read by the pass.
struct CasoIndices {
    const char* nome;
    const char* script;
};
void PrintTo(const CasoIndices& c, std::ostream* os) { *os << c.nome; }

struct CcResumoSemIndices : CcResumoIndices, ::testing::WithParamInterface<CasoIndices> {};

TEST_P(CcResumoSemIndices, TomaAPassagem) {
    const Resumo esperado = resume(FormaResumo::Passagem);
    db().executeScript(GetParam().script);
    EXPECT_FALSE(DIARIO_INDEXADO(db()));
    DM->Conexao.database().profileStatements(true);
    EXPECT_EQ(resume(FormaResumo::Automatica).texto, esperado.texto);
    bool passagem = false, navegacao = false;
    std::string lidas;
    for (const auto& [sql, custo] : DM->Conexao.database().statementProfile()) {
        lidas += sql + "\n";
        passagem = passagem || sql.find("WHERE CODRE IS NOT NULL OR") != std::string::npos;
        navegacao = navegacao || sql.find("ORDER BY CODRE") != std::string::npos;
    }
    DM->Conexao.database().profileStatements(false);
    EXPECT_TRUE(passagem) << lidas;
    EXPECT_FALSE(navegacao) << lidas;
    EXPECT_THROW(resume(FormaResumo::Indices), std::logic_error);
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, CcResumoSemIndices,
    ::testing::Values(CasoIndices{"SemOIndiceDosCodigos", "DROP INDEX IDX_CONDIA_TCE_CODRE_UG_DATAE;"},
                      CasoIndices{"SemOIndiceDasFontes", "DROP INDEX IDX_CONDIA_TCE_FONGRUPO;"},
                      CasoIndices{"SemOIndiceDoVinculo", "DROP INDEX IDX_CONDIA_TCE_VINCULO_DATAE;"},
                      CasoIndices{"IndiceInativo", "ALTER INDEX IDX_CONDIA_TCE_CODRE_UG_DATAE INACTIVE;"},
                      CasoIndices{"ColunasEmOutraOrdem",
                                  "DROP INDEX IDX_CONDIA_TCE_CODRE_UG_DATAE;\n"
                                  "CREATE INDEX IDX_TESTE_UG_CODRE ON CONDIA_TCE (UG, CODRE, DATAE);"},
                      CasoIndices{"IndiceDescendente",
                                  "DROP INDEX IDX_CONDIA_TCE_CODRE_UG_DATAE;\n"
                                  "CREATE DESCENDING INDEX IDX_TESTE_CODRE ON CONDIA_TCE (CODRE, UG, DATAE);"},
                      CasoIndices{"CodigoComOutraOrdenacao",
                                  "CREATE DOMAIN D_TESTE_CODRE AS VARCHAR(20) CHARACTER SET WIN1252 COLLATE PXW_INTL;\n"
                                  "ALTER TABLE CONDIA_TCE ALTER COLUMN CODRE TYPE D_TESTE_CODRE;"},
                      CasoIndices{"EntidadeEmOutroTipo", "ALTER TABLE CONDIA_TCE ALTER COLUMN UG TYPE BIGINT;"}),
    [](const ::testing::TestParamInfo<CasoIndices>& i) { return std::string(i.param.nome); });

// With the indexes there the walk is taken, and no statement reads the
// whole journal.
TEST_F(CcResumoIndices, ComOsIndicesNaoLeTodoODiario) {
    DM->Conexao.database().profileStatements(true);
    const Resumo r = resume(FormaResumo::Automatica);
    bool passagem = false;
    for (const auto& [sql, custo] : DM->Conexao.database().statementProfile())
        passagem = passagem || sql.find("WHERE CODRE IS NOT NULL OR") != std::string::npos;
    DM->Conexao.database().profileStatements(false);
    EXPECT_FALSE(passagem);
    EXPECT_EQ(r.texto, resume(FormaResumo::Passagem).texto);
}

// Codes equal but for trailing blanks are one code to the engine (its
// equality, its index, the rewrite's CASE): kept once, without the blanks,
// with the first date of them all; "" and " " are the empty code.
TEST_F(CcResumoIndices, CodigosIguaisAMenosDeBrancosSaoUm) {
    for (const FormaResumo f : {FormaResumo::Passagem, FormaResumo::Indices}) {
        const std::string t = resume(f).texto;
        EXPECT_NE(t.find("\n[111202001] 02/01/2013\n"), std::string::npos) << t;
        EXPECT_NE(t.find("\n[1112.08.00] 10/02/2013\n"), std::string::npos) << t;
        EXPECT_NE(t.find("\n[] 31/12/2012\n"), std::string::npos) << t;
        EXPECT_EQ(t.find(" ]"), std::string::npos) << t;
    }
}

}  // namespace
}  // namespace cc_teste
