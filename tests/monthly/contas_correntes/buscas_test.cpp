// The entity's, body's and unit's REZERE codes looked up by the program give
// what the statements joined to TABEMPRESA, TABORGAO and TABUNIDADE give: the
// same rows in the same order, document, log, prompts and error flag, for
// kinds of both joins, their openings, January, entities without a row or a
// code, and the grouping by REZERE code.

#include <algorithm>
#include <ostream>

#include "tests/monthly/contas_correntes/fixture.h"

namespace cc_teste {
namespace {

using namespace contas_correntes;
using M = std::map<std::string, plat::Value>;

// Sets the lookups for a scope; the default (on) comes back whatever happens.
struct ChaveBuscas {
    explicit ChaveBuscas(bool ligado) { DEFINE_BUSCAS_NO_PROGRAMA(ligado); }
    ~ChaveBuscas() { DEFINE_BUSCAS_NO_PROGRAMA(true); }
    ChaveBuscas(const ChaveBuscas&) = delete;
    ChaveBuscas& operator=(const ChaveBuscas&) = delete;
};

// A kind, its account, the grouped text column each journal row varies and
// the rest of its details, all filled.
struct Tipo {
    int numero;
    const char* conta;
    const char* coluna;
    bool numerico;  // the column is turned into a number: digits only
    M detalhe;
};
void PrintTo(const Tipo& t, std::ostream* os) { *os << "Tipo" << t.numero; }

const plat::Value kDataXml = Date{2013, 2, 10};

M empenhoDe() { return {{"ANO_DOC", "2013"}, {"DATA_XML", kDataXml}}; }
M orcamento(const char* projativ) {
    M d{{"CDFUNCAO", "04"}, {"CDSUBFUNCAO", "122"}, {"CDPROGRAMA", "0001"}, {"CDCATEC", "3.3.90.30.00"},
        {"FONGRUPO", "1"},  {"VINGRUPO", "110"},    {"VINCODIGO", "000"},   {"DATA_XML", kDataXml}};
    if (projativ) d["CDPROJATIV"] = projativ;
    return d;
}

const Tipo kTipos[] = {
    // Joined to TABEMPRESA alone (an inner join).
    {1, "111110901", "FONGRUPO", true, {{"VINGRUPO", "110"}, {"VINCODIGO", "000"}}},
    {2,
     "111110902",
     "CONTA_XML",
     false,
     {{"BANCO", "001"}, {"AGENCIA", "1234"}, {"DVAGENCIA", "X"}, {"DVCONTA_XML", "9"}}},
    {3, "213110903", "FORN_IDENT", false, {{"FORN_TIPO", "2"}}},
    {22,
     "812110922",
     "NUMCONV",
     false,
     {{"ANO_CONV", "2013"}, {"FORN_TIPO", "1"}, {"FORN_IDENT", "12345678000190"}, {"DATA_XML", kDataXml}}},
    // Joined to the three, TABEMPRESA kept when missing.
    {7, "522110907", "CDPROJATIV", false, orcamento(nullptr)},
    {9, "522910909", "NDOC", false,
     [] {
         M d = orcamento("2001");
         d.insert({{"ANO_DOC", "2013"},
                   {"TPEM_NDOC", "1"},
                   {"LICIT", "5"},
                   {"REGIMEDESPESA", "1"},
                   {"FORN_TIPO", "2"},
                   {"FORN_IDENT", "12345678901"}});
         return d;
     }()},
    {10, "522920910", "NDOC", false, empenhoDe()},
    {14, "531100914", "NDOC", false, empenhoDe()},
    {16, "631100916", "NDOC", false, empenhoDe()},
    {19, "113110919", "NDOC", false,
     [] {
         M d = empenhoDe();
         d.insert({{"FORN_TIPO", "2"}, {"FORN_IDENT", "12345678901"}, {"AD_PERIODO", "3"}});
         return d;
     }()},
    {26, "622130926", "PROCESSO", false, orcamento("2001")},
    {27, "622130927", "CDPROJATIV", false, orcamento(nullptr)},
    {28, "522920928", "NDOC", false, {{"ANO_DOC", "2013"}}},
    {29, "522920929", "NDOC", false, empenhoDe()},
};

// The grouped texts: as text, and as digits for a column read as a number.
// As bytes '10' < '9' < 'B' < 'Nº 7' < 'a' < '€' < 'É1' in the database's
// WIN1252, not in UTF-8, where 'É' comes before '€'.
struct Texto {
    const char* texto;
    const char* numero;
};
const Texto kTextos[] = {{"a", "1"}, {"B", "02"}, {"10", "10"}, {"9", "9"}, {"Nº 7", "7"}, {"É1", "11"}, {"€", "3"}};

// A journal row: where it is, its amounts, its location and its grouped text
// (-1: none).
struct Linha {
    int ug;
    Date data;
    int ie;
    const char* debito;
    const char* credito;
    plat::Value codlo;
    plat::Value uo;
    plat::Value ue;
    int texto;
    bool semData = false;
};

const plat::Value N{};

const Linha kDiario[] = {
    // March. '010101', '010301' and the explicit 5/7 meet on UO 5, UE 7: one group of 17.
    {1, {2013, 3, 5}, 4, "10", "0", "010101", N, N, 0},
    {1, {2013, 3, 6}, 4, "5", "0", "010301", N, N, 0},
    {1, {2013, 3, 7}, 4, "2", "0", N, 5, 7, 0},
    {1, {2013, 3, 8}, 4, "7", "0", "010102", N, N, 1},
    {1, {2013, 3, 9}, 4, "3", "1", "0101", N, N, 2},           // the body only
    {1, {2013, 3, 10}, 4, "4", "0", "01", N, N, 3},            // short: nothing
    {1, {2013, 3, 11}, 4, "6", "0", N, N, N, 4},               // no location
    {1, {2013, 3, 12}, 4, "8", "0", "999999", N, N, 5},        // unknown
    {1, {2013, 3, 13}, 4, "9", "0", "010201", N, N, 6},        // unit without a code
    {1, {2013, 3, 14}, 4, "1", "0", "020101", N, N, 0},        // body without a code, unit 9
    {1, {2013, 3, 15}, 4, "2", "0", "010101", 11, N, 0},       // UO kept, UE looked up
    {1, {2013, 3, 16}, 4, "3", "0", "010102", N, N, -1},       // no text
    {1, {2013, 3, 17}, 4, "0", "4", "010101", N, N, 0, true},  // no date
    {1, {2013, 3, 18}, 4, "5", "0", "0102", N, N, 1},          // a short unit code
    {1, {2013, 3, 19}, 4, "6", "0", "03", N, N, 2},            // a blank body code
    {1, {2013, 3, 20}, 4, "7", "0", "Ñ10101", N, N, 3},        // a body code of a character beyond ASCII
    {1, {2013, 3, 21}, 4, "1", "0", "010101", N, 12, 4},       // UE kept, UO looked up
    // The openings of March; January's month holds those up to the 31st.
    {1, {2013, 1, 1}, 1, "100", "0", "010101", N, N, 0},
    {1, {2013, 2, 10}, 4, "50", "0", "010301", N, N, 0},
    {1, {2013, 1, 20}, 4, "0", "20", N, N, N, 4},
    {1, {2013, 1, 15}, 4, "3", "0", "0101", N, N, 2},
    {1, {2013, 2, 1}, 4, "30", "0", "020101", N, N, 0},
    {1, {2013, 1, 10}, 4, "11", "0", "999999", 5, 7, 1},
    {1, {2013, 1, 1}, 1, "9", "0", "010102", N, N, -1},
    {1, {2013, 1, 25}, 4, "4", "0", "010301", N, N, 0},
    // An entity without a REZERE code.
    {3, {2013, 1, 1}, 1, "40", "0", "010101", N, N, 0},
    {3, {2013, 3, 5}, 4, "10", "0", "010101", N, N, 0},
    {3, {2013, 3, 6}, 4, "1", "0", N, N, N, 4},
    // An entity without a row in TABEMPRESA.
    {9, {2013, 1, 1}, 1, "40", "0", "010101", N, N, 0},
    {9, {2013, 3, 5}, 4, "10", "0", "010101", N, N, 0},
    {9, {2013, 3, 6}, 4, "1", "0", "0101", N, N, 3},
    {9, {2013, 3, 7}, 4, "2", "0", "010102", N, N, -1},
    // Entity 1's REZERE code shared: one with it when grouped by the code.
    {4, {2013, 1, 1}, 1, "60", "0", "010101", N, N, 0},
    {4, {2013, 3, 5}, 4, "6", "0", "010301", N, N, 0},
    {4, {2013, 3, 7}, 4, "1", "0", "010102", N, N, 1},
    // Another entity's, never this run's.
    {2, {2013, 3, 5}, 4, "99", "0", "010101", N, N, 0},
};

// What one run of a kind leaves.
struct Execucao {
    std::vector<std::string> tabela;  // the month's rows in CODIGO order, every column but CODIGO
    std::string xml;
    std::vector<std::string> memo;
    std::vector<std::string> avisos;  // the prompts shown
    bool erro = false;
    int estado = -1;  // the kind's log row; -1 without one
    std::string excecao;
};

struct CcBuscas : Base {
    void SetUp() override {
        Base::SetUp();
        empresa(3, 0);
        db().execute("UPDATE TABEMPRESA SET CODREZERE = NULL WHERE EMPRESA = 3");
        empresa(4, 10);
        for (const char* o :
             {"('01', '02', 'ORGAO 2', 6)", "('01', '03', 'ORGAO 3', 5)", "('02', '01', 'ORGAO SEM CODIGO', NULL)",
              "('03', '', 'ORGAO EM BRANCO', 13)", "('Ñ1', '01', 'ORGAO Ñ', 16)"})
            db().execute(std::string("INSERT INTO TABORGAO (PODER, ORGAO, NOME, CODREZERE) VALUES ") + o);
        for (const char* u :
             {"('01', '01', '02', '010102', 'UNIDADE 2', 8)",
              "('01', '02', '01', '010201', 'UNIDADE SEM CODIGO', NULL)",
              "('01', '03', '01', '010301', 'UNIDADE 3', 7)", "('02', '01', '01', '020101', 'UNIDADE 9', 9)",
              "('01', '02', '09', '0102', 'UNIDADE CURTA', 15)"})
            db().execute(std::string("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODREZERE) VALUES ") +
                         u);
        g->verificasaldo = true;
    }

