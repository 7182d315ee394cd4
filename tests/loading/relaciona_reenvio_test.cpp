/*
 * Tests the relaciona_reenvio functions behind the window without any widgets. The functions
 * covered map month and type indices to text and tables, write or clear a row's REENVIO mark with
 * MARCA and DESMARCA, and open in a dataset the rows marked for a month with LISTA. COLUNAS gives
 * the searchable columns of a table and PESQUISA filters a table on one of them. Each test gets a
 * fresh database file, with the dataset reaching it through a Connection whose params point at
 * that file. Rows are inserted with aditamento, and results are read straight from the database or
 * from the dataset the function filled.
 */
#include "loading/RelacionaReenvio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/clientdataset.h"
#include "support/testdb.h"

namespace relaciona_teste {
namespace {

using plat::Value;
namespace rr = relaciona_reenvio;

struct Relaciona : ::testing::Test {
    testsupport::FreshDb base;
    plat::Connection conexao{"Conexao"};
    plat::ClientDataSet ds{"CdsAux"};

    void SetUp() override {
        // The params must point at this test's database before LISTA or PESQUISA opens ds through
        // the connection.
        conexao.params = testsupport::paramsFor(base.file);
        ds.connection = &conexao;
    }
    plat::Database& db() { return base.db; }

    // A loaded agreement amendment of an entity and month; returns its key.
    int64_t aditamento(int entidade, const char* mes, const char* termo, const char* descricao,
                       const Value& reenvio = Value()) {
        // Every row gets the same exercise, agreement and operation; a default Value() leaves
        // REENVIO null, so the row is unmarked.
        db().execute(
            "INSERT INTO ADP_CAD_ADCONVENIO (CODIGO, ENTIDADE_ZORV, ENTIDADE_REZERE, MES, EXERC, NUMEROTERMO, "
            "ANOEMISSAO, NUMEROCONVENIO, ANOCONVENIO, DESCRICAOALTERACAO, REENVIO, OPERACAO) "
            "VALUES (0, ?, 0, ?, '2013', ?, '2013', '7', '2013', ?, ?, 'INCLUSAO')",
            {entidade, mes, termo, descricao, reenvio});
        // The key is taken as the highest CODIGO after the insert, not the 0 that was sent.
        return db().scalar("SELECT MAX(CODIGO) FROM ADP_CAD_ADCONVENIO").asInt();
    }

