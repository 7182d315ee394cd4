/*
 * Tests TReenvio, the engine behind the resend window, directly against the database. MARCA marks
 * one row found by a key for a month and status, MARCA_TODOS marks a whole table, LISTA fills a
 * dataset with a month's marked rows, CHAVE_DA_LISTA reads a key back from the list's current row,
 * LIMPA and LIMPA_TODOS clear marks, and TEXTO_STATUS words a count. The fixture seeds every table
 * the eight types touch. A parameterised test runs the mark, remark-in-another-month and clear
 * cycle once per type; the other tests cover whole-table marks, commitment filtering, independence
 * from an open transaction, keys that find nothing, and the list columns.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/dm.h"
#include "loading/Reenvio.h"
#include "support/instalacao.h"

namespace reenvio_marcas_teste {
namespace {

using plat::Date;
using plat::Value;

// The registers of a small municipality: two or three rows per table, and
// commitments of every kind the whole-table mark must tell apart.
struct MarcasReenvio : ::testing::Test {
    testsupport::Instalacao inst;
    // One dataset reused by every LISTA call; each call refills it, and CHAVE_DA_LISTA reads its
    // current row.
    plat::ClientDataSet lista{"cdsQuery"};

    plat::Database& db() { return inst.db(); }
    // A new engine over the installation's connection each time it is called.
    TReenvio motor() { return TReenvio(inst.dm().Conexao); }

    void SetUp() override {
        inst.cliente();
        // The second name holds a quote and an ampersand, and it is the row the supplier case
        // marks and lists.
        for (auto [codif, nome] : {std::pair{1, "ALFA LTDA"}, {2, "D'ÁVILA & FILHOS"}, {3, "GAMA SA"}})
            db().execute("INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (?, ?, '12345678000190')", {codif, nome});
        for (const char* c : {"0001/13", "0002/13"})
            db().execute("INSERT INTO CONTRATOS (CODIGO, OBJETO, VALCON) VALUES (?, 'OBRA', 100)", {c});
        for (int c : {1, 2})
            db().execute("INSERT INTO CADCONV (CONVENIO, ESPECIF, VALOR) VALUES (?, 'SUBVENÇÃO SOCIAL', 50)", {c});
        db().execute("INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('001', 'GERAL')");
        for (const char* c : {"100", "110"})
            db().execute("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('001', ?, 'X')", {c});
        db().execute("INSERT INTO CONPLA_TCE (BALCO, TITCO) VALUES ('111111900', 'BANCOS')");
        for (const char* c : {"9101", "9102"})
            db().execute("INSERT INTO DESCON (CONTA, EMPRESA, RECUR, BALCO_TCE) VALUES (?, 1, 'MOVTO', '111111900')",
                         {c});
        // Ficha 1 is budgetary (EXTRA 'N') and ficha 2 extra-budgetary (EXTRA 'S').
        db().execute("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO) VALUES (1, 1, 'N', '333903900')");
        db().execute("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO) VALUES (2, 1, 'S', '321110000')");
        // PKEMP: ficha, value, type. Only 1 and 6 are budgetary commitments
        // of a value above 0 and not "RD"; 3 comes marked for February.
        struct E {
            int pkemp, ficha;
            const char* vadem;
            const char* tpem;
        };
        // Tracing the filter: 1 (ficha 1, 100, OR) and 6 (ficha 1, 20, GL) pass; 2 has value 0, 3
        // is on the extra ficha, 4 is "RD" and 5 is negative.
        for (E e : {E{1, 1, "100", "OR"}, E{2, 1, "0", "OR"}, E{3, 2, "50", "OR"}, E{4, 1, "10", "RD"},
                    E{5, 1, "-5", "GL"}, E{6, 1, "20", "GL"}})
            db().execute(
                "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, VADEM, TPEM, CODIF, DATAE, PRODU) "
                "VALUES (?, ?, ?, ?, ?, 1, '2013-03-05', 'MATERIAL')",
                {e.pkemp, e.pkemp * 10, e.ficha, plat::Money::parse(e.vadem), e.tpem});
        db().execute("UPDATE DESPES SET REENVIO = 2, TIPOREENVIO = 'INCLUSAO' WHERE PKEMP = 3");
        // Two amendments of one contract differing only by date, so their key must carry the date.
        for (const char* d : {"2013-03-01", "2013-04-01"})
            db().execute(
                "INSERT INTO CONTRATOSADITAMENTO (CONTRATO, DTLAN, DESCRICAO, VALOR) VALUES "
                "('0001/13', ?, 'PRAZO', 10)",
                {d});
        // Likewise two amendments of agreement 1, on March 1 and May 2.
        for (const char* d : {"2013-03-01", "2013-05-02"})
            db().execute("INSERT INTO CADCONVADITAMENTO (CONVENIO, DTLAN, DESCRICAO, VALOR) VALUES (1, ?, 'VALOR', 5)",
                         {d});
    }

    // The month's list through the engine, as (key text, status) pairs.
    std::vector<std::pair<std::string, std::string>> listados(int tipo, int mes, const char* chave) {
        // Refills `lista` for the type and month, then reads every row from the first on.
        motor().LISTA(tipo, mes, lista);
        std::vector<std::pair<std::string, std::string>> r;
        for (lista.first(); !lista.eof(); lista.next())
            r.emplace_back(lista.fieldByName(chave).asString(), lista.fieldByName("STATUS").asString());
        return r;
    }
    // Runs a COUNT query and returns its single value.
    int64_t conta(const std::string& sql, const plat::Params& p = {}) { return db().scalar(sql, p).asInt(); }
};

// ---- one row of every type ---------------------------------------------------------------

struct CasoTipo {
    const char* nome;
    int tipo;
    // Key text, an optional second part and an optional date; types that need fewer leave the rest
    // empty.
    TChaveReenvio chave;  // what the type's lookup gives
    const char* colunaLista;
    const char* chaveListada;
    // A FROM ... WHERE prefix ending in AND, to which the test appends its conditions.
    const char* linhaMarcada;  // the row's mark read back from its table
};
// Names each case by `nome` in gtest's output.
void PrintTo(const CasoTipo& c, std::ostream* os) { *os << c.nome; }

struct MarcaUmaLinha : MarcasReenvio, ::testing::WithParamInterface<CasoTipo> {};

TEST_P(MarcaUmaLinha, MarcaRemarcaNoutroMesELimpaPelaLinhaDaLista) {
    const CasoTipo& c = GetParam();
    TReenvio m = motor();
    // The return value is the number of rows marked.
    EXPECT_EQ(m.MARCA(c.tipo, 3, "INCLUSAO", c.chave), 1);
    EXPECT_EQ(listados(c.tipo, 3, c.colunaLista),
              (std::vector<std::pair<std::string, std::string>>{{c.chaveListada, "INCLUSAO"}}));
    // One row gives the singular wording.
    EXPECT_EQ(TReenvio::TEXTO_STATUS(lista.recordCount()), "1 Registro Selecionado para Reenvio");
    // The monthly registers writer reads the month as a quoted number.
    EXPECT_EQ(conta(std::string("SELECT COUNT(*) FROM ") + c.linhaMarcada + " REENVIO = '3'"), 1);

    // Marked again for May: gone from March, in May with the new status.
    EXPECT_EQ(m.MARCA(c.tipo, 5, "ALTERACAO", c.chave), 1);
    EXPECT_TRUE(listados(c.tipo, 3, c.colunaLista).empty());
    EXPECT_EQ(listados(c.tipo, 5, c.colunaLista),
              (std::vector<std::pair<std::string, std::string>>{{c.chaveListada, "ALTERACAO"}}));

    // "Remover &Seleção" reads the key from the list's current row.
    const auto k = TReenvio::CHAVE_DA_LISTA(c.tipo, lista);
    ASSERT_TRUE(k);
    // Clears both REENVIO and TIPOREENVIO, as the count below checks.
    EXPECT_EQ(m.LIMPA(c.tipo, *k), 1);
    EXPECT_TRUE(listados(c.tipo, 5, c.colunaLista).empty());
    EXPECT_EQ(conta(std::string("SELECT COUNT(*) FROM ") + c.linhaMarcada +
                    " (REENVIO IS NOT NULL OR TIPOREENVIO IS NOT NULL)"),
              0);
    // Zero rows give the "Nenhum" wording.
    EXPECT_EQ(TReenvio::TEXTO_STATUS(lista.recordCount()), "Nenhum Registro Selecionado pra Reenvio");
}

// The last argument turns each case's `nome` into its test name.
INSTANTIATE_TEST_SUITE_P(
    Tipos, MarcaUmaLinha,
    ::testing::Values(
        CasoTipo{"FornecedorPeloNumero", TC_FORNECEDORES, {"2", "", {}}, "CODIGO", "2", "DESFOR WHERE CODIF = 2 AND"},
        CasoTipo{"Contrato",
                 TC_CONTRATOS,
                 {"0002/13", "", {}},
                 "CODIGO",
                 "0002/13",
                 "CONTRATOS WHERE CODIGO = '0002/13' AND"},
        CasoTipo{"Convenio", TC_CONVENIOS, {"2", "", {}}, "CONVENIO", "2", "CADCONV WHERE CONVENIO = 2 AND"},
        CasoTipo{"CodigoDeAplicacaoPorGrupoECodigo",
                 TC_APLICACAO,
                 {"001", "110", {}},
                 "CODIGO",
                 "110",
                 "VINCODIGO WHERE VINCODIGO = '110' AND"},
        CasoTipo{"ContaBancaria", TC_BANCARIO, {"9102", "", {}}, "CONTA", "9102", "DESCON WHERE CONTA = '9102' AND"},
        CasoTipo{"EmpenhoExtraorcamentarioEscolhidoUmAUm",
                 TC_EMPENHOS,
                 {"5", "", {}},
                 "PKEMP",
                 "5",
                 "DESPES WHERE PKEMP = 5 AND"},
        CasoTipo{"AditamentoDeContratoPorContratoEData",
                 TC_ADITAMENTO_CONTRATO,
                 {"0001/13", "", Date{2013, 4, 1}},
                 "CONTRATO",
                 "0001/13",
                 "CONTRATOSADITAMENTO WHERE DTLAN = '2013-04-01' AND"},
        CasoTipo{"AditamentoDeConvenioPorConvenioEData",
                 TC_ADITAMENTO_CONVENIO,
                 {"1", "", Date{2013, 5, 2}},
                 "CONVENIO",
                 "1",
                 "CADCONVADITAMENTO WHERE DTLAN = '2013-05-02' AND"}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---- whole tables ---------------------------------------------------------------------------

TEST_F(MarcasReenvio, TabelaInteiraMarcaTodasAsLinhas) {
    // Each count equals the rows seeded for that type; commitments are left to the next test.
    const std::pair<int, int> esperado[] = {{TC_FORNECEDORES, 3},       {TC_CONTRATOS, 2}, {TC_CONVENIOS, 2},
                                            {TC_APLICACAO, 2},          {TC_BANCARIO, 2},  {TC_ADITAMENTO_CONTRATO, 2},
                                            {TC_ADITAMENTO_CONVENIO, 2}};
    for (auto [tipo, linhas] : esperado) {
        // Labels failures with the type's item text.
        SCOPED_TRACE(TIPOS_REENVIO[tipo].item);
        EXPECT_EQ(motor().MARCA_TODOS(tipo, 12, "ALTERACAO"), linhas);
        motor().LISTA(tipo, 12, lista);
        EXPECT_EQ(lista.recordCount(), linhas);
        // More than one row gives the plural wording.
        EXPECT_EQ(TReenvio::TEXTO_STATUS(lista.recordCount()),
                  std::to_string(linhas) + " Registros Selecionados para Reenvio");
    }
}

// Of the six commitments only 1 and 6 pass the filter, so 2 are marked.
TEST_F(MarcasReenvio, EmpenhosDaTabelaInteiraSoOrcamentariosDeValorPositivoForaDeRD) {
    EXPECT_EQ(motor().MARCA_TODOS(TC_EMPENHOS, 3, "INCLUSAO"), 2);
    EXPECT_EQ(listados(TC_EMPENHOS, 3, "PKEMP"),
              (std::vector<std::pair<std::string, std::string>>{{"1", "INCLUSAO"}, {"6", "INCLUSAO"}}));
    // The extra-budgetary one keeps its February mark; the others stay unmarked.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM DESPES WHERE PKEMP = 3 AND REENVIO = 2 AND TIPOREENVIO = 'INCLUSAO'"), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM DESPES WHERE PKEMP IN (2, 4, 5) AND REENVIO IS NULL"), 3);

    // What the registers writer re-sends for March: the month as a quoted
    // number, budgetary, of a value above 0, not "RD".
    motor().MARCA(TC_EMPENHOS, 3, "ALTERACAO", {"4", "", {}});
    EXPECT_EQ(conta("SELECT COUNT(*) FROM DESPES WHERE REENVIO = '3'"), 3);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM DESPES INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA WHERE DESPES.REENVIO = "
                    "'3' AND DESDIS.EXTRA='N' AND DESPES.VADEM > 0 AND DESPES.TPEM<>'RD'"),
              2);
}

// The count returned for suppliers is 2, the rows marked in March and July; for commitments it is
// 6, the number of DESPES rows seeded.
TEST_F(MarcasReenvio, RemoverTodosLimpaTodosOsMesesDaTabelaEMaisNenhuma) {
    TReenvio m = motor();
    m.MARCA(TC_FORNECEDORES, 3, "INCLUSAO", {"1", "", {}});
    m.MARCA(TC_FORNECEDORES, 7, "ALTERACAO", {"3", "", {}});
    m.MARCA(TC_CONTRATOS, 3, "INCLUSAO", {"0001/13", "", {}});
    m.MARCA(TC_EMPENHOS, 3, "INCLUSAO", {"1", "", {}});
    EXPECT_EQ(m.LIMPA_TODOS(TC_FORNECEDORES), 2);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM DESFOR WHERE REENVIO IS NOT NULL OR TIPOREENVIO IS NOT NULL"), 0);
    EXPECT_EQ(m.LIMPA_TODOS(TC_EMPENHOS), 6);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM DESPES WHERE REENVIO IS NOT NULL"), 0);
    // Another table's marks stay.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CONTRATOS WHERE REENVIO = 3"), 1);
}

// A mark and its clearing stand by themselves: a unit of work the
// connection has open and then rolls back takes neither with it.
TEST_F(MarcasReenvio, MarcaELimpezaGravadasComUmaTransacaoDaConexaoAberta) {
    // A mark made while the connection holds an open transaction stays after that transaction
    // rolls back.
    TReenvio m = motor();
    {
        plat::Transaction aberta = db().startTransaction();
        EXPECT_EQ(m.MARCA(TC_CONTRATOS, 3, "INCLUSAO", {"0001/13", "", {}}), 1);
        EXPECT_EQ(m.MARCA_TODOS(TC_FORNECEDORES, 4, "ALTERACAO"), 3);
        aberta.rollback();
    }
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CONTRATOS WHERE REENVIO = 3 AND TIPOREENVIO = 'INCLUSAO'"), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM DESFOR WHERE REENVIO = 4"), 3);
    {
        plat::Transaction aberta = db().startTransaction();
        // The clearing also survives the rollback, leaving no supplier marked.
        EXPECT_EQ(m.LIMPA_TODOS(TC_FORNECEDORES), 3);
        aberta.rollback();
    }
    EXPECT_EQ(conta("SELECT COUNT(*) FROM DESFOR WHERE REENVIO IS NOT NULL"), 0);
}

// ---- keys that find nothing ----------------------------------------------------------------

TEST_F(MarcasReenvio, ChavesComAspasOuQueNaoSaoNumeroNaoMarcamNada) {
    // Keys holding quotes or SQL text, a non-number key for a numeric table, a date with no
    // amendment and a lone quote all match no row.
    TReenvio m = motor();
    EXPECT_EQ(m.MARCA(TC_FORNECEDORES, 3, "INCLUSAO", {"1 OR 1=1", "", {}}), 0);
    EXPECT_EQ(m.MARCA(TC_CONTRATOS, 3, "INCLUSAO", {"0001/13' OR '1'='1", "", {}}), 0);
    EXPECT_EQ(m.MARCA(TC_CONVENIOS, 3, "INCLUSAO", {"x", "", {}}), 0);
    EXPECT_EQ(m.MARCA(TC_ADITAMENTO_CONTRATO, 3, "INCLUSAO", {"0001/13", "", Date{2013, 3, 2}}), 0);
    EXPECT_EQ(m.LIMPA(TC_EMPENHOS, {"'", "", {}}), 0);
    for (const char* t : {"DESFOR", "CONTRATOS", "CADCONV", "CONTRATOSADITAMENTO"})
        EXPECT_EQ(conta(std::string("SELECT COUNT(*) FROM ") + t + " WHERE REENVIO IS NOT NULL"), 0) << t;
}

// A list never filled and an April list with nothing marked both give no key.
TEST_F(MarcasReenvio, ListaFechadaOuVaziaNaoDaChave) {
    EXPECT_FALSE(TReenvio::CHAVE_DA_LISTA(TC_FORNECEDORES, lista));
    motor().LISTA(TC_FORNECEDORES, 4, lista);
    EXPECT_FALSE(TReenvio::CHAVE_DA_LISTA(TC_FORNECEDORES, lista));
}

TEST_F(MarcasReenvio, ColunasDasListasComoAJanelaAsMostra) {
    const std::vector<std::vector<std::string>> colunas = {
        {"CODIGO", "CPF_CNPJ", "NOME", "REF", "STATUS"},
        {"CODIGO", "OBJETO", "VALCON", "REENVIO", "STATUS"},
        {"CONVENIO", "ESPECIFICAÇÃO", "VALOR", "REENVIO", "STATUS"},
        {"GRUPO", "NOME_GRUPO", "CODIGO", "NOME_CODIGO", "STATUS"},
        {"CONTA", "RECUR", "BALCO_TCE", "TITCO", "STATUS"},
        {"EMPENHO", "PKEMP", "TPEM", "HISTORICO", "DATA", "VALOR", "STATUS"},
        {"CONTRATO", "DTLAN", "DESCRICAO", "VALOR", "REENVIO", "STATUS"},
        {"CONVENIO", "DTLAN", "DESCRICAO", "VALOR", "REENVIO", "STATUS"}};
    // Month 1 has no marks, so each list is empty but still carries its columns, in TIPOS_REENVIO
    // order.
    for (int tipo = 0; tipo < 8; ++tipo) {
        motor().LISTA(tipo, 1, lista);
        std::vector<std::string> nomes;
        for (int i = 0; i < lista.fieldCount(); ++i) nomes.push_back(lista.field(i).name());
        EXPECT_EQ(nomes, colunas[tipo]) << TIPOS_REENVIO[tipo].item;
    }
}

}  // namespace
}  // namespace reenvio_marcas_teste
