// The PPA, LDO and LOA writers read through one transaction of their own:
// however they end, none is left open to swallow what the driver or the next
// writer does on the same connection; a transaction the caller began is left
// to the caller; and the LOA's repairs, made before its reads, stand even
// when the writer fails afterwards.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "app/configuracao.h"
#include "fixture_planejamento.h"
#include "platform/clientdataset.h"
#include "platform/paths.h"

namespace plano_teste {
namespace {

using plat::Money;

// One writer case. nome names the test, escreve runs the writer on the fixture's generator, and
// arquivo is the file it should write. A null tabelaAusente drops nothing.
struct CasoEscritor {
    const char* nome;
    std::function<void(TGeracaoPlanejamento&)> escreve;
    const char* arquivo;
    const char* tabelaAusente;  // dropped before the run: a read fails midway
    // When false, arquivosLdo overwrites LDOREZERE.XML with content that is not a data packet.
    bool ldoValida = true;   // the LDO's target files as data packets
};
// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const CasoEscritor& c, std::ostream* os) { *os << c.nome; }

struct Escritores : ::testing::Test {
    Ambiente amb;
    std::unique_ptr<TGeracaoPlanejamento> g;
    // Adds the budget on top of the plan, and fixes the year 2013, RzMes 0, the output folder and
    // the SIAFI and entity codes.
    void SetUp() override {
        orcamento(amb.db());
        g = std::make_unique<TGeracaoPlanejamento>(amb.dm(), nullptr, &amb.prompts, &amb.progresso);
        g->Ano = "2013";
        g->RzMes = 0;
        // Trailing '/', because the directory is used as a prefix.
        TGeracaoPlanejamento::DIRETORIO_PLANEJAMENTO = amb.saida.string() + "/";
        TGeracaoPlanejamento::CODIGO_MUNICIPIO_SIAFI = "7107";
        TGeracaoPlanejamento::ENTIDADE_REZERE_PLANEJAMENTO = "7";
    }
    // Writes two one-row packets into the folder that RETORNA_DIRETORIO gives for "D". Each has a
    // 10-character code field set to "1" and a two-decimal value of 100.
    void arquivosLdo(bool validos) {
        const fs::path pasta = plat::localPath(RETORNA_DIRETORIO("D"));
        fs::create_directories(pasta);
        for (const auto& [nome, codigo, valor] : {std::tuple{"LDOMETAS.XML", "COD", "VCRRA"},
                                                  std::tuple{"LDOREZERE.XML", "codigo", "valor"}}) {
            plat::ClientDataSet ds;
            ds.defineField({codigo, plat::FieldType::VarChar, 10});
            ds.defineField({valor, plat::FieldType::Numeric, 0, false, 2});
            ds.createDataSet();
            ds.append();
            ds.fieldByName(codigo).set(Value("1"));
            ds.fieldByName(valor).set(Value(Money(100)));
            ds.post();
            ds.saveToFile((pasta / nome).string());
        }
        // Runs after the loop, so only LDOREZERE.XML is replaced, while LDOMETAS.XML stays a valid
        // packet.
        if (!validos) std::ofstream(pasta / "LDOREZERE.XML") << "<nada/>";
    }
    plat::Database& conexao() { return amb.dm().Conexao.database(); }
};

struct FimDoEscritor : Escritores, ::testing::WithParamInterface<CasoEscritor> {};

// Each case breaks one input, runs its writer, and checks that the file exists only on success. A
// failure must leave lines in Memo1, and in every case no transaction may stay open on the
// connection.
TEST_P(FimDoEscritor, NoTransactionIsLeftOpen) {
    const CasoEscritor& c = GetParam();
    arquivosLdo(c.ldoValida);
    if (c.tabelaAusente) amb.db().execute(std::string("DROP TABLE ") + c.tabelaAusente);
    c.escreve(*g);
    // For example, PpaFailedOnARead drops PPA_RECEITA, so escrito is false and the file must be
    // absent.
    const bool escrito = !c.tabelaAusente && c.ldoValida;
    EXPECT_EQ(fs::exists(amb.saida / c.arquivo), escrito);
    if (!escrito) {
        EXPECT_FALSE(g->Memo1().empty());
    }
    EXPECT_FALSE(conexao().inTransaction());
    // A later change on the connection stands by itself, seen by another.
    conexao().execute("UPDATE TABPROGRAMA SET NOME = 'RENOMEADO' WHERE PROGRAMA = '0001'");
    EXPECT_EQ(amb.db().scalar("SELECT NOME FROM TABPROGRAMA WHERE PROGRAMA = '0001'").asString(), "RENOMEADO");
}

// Each writer is paired with a success and a failure. PPA and LOA fail on a dropped table, the two
// LDO writers on an invalid target file.
const CasoEscritor kCasos[] = {
    {"PpaWritten", [](TGeracaoPlanejamento& g) { g.PPA_ATUAL("04"); }, "REZERE_PPA_ATUALIZADO_2013_01QUAD_A.XML", nullptr},
    {"PpaFailedOnARead", [](TGeracaoPlanejamento& g) { g.PPA_ATUAL("04"); },
     "REZERE_PPA_ATUALIZADO_2013_01QUAD_A.XML", "PPA_RECEITA"},
    {"InitialLdoWritten", [](TGeracaoPlanejamento& g) { g.LDO_INICIAL(); }, "REZERE_LDO_INICIAL_2013_A.XML", nullptr},
    {"InitialLdoFailedOnItsTargetFile", [](TGeracaoPlanejamento& g) { g.LDO_INICIAL(); },
     "REZERE_LDO_INICIAL_2013_A.XML", nullptr, false},
    {"UpdatedLdoWritten", [](TGeracaoPlanejamento& g) { g.LDO_ATUAL("04"); },
     "REZERE_LDO_ATUALIZADO_2013_01QUAD_A.XML", nullptr},
    {"UpdatedLdoFailedOnItsTargetFile", [](TGeracaoPlanejamento& g) { g.LDO_ATUAL("04"); },
     "REZERE_LDO_ATUALIZADO_2013_01QUAD_A.XML", nullptr, false},
    {"UpdatedLoaWritten", [](TGeracaoPlanejamento& g) { g.LOA_ATUAL("04"); },
     "REZERE_LOA_ATUALIZADO_2013_01QUAD_A.XML", nullptr},
    {"UpdatedLoaFailedOnARead", [](TGeracaoPlanejamento& g) { g.LOA_ATUAL("04"); },
     "REZERE_LOA_ATUALIZADO_2013_01QUAD_A.XML", "DESALD"},
    {"InitialLoaWritten", [](TGeracaoPlanejamento& g) { g.LOA_INICIAL(); }, "REZERE_LOA_INICIAL_2013_A.XML", nullptr},
    {"InitialLoaFailedOnARead", [](TGeracaoPlanejamento& g) { g.LOA_INICIAL(); }, "REZERE_LOA_INICIAL_2013_A.XML",
     "PARAMORC"},
};

// The parameter's nome becomes the test name, so each nome must be a distinct identifier.
INSTANTIATE_TEST_SUITE_P(Escritores, FimDoEscritor, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Escritores, TheCallersTransactionIsLeftActiveAndCurrent) {
    arquivosLdo(true);
    // The caller's transaction is open before the three writers run, so they must neither commit
    // nor replace it.
    plat::Transaction tx = conexao().startTransaction();
    g->PPA_ATUAL("04");
    g->LDO_INICIAL();
    g->LOA_ATUAL("04");
    EXPECT_TRUE(tx.active());
    EXPECT_TRUE(conexao().inTransaction());
    // The rollback comes before the file checks. Files already on disk are not undone by it.
    tx.rollback();
    EXPECT_TRUE(fs::exists(amb.saida / "REZERE_PPA_ATUALIZADO_2013_01QUAD_A.XML"));
    EXPECT_TRUE(fs::exists(amb.saida / "REZERE_LDO_INICIAL_2013_A.XML"));
    EXPECT_TRUE(fs::exists(amb.saida / "REZERE_LOA_ATUALIZADO_2013_01QUAD_A.XML"));
}

TEST_F(Escritores, TheReserveRepairStandsWhenTheLoaFailsLater) {
    // Ficha 20 has the category parts 9/9/99/99/99 and no CATEC. DESALD is dropped afterwards, so
    // LOA_ATUAL fails after its repairs.
    amb.db().execute(
        "INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, "
        "DESDOBRO, DOTAC, EXTRA) VALUES (20, 1, '01', '02', '03', '010203', '9', '9', '99', '99', '99', 0, 'N')");
    amb.db().execute("DROP TABLE DESALD");
    g->LOA_ATUAL("04");
    EXPECT_FALSE(fs::exists(amb.saida / "REZERE_LOA_ATUALIZADO_2013_01QUAD_A.XML"));
    // No budget row may keep the full five-part CATEC, while TABCATEC must hold exactly one entry
    // with the last part zeroed.
    EXPECT_EQ(amb.db().scalar("SELECT COUNT(*) FROM DESDIS WHERE CATEC = '9.9.99.99.99'").asInt(), 0);
    EXPECT_EQ(amb.db().scalar("SELECT COUNT(*) FROM TABCATEC WHERE CATEC = '9.9.99.99.00'").asInt(), 1);
}

}  // namespace
}  // namespace plano_teste