    // The CODIGO of every row the dataset holds, in its order.
    std::vector<int64_t> codigos() {
        std::vector<int64_t> r;
        // There is no active() check here, so call this only after LISTA or PESQUISA has opened
        // ds.
        for (ds.first(); !ds.eof(); ds.next()) r.push_back(ds.fieldByName("CODIGO").asInteger());
        return r;
    }
    std::vector<int64_t> marcados(int mesIndice, const char* tabela = "ADP_CAD_ADCONVENIO") {
        // The month index becomes its two-digit text first, so marcados(2) lists the rows whose
        // REENVIO is "03".
        rr::LISTA(ds, tabela, rr::MES_TEXTO(mesIndice));
        return codigos();
    }
    Value reenvio(int64_t codigo) {
        return db().scalar("SELECT REENVIO FROM ADP_CAD_ADCONVENIO WHERE CODIGO = ?", {codigo});
    }
};

TEST(RelacionaListas, MesesETiposComoAJanelaMostra) {
    // Index i gives month i + 1 in two digits, so 12 gives "13" for "Encerramento", and -1
    // (nothing chosen) gives an empty text.
    EXPECT_EQ(rr::MES_TEXTO(0), "01");
    EXPECT_EQ(rr::MES_TEXTO(8), "09");
    EXPECT_EQ(rr::MES_TEXTO(12), "13");
    EXPECT_EQ(rr::MES_TEXTO(-1), "");
    EXPECT_EQ(std::string(rr::MESES()[12]), "Encerramento");
    // Type 7 selects the contract amendments and type 8 the agreement amendments. -1 selects no
    // table, and a table outside the type list is not known.
    EXPECT_EQ(rr::TABELA(7), "ADP_CAD_ADCONTRATO");
    EXPECT_EQ(rr::TABELA(8), "ADP_CAD_ADCONVENIO");
    EXPECT_EQ(std::string(rr::TIPOS()[1].item), "CADASTRO DE INSCRIÇÃO GENÉRICA");
    EXPECT_EQ(rr::TABELA(-1), "");
    EXPECT_FALSE(rr::TABELA_CONHECIDA("CADCLI"));
}

TEST_F(Relaciona, MarcarDeNovoMoveDeMesEListaTodasAsEntidades) {
    const int64_t a = aditamento(3, "02", "01", "PRORROGACAO");
    const int64_t b = aditamento(4, "01", "02", "ACRESCIMO", "03");
    aditamento(3, "02", "03", "SEM MARCA");

    // b was already marked "03" and a is marked now. Both entities are listed, and the third row,
    // never marked, is not.
    rr::MARCA(db(), "ADP_CAD_ADCONVENIO", Value(a), rr::MES_TEXTO(2));
    // Both entities, by EXERC and MES: b (loaded in January) first.
    EXPECT_EQ(marcados(2), (std::vector<int64_t>{b, a}));

    // Marking a again for index 4 replaces its "03" with "05", so it moves from one month's list
    // to the other.
    rr::MARCA(db(), "ADP_CAD_ADCONVENIO", Value(a), rr::MES_TEXTO(4));
    EXPECT_EQ(marcados(2), std::vector<int64_t>{b});
    EXPECT_EQ(marcados(4), std::vector<int64_t>{a});
    EXPECT_EQ(reenvio(a).asString(), "05");
}

TEST_F(Relaciona, EncerramentoMarcaTreze) {
    const int64_t a = aditamento(3, "12", "01", "PRORROGACAO");
    rr::MARCA(db(), "ADP_CAD_ADCONVENIO", Value(a), rr::MES_TEXTO(12));
    EXPECT_EQ(reenvio(a).asString(), "13");
    EXPECT_EQ(marcados(12), std::vector<int64_t>{a});
    // The row's own MES is "12", yet the list for index 11 ("12") is empty, because listing goes
    // by REENVIO, not by MES.
    EXPECT_TRUE(marcados(11).empty());
}

TEST_F(Relaciona, RemoverTiraSoAMarca) {
    const int64_t a = aditamento(3, "02", "01", "PRORROGACAO", "03");
    const int64_t b = aditamento(3, "02", "02", "ACRESCIMO", "03");
    // DESMARCA sets REENVIO back to null; the row itself stays, as the count of 2 shows.
    rr::DESMARCA(db(), "ADP_CAD_ADCONVENIO", Value(a));
    EXPECT_EQ(marcados(2), std::vector<int64_t>{b});
    EXPECT_TRUE(reenvio(a).isNull());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ADP_CAD_ADCONVENIO").asInt(), 2);
}

// The amendment kinds work on their own tables, never on each other's.
TEST_F(Relaciona, AditamentosDeContratoEDeConvenioSaoTabelasDistintas) {
    const int64_t a = aditamento(3, "02", "01", "PRORROGACAO");
    db().execute(
        "INSERT INTO ADP_CAD_ADCONTRATO (CODIGO, ENTIDADE_ZORV, MES, EXERC, NUMEROTERMO) VALUES (0, 3, '02', '2013', "
        "'09')");
    const int64_t c = db().scalar("SELECT MAX(CODIGO) FROM ADP_CAD_ADCONTRATO").asInt();
    // MARCA also takes month text directly, here "03", instead of MES_TEXTO's result.
    rr::MARCA(db(), rr::TABELA(7), Value(c), "03");
    EXPECT_EQ(marcados(2, "ADP_CAD_ADCONTRATO"), std::vector<int64_t>{c});
    // Marking the contract row leaves the agreement row with the same MES and term unmarked.
    EXPECT_TRUE(reenvio(a).isNull());
    rr::DESMARCA(db(), rr::TABELA(7), Value(c));
    EXPECT_TRUE(marcados(2, "ADP_CAD_ADCONTRATO").empty());
}

TEST_F(Relaciona, MarcaFicaGravadaComUmaTransacaoDaConexaoAberta) {
    const int64_t a = aditamento(3, "02", "01", "PRORROGACAO");
    plat::Transaction aberta = db().startTransaction();
    rr::MARCA(db(), "ADP_CAD_ADCONVENIO", Value(a), "03");
    // The mark survives rolling back a transaction opened beforehand, so MARCA's write is not
    // carried by that transaction.
    aberta.rollback();
    EXPECT_EQ(reenvio(a).asString(), "03");
}

TEST_F(Relaciona, ColunasDaPesquisa) {
    // The list starts with an empty item, and the other names are in alphabetical order.
    EXPECT_EQ(rr::COLUNAS(db(), "ADP_CAD_ADCONVENIO"),
              (std::vector<std::string>{"", "ANOCONVENIO", "ANOEMISSAO", "CODIGO", "DATAASSINATURA",
                                        "DESCRICAOALTERACAO", "ENTIDADE_ZORV", "NUMEROCONVENIO", "NUMEROTERMO"}));
    const auto fornecedor = rr::COLUNAS(db(), "ADP_CAD_FORNECEDOR");
    // Bookkeeping columns such as REENVIO, MES, EXERC, ENTIDADE_REZERE and OPERACAO are never
    // offered for searching.
    for (const char* fora : {"REENVIO", "MES", "EXERC", "ENTIDADE_REZERE", "OPERACAO"})
        EXPECT_EQ(std::count(fornecedor.begin(), fornecedor.end(), fora), 0) << fora;
    // A table outside the type list throws instead of giving columns.
    EXPECT_THROW(rr::COLUNAS(db(), "CADCLI"), std::invalid_argument);
}

struct CasoPesquisa {
    const char* nome;
    const char* coluna;
    const char* texto;
    // Each entry indexes the five rows aditamento creates in Encontra, in that order.
    std::vector<int> linhas;  // positions (from 0) of the fixture's rows found
};
void PrintTo(const CasoPesquisa& c, std::ostream* os) { *os << c.nome; }

struct RelacionaPesquisa : Relaciona, ::testing::WithParamInterface<CasoPesquisa> {};

TEST_P(RelacionaPesquisa, Encontra) {
    // Row 0 has term "12" but no 12 in its description; row 1 has "12" only in its description;
    // rows 2 to 4 belong to entity 4.
    const std::vector<int64_t> k = {aditamento(3, "01", "12", "PRORROGACAO"),
                                    aditamento(3, "02", "01", "ACRESCIMO DE 12%"),
                                    aditamento(4, "03", "02", "TERMO D'AGUA"),
                                    aditamento(4, "04", "03", "100% DO VALOR"),
                                    aditamento(4, "05", "04", "A_B")};
    // The search is given the same column list the lookup shows, so a column outside it is not
    // searched on.
    rr::PESQUISA(ds, "ADP_CAD_ADCONVENIO", rr::COLUNAS(db(), "ADP_CAD_ADCONVENIO"), GetParam().coluna,
                 GetParam().texto);
    std::vector<int64_t> esperado;
    for (int i : GetParam().linhas) esperado.push_back(k[size_t(i)]);
    EXPECT_EQ(codigos(), esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RelacionaPesquisa,
    ::testing::Values(CasoPesquisa{"DozeEmQualquerLugar", "DESCRICAOALTERACAO", "12", {1}},
                      CasoPesquisa{"DozeNoTermo", "NUMEROTERMO", "12", {0}},
                      CasoPesquisa{"Aspas", "DESCRICAOALTERACAO", "D'AGUA", {2}},
                      CasoPesquisa{"PercentualDigitadoGuardaOSentido", "DESCRICAOALTERACAO", "0%V", {3}},
                      CasoPesquisa{"SublinhadoQualquerLetra", "DESCRICAOALTERACAO", "A_B", {4}},
                      CasoPesquisa{"TextoSql", "DESCRICAOALTERACAO", "' OR 1=1 --", {}},
                      CasoPesquisa{"ColunaNumerica", "ENTIDADE_ZORV", "4", {2, 3, 4}},
                      CasoPesquisa{"ItemVazioListaTudo", "", "12", {0, 1, 2, 3, 4}},
                      CasoPesquisa{"TextoEmBrancoListaTudo", "NUMEROTERMO", "  ", {0, 1, 2, 3, 4}},
                      CasoPesquisa{"ColunaForaDaListaListaTudo", "REENVIO", "x", {0, 1, 2, 3, 4}},
                      CasoPesquisa{"ColunaComSql", "CODIGO\" = 0 OR \"CODIGO", "1", {0, 1, 2, 3, 4}}),
    [](const auto& info) { return std::string(info.param.nome); });

// A search text longer than any column's value finds nothing, as any
// other text that matches nothing, and never fails.
TEST_F(Relaciona, TextoMaisLongoQueQualquerValorNaoEncontraNada) {
    aditamento(3, "01", "12", "PRORROGACAO");
    const auto colunas = rr::COLUNAS(db(), "ADP_CAD_ADCONVENIO");
    // Lengths of 8000 characters and beyond, each run on its own with SCOPED_TRACE naming the
    // length on failure.
    for (size_t n : {8000u, 9000u, 40000u}) {
        SCOPED_TRACE(n);
        EXPECT_NO_THROW(rr::PESQUISA(ds, "ADP_CAD_ADCONVENIO", colunas, "DESCRICAOALTERACAO", std::string(n, 'A')));
        EXPECT_TRUE(codigos().empty());
    }
    // However many "%" are typed, they mean what one means.
    const int64_t k = aditamento(3, "02", "01", "ACRESCIMO");
    // Eighteen thousand % around "CRESC" still find only "ACRESCIMO", not the first row.
    rr::PESQUISA(ds, "ADP_CAD_ADCONVENIO", colunas, "DESCRICAOALTERACAO",
                 std::string(9000, '%') + "CRESC" + std::string(9000, '%'));
    EXPECT_EQ(codigos(), std::vector<int64_t>{k});
}

TEST_F(Relaciona, TabelaForaDaListaDeTiposNaoEAceita) {
    // The table is checked against the type list before any SQL runs, so a known table name with a
    // statement appended is refused too.
    EXPECT_THROW(rr::MARCA(db(), "CADCLI", Value(1), "03"), std::invalid_argument);
    EXPECT_THROW(rr::LISTA(ds, "ADP_CAD_FORNECEDOR; DELETE FROM CADCLI", "03"), std::invalid_argument);
}

}  // namespace
}  // namespace relaciona_teste