    void diario(const Tipo& t) {
        conta(t.conta, "(" + std::to_string(t.numero) + ")");
        for (const Linha& l : kDiario) {
            M d = t.detalhe;
            d["CODLO"] = l.codlo;
            d["UO"] = l.uo;
            d["UE"] = l.ue;
            if (l.texto >= 0) d[t.coluna] = t.numerico ? kTextos[l.texto].numero : kTextos[l.texto].texto;
            if (l.semData) d.erase("DATA_XML");
            lanca(l.ug, t.conta, l.data, l.ie, l.debito, l.credito, d);
        }
    }

    // The entity of the run, grouped by REZERE code (entity 1's, 10) or not.
    void entidade(const char* numero, bool porCodigo) {
        TGeracaoMensal::EMPRESA_SELECIONADA = numero;
        g->GERA_CODIGO_REZERE = porCodigo;
        g->CODREZERE = porCodigo ? "10" : "";
        g->CAMPO_ENTIDADE_REZERE = porCodigo ? " TABEMPRESA.CODREZERE " : " CONDIA_TCE.UG ";
    }

    static std::string valor(const plat::Value& v) { return v.isNull() ? "<null>" : v.asString(); }

    // One run of a kind on a document, log and prompts of its own.
    Execucao executa(int numero, int mes, bool buscas) {
        ChaveBuscas chave(buscas);
        g->Memo1.Clear();
        prompts.shown.clear();
        prepara(mes);
        UContasCorrentes::TXMLDocument documento;
        ctx.NO_CONTAS_CORRENTES =
            UContasCorrentes::NewDetalheMovimentoMensal(documento, "REZERE_CONTASCORRENTES_2013_A")
                ->Get_ContasCorrentes()
                ->Add();
        const size_t linhasLog = g->lstArqs().size();
        Execucao r;
        try {
            gera(numero);
        } catch (const std::exception& e) {
            r.excecao = e.what();
        }
        ctx.NO_CONTAS_CORRENTES = nullptr;
        ctx.NO_ITEM = nullptr;
        const plat::ResultSet rs =
            db().select("SELECT * FROM " + TIPO(numero)->tabela + " WHERE MES = ? ORDER BY CODIGO", {ctx.MM});
        for (const auto& l : rs.rows) {
            std::string s;
            for (size_t c = 0; c < rs.columns.size(); ++c)
                if (rs.columns[c].name != "CODIGO") s += rs.columns[c].name + "=" + valor(l[c]) + "|";
            r.tabela.push_back(s);
        }
        for (const std::string& l : documento.XML()) r.xml += l + "\n";
        r.memo = memo();
        for (const auto& p : prompts.shown) r.avisos.push_back(p.caption + ": " + p.text);
        r.erro = ctx.ERRO_ENCONTRADO;
        if (g->lstArqs().size() > linhasLog) r.estado = g->lstArqs().back().estado;
        return r;
    }
};

// A run of the test: the entity, the month and the grouping.
struct Cenario {
    const char* nome;
    const char* empresa;
    int mes;
    bool porCodigo;
};

// January first: March's comparison with the months sent before finds its rows.
const Cenario kCenarios[] = {
    {"Janeiro", "1", 1, false},           {"Marco", "1", 3, false},
    {"EntidadeSemCodigo", "3", 3, false}, {"EntidadeSemCadastro", "9", 3, false},
    {"PorCodigoRezere", "1", 3, true},
};

struct CcBuscasPorTipo : CcBuscas, ::testing::WithParamInterface<Tipo> {};

TEST_P(CcBuscasPorTipo, BuscasNoProgramaIguaisAsJuncoes) {
    const Tipo& t = GetParam();
    diario(t);
    size_t linhas = 0;
    for (const Cenario& c : kCenarios) {
        SCOPED_TRACE(c.nome);
        entidade(c.empresa, c.porCodigo);
        const Execucao juncoes = executa(t.numero, c.mes, false);
        const Execucao programa = executa(t.numero, c.mes, true);
        EXPECT_EQ(programa.tabela, juncoes.tabela);
        EXPECT_EQ(programa.xml, juncoes.xml);
        EXPECT_EQ(programa.memo, juncoes.memo);
        EXPECT_EQ(programa.avisos, juncoes.avisos);
        EXPECT_EQ(programa.erro, juncoes.erro);
        EXPECT_EQ(programa.estado, juncoes.estado);
        EXPECT_EQ(programa.excecao, juncoes.excecao);
        linhas += juncoes.tabela.size();
    }
    // The reference wrote something to compare.
    EXPECT_GT(linhas, 0u);
}

INSTANTIATE_TEST_SUITE_P(Tipos, CcBuscasPorTipo, ::testing::ValuesIn(kTipos),
                         [](const ::testing::TestParamInfo<Tipo>& i) {
                             return "Tipo" + std::to_string(i.param.numero);
                         });

// ---- the fixture reaches the cases it is for ----------------------------------------

TEST_F(CcBuscas, OsCasosDoDiarioAparecemNasBuscasDoPrograma) {
    auto tipo = [](int numero) {
        return *std::find_if(std::begin(kTipos), std::end(kTipos), [&](const Tipo& t) { return t.numero == numero; });
    };
    const Tipo reforco = tipo(10), disponibilidade = tipo(1);
    diario(reforco);
    diario(disponibilidade);
    entidade("1", false);
    const Execucao r = executa(10, 3, true);
    const std::string uo5ue7 =
        "NUMEROEMPENHO || '/' || COALESCE(UO, -1) || '/' || COALESCE(UE, -1) || '/' || "
        "COALESCE(DATAEMISSAOREFORCO, '-')";
    // Three locations meet on UO 5 and UE 7 in March (10 + 5 + 2), two in the
    // openings (100 + 4 + 50).
    const std::vector<std::string> l = linhas("ADP_CCR_REFORCOEMPENHO", uo5ue7);
    EXPECT_NE(std::find(l.begin(), l.end(), "a/5/7/2013-02-10|154.00 D|0.00|17.00|171.00 D"), l.end())
        << ::testing::PrintToString(l);
    // Groups by the commitment's number first, as WIN1252 orders its bytes.
    std::vector<std::string> numeros;
    for (const auto& n : db().select("SELECT NUMEROEMPENHO FROM ADP_CCR_REFORCOEMPENHO WHERE MES = '03' AND "
                                     "ENTIDADE_ZORV = 1 ORDER BY CODIGO")
                             .rows) {
        const std::string v = valor(n[0]);
        if (numeros.empty() || numeros.back() != v) numeros.push_back(v);
    }
    EXPECT_EQ(numeros, (std::vector<std::string>{"<null>", "10", "9", "B", "Nº 7", "a", "€", "É1"}));
    auto tem = [&](const std::string& s) { return std::find(r.memo.begin(), r.memo.end(), s) != r.memo.end(); };
    EXPECT_TRUE(tem("**Campo Unidade Orçamentária (UO) não pode ser vazio"));
    EXPECT_TRUE(tem("**Campo Unidade Executora (UE) não pode ser vazio"));

    // An entity unknown to TABEMPRESA: kept without its code by the left join,
    // gone with the inner one.
    entidade("9", false);
    executa(10, 3, true);
    executa(1, 3, true);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ADP_CCR_REFORCOEMPENHO WHERE MES = '03' AND ENTIDADE_ZORV = 9 AND "
                          "ORGAO IS NULL")
                  .asInt(),
              3);
    EXPECT_EQ(
        db().scalar("SELECT COUNT(*) FROM CONDIA_TCE WHERE UG = 9 AND BALCO = ?", {disponibilidade.conta}).asInt(), 4);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ADP_CCR_DISPONIBILIDADE WHERE ENTIDADE_ZORV = 9").asInt(), 0);
}

}  // namespace
}  // namespace cc_teste
