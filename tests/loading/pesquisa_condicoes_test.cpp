/*
 * Checks the search builders of Pesquisas against a seeded database. Each CONDICAO_* function
 * turns a filter into a TCondicao that carries SQL and bound values, and each test opens that SQL
 * through one reused ClientDataSet to compare the keys returned. The commitment search runs both
 * its list statement and its totals statement from one condition, and the totals read off the list
 * must agree with them. Bad field text must raise TErroCampo naming the field, and typed quotes,
 * percent signs or SQL text must only match as data. The shared LIKE and checklist helpers are
 * tested on the exact text they produce.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "app/dm.h"
#include "loading/Pesquisas.h"
#include "support/instalacao.h"

namespace pesquisa_condicoes_teste {
namespace {

using plat::Date;
using plat::Money;
using plat::Value;

// Suppliers, allocations and commitments enough to tell every criterion
// apart: budgetary, restos a pagar and extra-budgetary allocations; paid,
// unpaid and cancelled commitments; names with a quote and an accent.
struct CondicoesPesquisa : ::testing::Test {
    // Reused by every abre call; the tests read totals and fields from it after abre returns.
    testsupport::Instalacao inst;
    plat::ClientDataSet cds{"QUERY1"};

    plat::Database& db() { return inst.db(); }

    void SetUp() override {
        inst.cliente();
        struct F {
            int codif;
            const char* nome;
            const char* fantasia;
            const char* insmf;
        };
        // Supplier 4 has a null fantasy name, 3 has a quote and an accent, and codes 1 and 12
        // share the leading "1" that prefix searches on the code rely on.
        for (F f : {F{1, "ALFA COMERCIO LTDA", "ALFA", "11222333000144"},
                    F{2, "BETA SERVICOS", "SERVBETA", "98765432100"}, F{3, "D'ÁVILA OBRAS", "DAVILA", "11222333000225"},
                    F{4, "ALFA BETA PRODUTOS", NULL, "55666777000188"}, F{12, "ZETA", "ZZ", "12312312312"}})
            db().execute("INSERT INTO DESFOR (CODIF, NOME, NOM_FANT, INSMF) VALUES (?, ?, ?, ?)",
                         {f.codif, f.nome, f.fantasia ? Value(f.fantasia) : Value(), f.insmf});
        // Allocation 1: entity 1, EXTRA 'N', local 020101, functional beginning 04.122; it holds
        // commitments 1, 2 and 5.
        db().execute(
            "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, CODLO, CFPRO) VALUES "
            "(1, 1, 'N', '333903000', '020101', '04.122.0002.2001.0000')");
        // Allocation 2: entity 1, EXTRA 'S', plan beginning 3211; the restos cases find its
        // commitment 3 alone.
        db().execute(
            "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, CODLO, CFPRO) VALUES "
            "(2, 1, 'S', '321110000', '020102', '10.301.0003.2002.0000')");
        // Allocation 3: entity 2, EXTRA 'S', local 010101; SoExtras and Entidade find its
        // commitment 4 alone.
        db().execute(
            "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, CODLO, CFPRO) VALUES "
            "(3, 2, 'S', '218810000', '010101', '01.031.0001.2001.0000')");
        struct E {
            int pkemp, ficha, codif;
            const char *vadem, *vapag, *anula, *tpem, *datae, *produ;
            const char* tipo;
        };
        // Commitment 1 paid in full, 2 unpaid, 3 partly paid with null TIPO, 4 paid in full, 5
        // cancelled for its whole value.
        for (E e : {E{1, 1, 1, "100", "100", "0", "OR", "2013-03-05", "COMPRA DE MATERIAL", "PE"},
                    E{2, 1, 2, "50", "0", "0", "GL", "2013-03-06", "SERVIÇO D'ÁGUA 100%", "DJ"},
                    E{3, 2, 3, "30", "10", "0", "OR", "2013-01-10", "RESTO DE 2012", NULL},
                    E{4, 3, 4, "20", "20", "0", "AD", "2013-02-01", "ADIANTAMENTO", "PE"},
                    E{5, 1, 4, "40", "0", "40", "OR", "2013-02-02", "ANULADO", "CE"}})
            db().execute(
                "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, VADEM, VAPAG, ANULA, TPEM, DATAE, PRODU, TIPO, "
                "CATEC, VINGRUPO, VINCODIGO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '3.3.90.30.00', '110', "
                "'000')",
                {e.pkemp, e.pkemp, e.ficha, e.codif, Money::parse(e.vadem), Money::parse(e.vapag),
                 Money::parse(e.anula), e.tpem, e.datae, e.produ, e.tipo ? Value(e.tipo) : Value()});
        // Only commitment 1 gets order, process and reservation, so those criteria find 1 alone.
        db().execute("UPDATE DESPES SET NUMPED = '00123/13', PROC = '10/2013', RESERVA = 7 WHERE PKEMP = 1");
        // Commitment 2 alone gets link 220/001; every other keeps 110/000.
        db().execute("UPDATE DESPES SET VINGRUPO = '220', VINCODIGO = '001' WHERE PKEMP = 2");
        // Commitment 4 alone has a DESPESAD row.
        db().execute("INSERT INTO DESPESAD (PKEMP) VALUES (4)");
    }

    // Opens the dataset the way the windows do and gives one column.
    std::vector<std::string> abre(const std::string& sql, const TCondicao& c, const char* coluna) {
        // Closing first makes the new command and params take effect on open.
        cds.close();
        cds.connection = &inst.dm().Conexao;
        cds.commandText = sql;
        // Bound in the order the ? marks appear in the condition's SQL.
        cds.params = c.valores;
        cds.open();
        std::vector<std::string> r;
        // Leaves the cursor at eof; callers walk again from first() when they need other columns.
        for (cds.first(); !cds.eof(); cds.next()) r.push_back(cds.fieldByName(coluna).asString());
        return r;
    }
};

// ---- the commitment lookup's twenty criteria ----------------------------------------------

struct CasoEmpenho {
    const char* nome;
    TFiltroEmpenho filtro;
    // Expected keys in the order the list statement returns them.
    std::vector<std::string> pkemps;
};
void PrintTo(const CasoEmpenho& c, std::ostream* os) { *os << c.nome; }

// Takes a plain function pointer, so only lambdas without captures convert to it.
TFiltroEmpenho com(void (*f)(TFiltroEmpenho&)) {
    TFiltroEmpenho x;
    f(x);
    return x;
}

struct PesquisaEmpenhos : CondicoesPesquisa, ::testing::WithParamInterface<CasoEmpenho> {};

// List and totals are both built from the one condition c, so they must count the same rows.
TEST_P(PesquisaEmpenhos, ListaETotaisComAsMesmasCondicoes) {
    const TCondicao c = CONDICAO_EMPENHO(GetParam().filtro);
    EXPECT_EQ(abre(SQL_LISTA_EMPENHO(c), c, "PKEMP"), GetParam().pkemps);
    Money vadem, vapag;
    // abre left the cursor at eof, so the sums start again from first().
    for (cds.first(); !cds.eof(); cds.next()) {
        vadem += cds.fieldByName("VADEM").asMoney();
        vapag += cds.fieldByName("VAPAG").asMoney();
    }
    // What the window shows, read off the list.
    const TTotaisEmpenho daLista = TOTAIS_EMPENHO(cds);
    EXPECT_EQ(daLista.quant, int64_t(GetParam().pkemps.size()));
    EXPECT_EQ(daLista.vadem, vadem);
    EXPECT_EQ(daLista.vapag, vapag);
    // The totals statement yields one row; QUANT is compared as text with the expected count.
    const std::vector<std::string> quant = abre(SQL_TOTAIS_EMPENHO(c), c, "QUANT");
    ASSERT_EQ(quant.size(), 1u);
    EXPECT_EQ(quant[0], std::to_string(GetParam().pkemps.size()));
    // After abre the dataset holds the totals row, so these fields are the SQL sums.
    EXPECT_EQ(cds.fieldByName("VADEM").asMoney(), vadem);
    EXPECT_EQ(cds.fieldByName("VAPAG").asMoney(), vapag);
}

// The totals statement counts numbered rows and sums what is not null;
// the figures read off the list must do the same, and give 0 for nothing.
TEST_F(CondicoesPesquisa, TotaisDaListaIguaisAosDaConsultaComNulosESemLinhas) {
    // Commitment 2 loses its number and paid value and 3 its committed value, so counts and sums
    // must skip nulls.
    db().execute("UPDATE DESPES SET NEMPG = NULL, VAPAG = NULL WHERE PKEMP = 2");
    db().execute("UPDATE DESPES SET VADEM = NULL WHERE PKEMP = 3");
    // Empty name applies no filter, "BETA" matches some rows, and "NINGUEM" matches none, so the
    // sums come back null.
    for (const char* nome : {"", "BETA", "NINGUEM"}) {
        SCOPED_TRACE(nome);
        TFiltroEmpenho f;
        f.nome = nome;
        const TCondicao c = CONDICAO_EMPENHO(f);
        abre(SQL_LISTA_EMPENHO(c), c, "PKEMP");
        const TTotaisEmpenho t = TOTAIS_EMPENHO(cds);
        abre(SQL_TOTAIS_EMPENHO(c), c, "QUANT");
        EXPECT_EQ(t.quant, cds.fieldByName("QUANT").value().asInt());
        // A null SQL sum, as with no rows, must equal a zero Money from the list.
        EXPECT_EQ(t.vadem, cds.fieldByName("VADEM").isNull() ? Money() : cds.fieldByName("VADEM").asMoney());
        EXPECT_EQ(t.vapag, cds.fieldByName("VAPAG").isNull() ? Money() : cds.fieldByName("VAPAG").asMoney());
    }
    // A closed dataset has no rows, so its count is 0.
    cds.close();
    EXPECT_EQ(TOTAIS_EMPENHO(cds).quant, 0);
}

// Worked examples: PlanoDeConta "3211" finds 3 alone, whose allocation plan begins 321110000;
// LocalComBrancos "02    " leaves out 4, whose local is 010101; FuncionalEmParte keeps the filled
// "04.122." and finds 1, 2 and 5; CategoriaEmParte matches all, since every CATEC begins 3.3.90;
// APagar finds 2 (0 of 50) and 3 (10 of 30) but not 5, whose 40 is cancelled in full; typed SQL
// text finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Criterios, PesquisaEmpenhos,
    ::testing::Values(
        CasoEmpenho{"SemCriterio", {}, {"1", "2", "3", "4", "5"}},
        CasoEmpenho{
            "PagosEAPagarJuntosNaoFiltram", com([](auto& f) { f.pagos = f.aPagar = true; }), {"1", "2", "3", "4", "5"}},
        CasoEmpenho{"Pagos", com([](auto& f) { f.pagos = true; }), {"1", "3", "4"}},
        CasoEmpenho{"APagarSemOsAnulados", com([](auto& f) { f.aPagar = true; }), {"2", "3"}},
        CasoEmpenho{"OrcamentariaMaisRestosAPagar",
                    com([](auto& f) { f.orcamentaria = f.restos = true; }),
                    {"1", "2", "3", "5"}},
        CasoEmpenho{"SoExtras", com([](auto& f) { f.extras = true; }), {"4"}},
        CasoEmpenho{"RestosEPagos", com([](auto& f) { f.restos = f.pagos = true; }), {"3"}},
        CasoEmpenho{"NomeComecaComUmaEContemOutra", com([](auto& f) { f.nome = "ALFA;BETA"; }), {"4", "5"}},
        CasoEmpenho{"NomeComAspaEAcento", com([](auto& f) { f.nome = "d'ÁVILA"; }), {"3"}},
        CasoEmpenho{"NomeComPorcentoDigitado", com([](auto& f) { f.nome = "%SERV"; }), {"2"}},
        CasoEmpenho{"HistoricoComAspaEPorcento", com([](auto& f) { f.produ = "D'ÁGUA 100%"; }), {"2"}},
        CasoEmpenho{"HistoricoMinusculoComAcento", com([](auto& f) { f.produ = "serviço"; }), {"2"}},
        CasoEmpenho{"HistoricoComTextoSql", com([](auto& f) { f.produ = "' OR 1=1 --"; }), {}},
        CasoEmpenho{"NumeroDoEmpenho", com([](auto& f) { f.nemp = "2"; }), {"2"}},
        CasoEmpenho{"Pedido", com([](auto& f) { f.pedido = "00123/13"; }), {"1"}},
        CasoEmpenho{"PedidoEmBrancoNaoFiltra", com([](auto& f) { f.pedido = "     /  "; }), {"1", "2", "3", "4", "5"}},
        CasoEmpenho{"Reserva", com([](auto& f) { f.reserva = "7"; }), {"1"}},
        CasoEmpenho{"PlanoDeConta", com([](auto& f) { f.balco = "3211"; }), {"3"}},
        CasoEmpenho{"Processo", com([](auto& f) { f.processo = "10/2013"; }), {"1"}},
        CasoEmpenho{"VinculoGrupoECodigo",
                    com(
                        [](auto& f) {
                            // Group "2" begins 220 and code "001" matches, so only commitment 2
                            // passes; the rest are 110/000.
                            f.vincpre = "2";
                            f.vinccod = "001";
                        }),
                    {"2"}},
        CasoEmpenho{"DataDoEmpenho", com([](auto& f) { f.data = "05/03/2013"; }), {"1"}},
        CasoEmpenho{"DataEmBrancoNaoFiltra", com([](auto& f) { f.data = "  /  /    "; }), {"1", "2", "3", "4", "5"}},
        CasoEmpenho{"Entidade", com([](auto& f) { f.empresa = "2"; }), {"4"}},
        CasoEmpenho{"Ficha", com([](auto& f) { f.ficha = "2"; }), {"3"}},
        CasoEmpenho{"LocalComBrancosDaMascara", com([](auto& f) { f.local = "02    "; }), {"1", "2", "3", "5"}},
        CasoEmpenho{"FuncionalEmParte", com([](auto& f) { f.funcional = "04.122.    .    .    "; }), {"1", "2", "5"}},
        CasoEmpenho{"FuncionalEmBrancoNaoFiltra",
                    com([](auto& f) { f.funcional = "  .   .    .    .    "; }),
                    {"1", "2", "3", "4", "5"}},
        CasoEmpenho{"CategoriaEmParte", com([](auto& f) { f.categoria = "3.3.90.  .  "; }), {"1", "2", "3", "4", "5"}},
        CasoEmpenho{"FornecedorETipo",
                    com(
                        [](auto& f) {
                            // Supplier 4 has commitments 4 (AD) and 5 (OR); the type leaves 4.
                            f.codif = "4";
                            f.tpem = "AD";
                        }),
                    {"4"}},
        CasoEmpenho{"TiposMarcados",
                    com(
                        [](auto& f) {
                            // PE gives 1 and 4 and CE gives 5; unchecked DJ drops 2, and 3 with
                            // null TIPO matches no checked item.
                            f.tipos = {{"PE", true}, {"DJ", false}, {"CE", true}};
                        }),
                    {"1", "4", "5"}},
        CasoEmpenho{"TipoVazioMarcadoPegaOsNulos",
                    com(
                        [](auto& f) {
                            // A checked empty item matches the null TIPO of 3, and DJ adds 2.
                            f.tipos = {{"", true}, {"DJ", true}};
                        }),
                    {"2", "3"}}),
    [](const auto& info) { return std::string(info.param.nome); });

struct CasoCampoInvalido {
    const char* nome;
    TFiltroEmpenho filtro;
    // Field label expected in TErroCampo::campo() and, in double quotes, in what().
    const char* campo;
};
void PrintTo(const CasoCampoInvalido& c, std::ostream* os) { *os << c.nome; }

struct CampoInvalidoEmpenho : ::testing::TestWithParam<CasoCampoInvalido> {};

TEST_P(CampoInvalidoEmpenho, AvisoComONomeDoCampoESemPesquisa) {
    try {
        CONDICAO_EMPENHO(GetParam().filtro);
        // Reached only when no exception was thrown.
        FAIL() << "sem aviso";
    } catch (const TErroCampo& e) {
        EXPECT_EQ(e.campo(), GetParam().campo);
        // The message must name the field inside double quotes.
        EXPECT_NE(std::string(e.what()).find(std::string("\"") + GetParam().campo + "\""), std::string::npos);
    }
}

// A date partly typed fails while a wholly blank one does not filter; a day that does not exist in
// the month fails too.
INSTANTIATE_TEST_SUITE_P(
    Campos, CampoInvalidoEmpenho,
    ::testing::Values(CasoCampoInvalido{"EmpenhoSoComTraco", com([](auto& f) { f.nemp = "-"; }), "N Emp"},
                      CasoCampoInvalido{"EmpenhoComTracoNoMeio", com([](auto& f) { f.nemp = "12-3"; }), "N Emp"},
                      CasoCampoInvalido{"DataQueNaoExiste", com([](auto& f) { f.data = "31/02/2013"; }),
                                        "Data Empenho"},
                      CasoCampoInvalido{"DataEmParte", com([](auto& f) { f.data = "12/03/    "; }), "Data Empenho"},
                      CasoCampoInvalido{"FichaComLetra", com([](auto& f) { f.ficha = "1a"; }), "Ficha"},
                      CasoCampoInvalido{"EntidadeComAspa", com([](auto& f) { f.empresa = "3'"; }), "Entidade"},
                      CasoCampoInvalido{"FornecedorComLetra", com([](auto& f) { f.codif = "ABC"; }), "Cod. F"},
                      CasoCampoInvalido{"ReservaComLetra", com([](auto& f) { f.reserva = "7x"; }), "Reserva"}),
    [](const auto& info) { return std::string(info.param.nome); });

struct CasoPedido {
    const char* nome;
    // Text as the mask leaves it, blanks included.
    const char* digitado;
    const char* resultado;
};
void PrintTo(const CasoPedido& c, std::ostream* os) { *os << c.nome; }

struct PedidoEmpenho : ::testing::TestWithParam<CasoPedido> {};

TEST_P(PedidoEmpenho, ReescritoComOAnoDoExercicio) {
    // The exercise "2013" supplies the two-digit year "13" when the typed year is incomplete.
    EXPECT_EQ(NORMALIZA_PEDIDO(GetParam().digitado, "2013"), GetParam().resultado);
}

// "123  /  " pads the number to 00123 and takes year 13; a partial year "1 " or "9 " is replaced
// by 13; a complete year "12" is kept; all blanks give an empty text.
INSTANTIATE_TEST_SUITE_P(Textos, PedidoEmpenho,
                         ::testing::Values(CasoPedido{"NumeroEmParte", "123  /  ", "00123/13"},
                                           CasoPedido{"AnoEmParteTrocadoPeloExercicio", "00123/1 ", "00123/13"},
                                           CasoPedido{"OutroAnoEmParte", "45   /9 ", "00045/13"},
                                           CasoPedido{"CompletoComoDigitado", "00123/12", "00123/12"},
                                           CasoPedido{"EmBrancoEsvazia", "     /  ", ""}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(PedidoInvalido, NumeroComLetraAvisaOCampo) {
    try {
        // A letter in the number part makes it fail, naming "Pedido".
        NORMALIZA_PEDIDO("12a  /  ", "2013");
        FAIL();
    } catch (const TErroCampo& e) {
        EXPECT_EQ(e.campo(), "Pedido");
    }
}

// ---- suppliers --------------------------------------------------------------------------

struct CasoFornecedor {
    const char* nome;
    // opcao picks the field searched; filtro picks begins-with or contains.
    int opcao, filtro;
    std::string texto;
    std::vector<std::string> codigos;  // in order of name
};
void PrintTo(const CasoFornecedor& c, std::ostream* os) { *os << c.nome; }

struct PesquisaFornecedores : CondicoesPesquisa, ::testing::WithParamInterface<CasoFornecedor> {};

TEST_P(PesquisaFornecedores, EncontradosEmOrdemDeNome) {
    const CasoFornecedor& p = GetParam();
    const TCondicao c = CONDICAO_FORNECEDOR(p.opcao, p.filtro, p.texto);
    EXPECT_EQ(abre(SQL_FORNECEDOR(c), c, "CODIGO"), p.codigos);
}

// Blank text lists all by name: ALFA BETA PRODUTOS (4), ALFA COMERCIO (1), BETA SERVICOS (2),
// D'ÁVILA (3), ZETA (12). A code is matched exactly even with CONTEM, so "2" does not find 12.
// Lower case matches upper case, "_ETA" matches BETA and ZETA, and the fantasy name search skips
// supplier 4's null.
INSTANTIATE_TEST_SUITE_P(
    Opcoes, PesquisaFornecedores,
    ::testing::Values(
        CasoFornecedor{"VazioListaTodos", OPC_RAZAO_SOCIAL, FILTRO_COMECA, "  ", {"4", "1", "2", "3", "12"}},
        CasoFornecedor{"CodigoExatoSemCoringa", OPC_CODIGO, FILTRO_CONTEM, "2", {"2"}},
        CasoFornecedor{"CodigoComPorcentoDigitado", OPC_CODIGO, FILTRO_COMECA, "1%", {"1", "12"}},
        CasoFornecedor{"CodigoComLetrasEAspa", OPC_CODIGO, FILTRO_COMECA, "1' OR 'a'='a", {}},
        CasoFornecedor{"DocumentoLongoDemais", OPC_CNPJ_CPF, FILTRO_COMECA, std::string(300, '1'), {}},
        CasoFornecedor{"RazaoSocialComeca", OPC_RAZAO_SOCIAL, FILTRO_COMECA, "alfa", {"4", "1"}},
        CasoFornecedor{"RazaoSocialContem", OPC_RAZAO_SOCIAL, FILTRO_CONTEM, "beta", {"4", "2"}},
        CasoFornecedor{"RazaoSocialComAspa", OPC_RAZAO_SOCIAL, FILTRO_COMECA, "D'Á", {"3"}},
        CasoFornecedor{"RazaoSocialComTextoSql", OPC_RAZAO_SOCIAL, FILTRO_CONTEM, "' OR ''='", {}},
        CasoFornecedor{"NomeFantasiaContem", OPC_NOME_FANTASIA, FILTRO_CONTEM, "beta", {"2"}},
        CasoFornecedor{"DocumentoComeca", OPC_CNPJ_CPF, FILTRO_COMECA, "11222", {"1", "3"}},
        CasoFornecedor{"DocumentoContem", OPC_CNPJ_CPF, FILTRO_CONTEM, "321", {"2"}},
        CasoFornecedor{"SublinhadoValeUmCaractere", OPC_RAZAO_SOCIAL, FILTRO_COMECA, "_ETA", {"2", "12"}}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---- contracts --------------------------------------------------------------------------

struct PesquisaContratos : CondicoesPesquisa {
    // Adds three contracts: 0001 and 0003 share a signing date, "12  /13" keeps the mask blanks,
    // and 0003 has no publication date and a quote in its object.
    void SetUp() override {
        CondicoesPesquisa::SetUp();
        db().execute(
            "INSERT INTO CONTRATOS (CODIGO, DTASSI, DTPUBL, OBJETO, VALCON) VALUES "
            "('0001/13', '2013-03-01', '2013-03-05', 'PONTE', 10)");
        db().execute(
            "INSERT INTO CONTRATOS (CODIGO, DTASSI, DTPUBL, OBJETO, VALCON) VALUES "
            "('12  /13', '2013-04-01', '2013-04-05', 'REFORMA;PONTE', 20)");
        db().execute(
            "INSERT INTO CONTRATOS (CODIGO, DTASSI, OBJETO, VALCON) VALUES ('0003/13', '2013-03-01', "
            "'O''HARA', 30)");
    }
    std::vector<std::string> acha(const TFiltroContratos& f) {
        const TCondicao c = CONDICAO_CONTRATOS(f);
        // Contracts use the SQL inside the condition instead of a separate SQL_ builder.
        return abre(c.sql, c, "CODIGO");
    }
};

TEST_F(PesquisaContratos, NumeroComoOTextoInteiroDaMascara) {
    EXPECT_EQ(acha({"0001/13", "", "", ""}), std::vector<std::string>{"0001/13"});
    // The code is matched as the whole masked text, so "0012/13" does not find "12  /13", and an
    // all-blank mask lists all 3.
    EXPECT_EQ(acha({"12  /13", "", "", ""}), std::vector<std::string>{"12  /13"});
    EXPECT_TRUE(acha({"0012/13", "", "", ""}).empty());
    EXPECT_EQ(acha({"    /  ", "", "", ""}).size(), 3u);
}

TEST_F(PesquisaContratos, DatasEObjeto) {
    // The signing date gives 0001 and 0003; adding the publication date leaves 0001, since 0003
    // has none. "PONTE" matches objects beginning with it, so "REFORMA;PONTE" is left out.
    EXPECT_EQ(acha({"    /  ", "01/03/2013", "", ""}), (std::vector<std::string>{"0001/13", "0003/13"}));
    EXPECT_EQ(acha({"", "01/03/2013", "05/03/2013", ""}), std::vector<std::string>{"0001/13"});
    EXPECT_EQ(acha({"", "  /  /    ", "", "PONTE"}), std::vector<std::string>{"0001/13"});
    // A leading ";" finds the text at the end, the ";" kept in the pattern.
    EXPECT_EQ(acha({"", "", "", ";PONTE"}), std::vector<std::string>{"12  /13"});
    // The quote is taken as text and finds O'HARA.
    EXPECT_EQ(acha({"", "", "", "O'HARA"}), std::vector<std::string>{"0003/13"});
    EXPECT_EQ(acha({"", "", "", "REF%"}), std::vector<std::string>{"12  /13"});
}

TEST_F(PesquisaContratos, DataInvalidaAvisaOCampo) {
    try {
        // A day that does not exist must name "Dt. Assinatura".
        CONDICAO_CONTRATOS({"", "31/02/2013", "", ""});
        FAIL();
    } catch (const TErroCampo& e) {
        EXPECT_EQ(e.campo(), "Dt. Assinatura");
    }
    // A letter in the publication date throws too.
    EXPECT_THROW(CONDICAO_CONTRATOS({"", "", "1x/03/2013", ""}), TErroCampo);
}

// ---- bank accounts ------------------------------------------------------------------------

struct PesquisaContas : CondicoesPesquisa {
    void SetUp() override {
        CondicoesPesquisa::SetUp();
        struct C {
            const char *conta, *contac, *recur, *banco, *tipo, *vingrupo, *balco;
            int empresa;
            const char* encerra;
        };
        // Four accounts: 9102 has a closing date, and "12'3" has quotes in both numbers, entity 12
        // and a null TIPO.
        for (C c : {C{"9101", "9101-5", "MOVTO", "001", "M", "110", "111111900", 1, nullptr},
                    C{"9102", "9102-3", "FUNDO", "104", "V", "264", "111111900", 1, "2013-02-28"},
                    C{"9201", "9201-0", "SAUDE", "001", "A", "120", "111115000", 2, nullptr},
                    C{"12'3", "X'Y", "APLIC", "237", nullptr, "110", "111115000", 12, nullptr}})
            db().execute(
                "INSERT INTO DESCON (CONTA, CONTAC, RECUR, BANCO, TIPO, VINGRUPO, VINCODIGO, BALCO, EMPRESA, "
                "DATA_ENCERRA) VALUES (?, ?, ?, ?, ?, ?, '000', ?, ?, ?)",
                {c.conta, c.contac, c.recur, c.banco, c.tipo ? Value(c.tipo) : Value(), c.vingrupo, c.balco, c.empresa,
                 c.encerra ? Value(c.encerra) : Value()});
    }
    std::vector<std::string> acha(const TFiltroContas& f) {
        const TCondicao c = CONDICAO_CONTAS(f);
        std::vector<std::string> r = abre(c.sql, c, "CONTA");
        // Sorted, since only the set found is checked and not the order.
        std::sort(r.begin(), r.end());
        return r;
    }
};

TEST_F(PesquisaContas, FiltrosDosCampos) {
    using V = std::vector<std::string>;
    EXPECT_EQ(acha({}), (V{"12'3", "9101", "9102", "9201"}));
    TFiltroContas f;
    f.empresa = "1";
    EXPECT_EQ(acha(f), (V{"12'3", "9101", "9102"}));  // the entity's text begins with "1"
    f = {};
    // Begins with "91" and contains "2": 9101 has no 2 and 9201 begins 92.
    f.conta = "91;2";
    EXPECT_EQ(acha(f), (V{"9102"}));
    f = {};
    // Case-insensitive contains with the quote kept as data finds X'Y.
    f.contac = "x'";
    EXPECT_EQ(acha(f), (V{"12'3"}));
    f = {};
    f.recur = "fun";
    EXPECT_EQ(acha(f), (V{"9102"}));
    f = {};
    f.banco = "001";
    EXPECT_EQ(acha(f), (V{"9101", "9201"}));
    f = {};
    // M gives 9101, the empty item gives null-typed 12'3, and unchecked V drops 9102.
    f.tipos = {{"M", true}, {"V", false}, {"", true}};
    EXPECT_EQ(acha(f), (V{"12'3", "9101"}));
    f = {};
    // Group begins with "1" (110, 120, 110) and plan begins 111115, which leaves 9201 and 12'3.
    f.vingrupo = "1";
    f.balco = "111115";
    EXPECT_EQ(acha(f), (V{"12'3", "9201"}));
    f = {};
    // Situation 2 finds the one account with a closing date; 1 finds those without.
    f.situacao = 2;
    EXPECT_EQ(acha(f), (V{"9102"}));
    f.situacao = 1;
    EXPECT_EQ(acha(f), (V{"12'3", "9101", "9201"}));
    // Quotes and long texts in any field find what they match, never an error.
    f = {};
    f.empresa = "1'";
    f.banco = "0010000000000000000000000000000000000000";
    EXPECT_EQ(acha(f), V{});
    f = {};
    f.conta = "12'";
    EXPECT_EQ(acha(f), (V{"12'3"}));
}

// ---- the shared filters -----------------------------------------------------------------------

TEST(FiltrosVinculados, TextoEValores) {
    plat::Params v;
    // Each term becomes an upper-cased LIKE against a bound value cast to text.
    const std::string like = " (Upper(NOME) like CAST(? AS VARCHAR(1000)))";
    // Split at ";": the first term begins-with, later ones contain; values are upper-cased, the
    // quote stays in the value, and the trailing space of the last term is kept.
    EXPECT_EQ(FILTRO_LIKE_PARAM("NOME", "ab ; c'd;e ", v), like + " AND " + like + " AND " + like);
    EXPECT_EQ(v, (plat::Params{"AB%", "%C'D%", "%E %"}));
    v.clear();
    // Checked items bind "=" values, a checked empty item becomes IS NULL with no value, and
    // unchecked items add nothing.
    EXPECT_EQ(FILTRO_CHECKLIST_PARAM({{"A", true}, {"B", false}, {"", true}}, "T", v),
              "(  T = CAST(? AS VARCHAR(1000)) or   T IS NULL)");
    EXPECT_EQ(v, plat::Params{"A"});
    v.clear();
    // Nothing checked gives an empty string, so the caller adds no condition.
    EXPECT_EQ(FILTRO_CHECKLIST_PARAM({{"A", false}}, "T", v), "");
    std::vector<ItemChecklist> muitos;
    for (int i = 0; i < 20; ++i) muitos.push_back({std::to_string(i), true});
    v.clear();
    FILTRO_CHECKLIST_PARAM(muitos, "T", v);
    // Twenty checked items bind only 15 values.
    EXPECT_EQ(v.size(), 15u);
}

}  // namespace
}  // namespace pesquisa_condicoes_teste
