/*
 * Tests the monthly registers file that TGeracaoMensal::cadastros writes. The pure helpers of
 * cadastros.h are checked first, as parameter tables. The Cadastros fixture then seeds a test
 * database row by row, and marco() seeds a full March. Each run's output is checked four ways: the
 * XML file against a golden file and an XSD schema, the error log in Memo1, and the nine log rows
 * of lstArqs. The driver tests go through btngerarClick and also check the DESCRITOR record; with
 * REZERE_GRAVA_GOLDEN set, the golden files are rewritten from the current output before they are
 * compared.
 */
#include "monthly/cadastros.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/dm.h"
#include "app/salva_xml.h"
#include "monthly/UGeracaoMensal.h"
#include "platform/win1252.h"
#include "support/geracao_mensal.h"
#include "support/instalacao.h"
#include "support/scripted_progress.h"
#include "support/scripted_prompts.h"
#include "support/texto_salvo.h"
#include "support/xsd.h"
#include "support/fins_de_valor.h"

namespace cadastros_teste {
namespace {

namespace fs = std::filesystem;
using plat::Answer;
using plat::Date;
using plat::Value;
using testsupport::ScriptedProgress;
using testsupport::ScriptedPrompts;

// Golden files live beside the tests; a run with REZERE_GRAVA_GOLDEN set overwrites them, so that
// run's comparisons pass by construction.
const fs::path kGolden = fs::path(REZERE_TESTS_DIR) / "monthly" / "golden";

// An isolated package holds the entity's own records alone: what the writer
// always writes for them is required.
fs::path esquema() {
    return testsupport::testSchemaProprios("model/monthly/xsd/cadastroscontabeis.xsd");
}

// The joint package adds other entities' loaded rows, whose blank columns
// are left out.
fs::path esquemaConjunto() {
    return testsupport::testSchema("model/monthly/xsd/cadastroscontabeis.xsd");
}

using testsupport::textoSalvo;

// Each line gets a trailing newline, so an empty log joins to "" and matches an empty golden log
// file byte for byte.
std::string juntaLinhas(const std::vector<std::string>& linhas) {
    std::string s;
    for (const std::string& l : linhas) s += l + "\n";
    return s;
}

// Every occurrence of <tag>...</tag> in the text, in order, the tags included.
std::vector<std::string> elementos(const std::string& t, const std::string& tag) {
    // Used to cut single records out of a whole file so a test can compare one element instead of
    // the full golden text.
    std::vector<std::string> r;
    // The closing bracket in the opening pattern keeps longer names from matching:
    // "<Identificacao>" does not match "<IdentificacaoFavorecido>" or "<gen:IdentificacaoEspecial
    // ...>". Elements written with attributes are not found by this helper.
    const std::string abre = "<" + tag + ">", fecha = "</" + tag + ">";
    for (size_t at = 0; (at = t.find(abre, at)) != std::string::npos;) {
        // The close searched for is the first one after the open, so an element nested inside one
        // of the same name is not handled.
        const size_t fim = t.find(fecha, at);
        r.push_back(t.substr(at, fim + fecha.size() - at));
        // The search resumes at the closing tag, so the next match starts after this element and
        // matches never overlap.
        at = fim;
    }
    return r;
}

// Removes the indentation between elements so a record can be compared as one line: blanks and
// newlines outside tags are dropped when nothing precedes them or the last kept character is '>'.
// For example, "<a>\n  <b>1 2</b>\n</a>" becomes "<a><b>1 2</b></a>". Blanks inside a tag, such as
// the one before Tipo=, and blanks after other text are kept.
std::string semEspacos(std::string s) {
    std::string r;
    bool dentro = false;
    // The '<' and '>' flags are set before the blank test, but since neither character is a blank,
    // the order only matters for the characters that follow.
    for (char c : s) {
        if (c == '<') dentro = true;
        if (c == '>') dentro = false;
        // Because a dropped blank leaves r.back() unchanged, a whole run of blanks after '>' goes.
        // Blanks that begin an element's text content are dropped as well.
        if (!dentro && (c == '\n' || c == ' ') && (r.empty() || r.back() == '>')) continue;
        r += c;
    }
    return r;
}

// ---- rules as tables ---------------------------------------------------------------

struct CasoFormata {
    const char* nome;
    const char* texto;
    const char* resultado;
};
// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const CasoFormata& c, std::ostream* os) { *os << c.nome; }

struct CadastrosFormata : ::testing::TestWithParam<CasoFormata> {};

TEST_P(CadastrosFormata, NumeroBarraAno) {
    // The second argument is the exercise; every row below is formatted against 2013.
    EXPECT_EQ(cadastros::FORMATA(GetParam().texto, "2013"), GetParam().resultado);
}

// Each row pins the current output for one input. Two-digit years at or below 30 take 20
// ("0001/13" gives "0001/2013"), and those above take 19 ("45" gives "45/1945"). A non-digit year
// takes the exercise ("12/a" gives "12/2013"). Input without any digit gives "0/0000", and
// surrounding blanks are ignored. The rows for text without leading digits and for a one-digit
// year hold whatever FORMATA returns for them.
INSTANTIATE_TEST_SUITE_P(Tabela, CadastrosFormata,
                         ::testing::Values(CasoFormata{"NumeroEAnoCompleto", "12/2013", "12/2013"},
                                           CasoFormata{"DoisDigitosAcimaDe30", "45", "45/1945"},
                                           CasoFormata{"DoisDigitosAte30", "0001/13", "0001/2013"},
                                           CasoFormata{"SemDigitosNoInicio", "Lei 123", "/2023"},
                                           CasoFormata{"LetraNoFimTomaOExercicio", "12/a", "12/2013"},
                                           CasoFormata{"SemDigito", "Lei", "0/0000"},
                                           CasoFormata{"Vazio", "", "0/0000"},
                                           CasoFormata{"UmDigitoNoFim", "7/5", "7/20/5"},
                                           CasoFormata{"BrancosEmVolta", "  8/14 ", "8/2014"}),
                         [](const auto& info) { return std::string(info.param.nome); });

struct CasoUf {
    const char* nome;
    // The value passed in. VALIDA_UF takes it by reference and may rewrite it, so depois is what
    // it must hold after the call.
    const char* uf;
    const char* depois;
    bool valida;
};
void PrintTo(const CasoUf& c, std::ostream* os) { *os << c.nome; }

struct CadastrosValidaUf : ::testing::TestWithParam<CasoUf> {};

TEST_P(CadastrosValidaUf, MaiusculasVazioSpEUmaLetraNunca) {
    // A local copy is needed because VALIDA_UF changes its argument in place.
    std::string uf = GetParam().uf;
    EXPECT_EQ(cadastros::VALIDA_UF(uf), GetParam().valida);
    EXPECT_EQ(uf, GetParam().depois);
}

// Lower case is accepted and upper-cased, empty becomes "SP", and a single letter or an unknown
// pair is refused unchanged. "P - " is accepted untouched, as a piece of the state list.
INSTANTIATE_TEST_SUITE_P(Tabela, CadastrosValidaUf,
                         ::testing::Values(CasoUf{"Sp", "SP", "SP", true}, CasoUf{"Minusculas", "rj", "RJ", true},
                                           CasoUf{"VaziaViraSp", "", "SP", true}, CasoUf{"UmaLetra", "S", "S", false},
                                           CasoUf{"Inexistente", "ZZ", "ZZ", false},
                                           CasoUf{"TrechoDaLista", "P - ", "P - ", true}),
                         [](const auto& info) { return std::string(info.param.nome); });

struct CasoMascara {
    const char* nome;
    const char* insmf;
    const char* mascarado;  // null: stays as stored
};
void PrintTo(const CasoMascara& c, std::ostream* os) { *os << c.nome; }

struct CadastrosMascara : ::testing::TestWithParam<CasoMascara> {};

TEST_P(CadastrosMascara, SoOnzeOuQuatorzeDigitos) {
    // An empty optional means the caller keeps the stored text.
    const std::optional<std::string> m = cadastros::DOCUMENTO_MASCARADO(GetParam().insmf);
    if (GetParam().mascarado)
        EXPECT_EQ(m, std::optional<std::string>(GetParam().mascarado));
    else
        EXPECT_FALSE(m.has_value());
}

// Only the count of digits decides, whatever else the text holds. Eleven digits get the CPF mask
// (123.456.789-01) and fourteen get the CNPJ mask (12.345.678/0001-90). Ten, twelve, thirteen,
// fifteen or none give no mask.
INSTANTIATE_TEST_SUITE_P(
    Tabela, CadastrosMascara,
    ::testing::Values(CasoMascara{"Cpf", "12345678901", "123.456.789-01"},
                      CasoMascara{"CpfComPontos", "123.456.789-01", "123.456.789-01"},
                      CasoMascara{"Cnpj", "12345678000190", "12.345.678/0001-90"},
                      CasoMascara{"CnpjComLetras", "CNPJ 12.345.678/0001-90", "12.345.678/0001-90"},
                      CasoMascara{"DezDigitos", "1234567890", nullptr},
                      CasoMascara{"DozeDigitos", "123456789012", nullptr},
                      CasoMascara{"TrezeDigitos", "1234567890123", nullptr},
                      CasoMascara{"QuinzeDigitos", "123456789012345", nullptr}, CasoMascara{"Vazio", "", nullptr}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---- on a database -------------------------------------------------------------------

struct Cadastros : testsupport::GeracaoMensalTeste {
    // The last PKEMP handed out by empenho; each call pre-increments it, so the first commitment
    // of a test gets 1.
    int pkemp = 0;

    // Entity 1 is the one generated; entity 2 supplies rows that must stay out. Organ 02 and unit
    // 03 carry the codes 7 and 8 that commitments on fiche 1 go out with. Fiche 2 is marked extra
    // and fiche 3 belongs to entity 2.
    void SetUp() override {
        GeracaoMensalTeste::SetUp();
        g->Ano = "2013";
        db().execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODREZERE, TIPO) VALUES (1, 'PREFEITURA', 10, 1)");
        db().execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODREZERE, TIPO) VALUES (2, 'CAMARA', 20, 2)");
        db().execute("INSERT INTO TABORGAO (PODER, ORGAO, NOME, CODREZERE) VALUES ('01', '02', 'EDUCACAO', 7)");
        db().execute(
            "INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODREZERE) "
            "VALUES ('01', '02', '03', '010203', 'ENSINO', 8)");
        ficha(1, 1, "N", "010203");
        ficha(2, 1, "S", "010203");
        ficha(3, 2, "N", "010203");
    }

    // The six-character unit code is split into power, organ and unit by pairs, so "010203" gives
    // 01, 02 and 03. Shorter codes would break the substr calls.
    void ficha(int f, int empresa, const char* extra, const char* codlo) {
        db().execute(
            "INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, EXTRA) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            {f, empresa, std::string(codlo).substr(0, 2), std::string(codlo).substr(2, 2),
             std::string(codlo).substr(4, 2), codlo, extra});
    }
    // A journal row that uses a register on a day.
    void usa(Date d, const char* coluna, const Value& v, int ug = 1) {
        // The column name is pasted into the SQL, so callers pass only a literal column of
        // CONDIA_TCE. The journal row is what makes a register "used" on that date by entity ug.
        db().execute(std::string("INSERT INTO CONDIA_TCE (UG, BALCO, DATAE, IE, DEBIT, CREDI, ") + coluna +
                         ") VALUES (?, '111110100', ?, 4, 1, 0, ?)",
                     {ug, d, v});
    }
    void vinculo(const char* grupo, const char* codigo, const char* nome) {
        db().execute("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES (?, ?, ?)",
                     {grupo, codigo, nome});
    }
    // Same as usa, but for an application code, which needs both the group and the split columns.
    void usaVinculo(Date d, const char* grupo, const char* codigo, int ug = 1) {
        db().execute(
            "INSERT INTO CONDIA_TCE (UG, BALCO, DATAE, IE, DEBIT, CREDI, VINGRUPO, VINCODIGO) "
            "VALUES (?, '111110100', ?, 4, 1, 0, ?, ?)",
            {ug, d, grupo, codigo});
    }
    // Null pointers become SQL NULL for name, document, address and state. The number, complement
    // and city are fixed.
    void fornecedor(int codif, const char* nome, const char* insmf, const char* uf = "SP",
                    const char* ender = "RUA DAS FLORES", const char* codtip = "01") {
        db().execute(
            "INSERT INTO DESFOR (CODIF, NOME, INSMF, CODTIP, ENDER, NUMERO, COMPL, CEPCI, UF) "
            "VALUES (?, ?, ?, ?, ?, '10', 'CENTRO', 'TUPA', ?)",
            {codif, nome ? Value(nome) : Value(), insmf ? Value(insmf) : Value(), codtip,
             ender ? Value(ender) : Value(), uf ? Value(uf) : Value()});
    }
    // The four XML columns are fixed: account 998877, digit 5, agency 4455, digit 3. They only
    // show when CONTATCE is 'S' (see ContaTceUsaAsColunasXmlDeQualquerEntidade), and the split is
    // always '000'.
    void conta(const char* conta, int empresa, const char* banco, const char* agencia, const char* balco,
               const char* vingrupo = "110", const char* fongrupo = "1") {
        db().execute(
            "INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, RECUR, BALCO, FONGRUPO, VINGRUPO, "
            "VINCODIGO, CONTA_XML, DV_CONTA_XML, AGENCIA_XML, DVAGENCIA_XML) "
            "VALUES (?, ?, ?, ?, 'MOVTO', ?, ?, ?, '000', '998877', '5', '4455', '3')",
            {conta, empresa, banco, agencia, balco, fongrupo, vingrupo});
    }
    // Returns the new PKEMP so a later row can point at it through pkempa, or be marked for
    // re-sending. A zero pkempa or convenio and a null contract are stored as NULL, and vadem is
    // parsed as money.
    int empenho(Date d, int nempg, const char* tpem, const char* produ, int ficha_ = 1, const char* contrato = nullptr,
                int convenio = 0, int pkempa = 0, const char* vadem = "10") {
        db().execute(
            "INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, TPEM, DATAE, FICHA, PRODU, VADEM, CONTRATO, CONVENIO) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {++pkemp, pkempa ? Value(pkempa) : Value(), nempg, tpem, d, ficha_, produ, plat::Money::parse(vadem),
             contrato ? Value(contrato) : Value(), convenio ? Value(convenio) : Value()});
        return pkemp;
    }
    fs::path arquivo(const std::string& nome) const { return saida / nome; }
    // The March file of the isolated package; a re-send run inserts "Reenvio_" after the package
    // name.
    std::string nomeMarco(bool reenvio = false) const {
        return std::string("BALANCETE-ISOLADO_") + (reenvio ? "Reenvio_" : "") +
               "2013_03_Março_Cadastros-Contabeis_A.XML";
    }

    // A month of March with every kind: registers first used in March, used
    // before March (left out), marked for re-sending in March, and the data
    // problems the writer reports.
    void marco() {
        // February is before the month, so its first uses leave a register out unless it is marked
        // for re-sending in March; April is after it.
        const Date fev{2013, 2, 10}, mar{2013, 3, 15}, abr{2013, 4, 2};
        // Application codes.
        vinculo("220", "001", "ENSINO FUNDAMENTAL");  // new in March
        // Used in March too, but its first use is February. It still goes out in the re-send file
        // because of the mark set below.
        vinculo("220", "002", "ENSINO MEDIO");        // used in February
        vinculo("264", "001", "FUNDEB MAGISTERIO");   // FUNDEB
        vinculo("001", "001", "GERAL GERAL");         // never
        vinculo("001", "003", "GERAL DESDOBRADO");    // refused split
        vinculo("200", "005", "SAU");                 // short name
        vinculo("110", "000", "GERAL");               // split 000 never
        vinculo("300", "004", "OUTRA ENTIDADE");      // used by entity 2 only
        // Entity 1 uses each code in March; codes used only by entity 2 or never must not appear.
        for (auto [gr, c] : {std::pair{"220", "001"},
                             {"220", "002"},
                             {"264", "001"},
                             {"001", "001"},
                             {"001", "003"},
                             {"200", "005"},
                             {"110", "000"}})
            usaVinculo(mar, gr, c);
        usaVinculo(fev, "220", "002");
        usaVinculo(mar, "300", "004", 2);
        // REENVIO holds the month the mark is for, so 3 ties it to this March run.
        db().execute(
            "UPDATE VINCODIGO SET REENVIO = 3, TIPOREENVIO = 'ALTERACAO' WHERE VINGRUPO = '220' AND "
            "VINCODIGO = '002'");

        // Banks and accounts: two banks share the agency code 0270.
        db().execute("INSERT INTO BANCOS (BANCO, NOME) VALUES ('001', 'BANCO DO BRASIL')");
        db().execute("INSERT INTO BANCOS (BANCO, NOME) VALUES ('104', 'CAIXA')");
        db().execute(
            "INSERT INTO AGENCIA (BANCO, AGENCIA, DVAGENCIA, NOMEAGENCIA) VALUES ('001', '0270', '1', "
            "'AGÊNCIA TUPÃ')");
        db().execute(
            "INSERT INTO AGENCIA (BANCO, AGENCIA, DVAGENCIA, NOMEAGENCIA) VALUES ('104', '0270', '0', "
            "'CAIXA TUPA')");
        db().execute(
            "INSERT INTO AGENCIA (BANCO, AGENCIA, DVAGENCIA, NOMEAGENCIA) VALUES ('104', '123456', '0', "
            "'CAIXA SEIS')");
        // The first and the third accounts differ only in punctuation, so their numbers are the
        // same once only digits count.
        conta("12345-6", 1, "001", "0270", "311200000");
        conta("1234-6", 1, "104", "0270", "311400000", "001", "");
        conta("12345.6", 1, "104", "123456", "312100000", "220");  // the same number as the first
        conta("7", 1, "001", "0270", "311500000");                 // empty number
        conta("55555-5", 1, "001", "0270", "311100000");           // 3111: never in the month's file
        conta("66666-6", 1, "001", "0270", "311200000");           // used in February
        conta("77777-7", 2, "001", "0270", "311200000");           // another entity
        for (const char* c : {"12345-6", "1234-6", "12345.6", "7", "55555-5", "66666-6"}) usa(mar, "CONTA", c);
        usa(fev, "CONTA", "66666-6");
        usa(mar, "CONTA", "77777-7", 2);
        // Used in February, so it appears only through this March re-send mark.
        db().execute("UPDATE DESCON SET REENVIO = 3, TIPOREENVIO = 'INCLUSAO' WHERE CONTA = '66666-6'");

        // Suppliers.
        fornecedor(101, "JOSÉ DA SILVA", "123.456.789-01");
        // The empty state is turned into SP by VALIDA_UF, and the null address is written as NULL.
        fornecedor(102, "COMERCIO DE PAPEIS LTDA", "12.345.678/0001-90", "", nullptr);
        // Ten digits, a one-letter state and a two-letter address give three data problems on one
        // supplier.
        fornecedor(103, "ANA", "1234567890", "X", "AB");
        fornecedor(104, "FORNECEDOR ANTIGO", "98765432100");  // used in February
        fornecedor(105, "SEM DOCUMENTO LTDA", nullptr, "ZZ");
        fornecedor(106, "D'AVILA & FILHOS", "123456789012345", "rj");
        for (int c : {101, 102, 103, 104, 105, 106}) usa(mar, "CODIF", c);
        usa(fev, "CODIF", 104);
        // A use in April after the March use does not change the month of first use.
        usa(abr, "CODIF", 101);
        db().execute("UPDATE DESFOR SET REENVIO = 3, TIPOREENVIO = 'ALTERACAO' WHERE CODIF = 104");

        // Contracts and agreements.
        db().execute(
            "INSERT INTO CONTRATOS (CODIGO, ANO, TIPOCO, CODIF, DTASSI, VIGENF, OBJETO, EMPRESA) "
            "VALUES ('0001/13', '2013', '2', 102, ?, ?, 'AQUISIÇÃO DE PAPEL', 1)",
            {Date{2013, 1, 5}, Date{2013, 12, 31}});
        db().execute(
            "INSERT INTO CONTRATOS (CODIGO, ANO, TIPOCO, CODIF, DTASSI, VIGENF, OBJETO, EMPRESA) "
            "VALUES ('0002/13', '2013', '1', 101, ?, ?, 'SERVIÇOS', 1)",
            {Date{2013, 2, 1}, Date{2013, 6, 30}});
        // Supplier 999 is never inserted, so the contract's party cannot be found. REENVIO 3 marks
        // it for March.
        db().execute(
            "INSERT INTO CONTRATOS (CODIGO, ANO, TIPOCO, CODIF, DTASSI, VIGENF, OBJETO, EMPRESA, REENVIO) "
            "VALUES ('0003/12', '2012', '3', 999, ?, ?, 'SEM CONTRATADO', 1, 3)",
            {Date{2012, 5, 1}, Date{2013, 5, 1}});
        db().execute(
            "INSERT INTO CADCONV (CONVENIO, NUMCONV, ANO, TIPO, DATA, DTVENC, VINGRUPO, VINCODIGO, "
            "FONGRUPO, CODIF, CODIF_CONC, LEGISLACAOTIPO, LEGISLACAONUM, PROCESSO, ESPECIF, EMPRESA) "
            "VALUES (1, 'CV-15', '2013', '2', ?, ?, '220', '001', '2', 105, 102, '1', '123/2012', '45', "
            "'CONVÊNIO DE MERENDA ESCOLAR', 1)",
            {Date{2013, 1, 10}, Date{2014, 1, 10}});
        // No agreement number, marked INCLUSAO for March.
        db().execute(
            "INSERT INTO CADCONV (CONVENIO, NUMCONV, ANO, TIPO, EMPRESA, ESPECIF, REENVIO, TIPOREENVIO) "
            "VALUES (2, NULL, '2013', '7', 1, 'ABC', 3, 'INCLUSAO')");
        db().execute(
            "INSERT INTO CADCONV (CONVENIO, NUMCONV, ANO, TIPO, EMPRESA, ESPECIF) "
            "VALUES (3, '9', '2013', '1', 1, 'JA RECEBIDO ANTES')");
        // Agreement 3 already had a receipt in February, so the March receipt does not make it
        // new.
        db().execute("INSERT INTO RECEIT (FICHA, DTLAN, VAREC, CONVENIO) VALUES (1, ?, 5, 3)", {fev});
        db().execute("INSERT INTO RECEIT (FICHA, DTLAN, VAREC, CONVENIO) VALUES (1, ?, 5, 3)", {mar});
        db().execute(
            "INSERT INTO CADCONVADITAMENTO (CONVENIO, DTLAN, TERMO, DESCRICAO) VALUES (1, ?, '01', "
            "'PRORROGAÇÃO DE PRAZO')",
            {Date{2013, 3, 20}});
        // Dated in April, so it is outside the March file.
        db().execute("INSERT INTO CADCONVADITAMENTO (CONVENIO, DTLAN, TERMO, DESCRICAO) VALUES (1, ?, '02', 'FORA')",
                     {Date{2013, 4, 20}});
        // The amendment has no term and no description; this is what marks the contract
        // amendments' log row as incorrect data in the golden test.
        db().execute(
            "INSERT INTO CONTRATOSADITAMENTO (CONTRATO, DTLAN, TERMO, DESCRICAO) VALUES ('0001/13', ?, NULL, "
            "NULL)",
            {Date{2013, 3, 21}});
        usa(mar, "CONTRATO", "0002/13");

        // Commitments.
        empenho(Date{2013, 1, 5}, 50, "DA", "DIARIAS DE VIAGEM JANEIRO");
        empenho(Date{2013, 2, 5}, 50, "DA", "DIARIAS DE VIAGEM FEVEREIRO");
        empenho(mar, 50, "DA", "DIARIAS DE VIAGEM MARCO");
        empenho(Date{2013, 3, 1}, 60, "AN", "ANULACAO DE EMPENHO");
        empenho(Date{2013, 3, 2}, 61, "O", "CURTO", 1, "0001/13", 1);
        empenho(Date{2013, 3, 4}, 63, "E", "EMPENHO DO CONTRATO DE SERVICOS", 1, "0002/13");
        // The restos-a-pagar commitment's key is kept so the next annulment can point at it
        // through PKEMPA.
        const int rd = empenho(Date{2013, 3, 5}, 64, "RD", "RESTOS A PAGAR DIVERSOS");
        empenho(Date{2013, 3, 6}, 65, "AN", "ANULACAO DE RESTOS A PAGAR", 1, nullptr, 0, rd);
        // Fiche 2 is the extra one, fiche 3 belongs to entity 2, and a zero value and a control
        // character each probe a filter or a cleaning step.
        empenho(Date{2013, 3, 7}, 66, "E", "EMPENHO EXTRAORCAMENTARIO", 2);
        empenho(Date{2013, 3, 8}, 67, "E", "EMPENHO SEM VALOR POSITIVO", 1, nullptr, 0, 0, "0");
        empenho(Date{2013, 3, 9}, 68, "E", "EMPENHO DA CAMARA MUNICIPAL", 3);
        empenho(Date{2013, 3, 10}, 69, "E", "EMPENHO\x1f COM CARACTERE DE CONTROLE");
        // Dated February but marked for the March re-send.
        const int reenviado = empenho(fev, 70, "O", "EMPENHO REENVIADO DE FEVEREIRO");
        db().execute("UPDATE DESPES SET REENVIO = 3, TIPOREENVIO = 'ALTERACAO' WHERE PKEMP = ?", {reenviado});
    }
};

TEST_F(Cadastros, MesComTodosOsTiposIgualAoArquivoDeReferencia) {
    marco();
    // With this flag, annulments get their own order suffix like travel allowances; otherwise they
    // keep the bare number.
    TGeracaoMensal::USA_ANULAREPNUM = true;
    // Names of earlier versions are removed.
    const fs::path antigo1 = arquivo("BALANCETE-ISOLADO_CadastrosContabeis_A_2013_Março.XML");
    const fs::path antigo2 = arquivo("BALANCETE-ISOLADO_2013_Março_Cadastros-Contabeis_A.XML");
    testsupport::writeFile(antigo1, "x");
    testsupport::writeFile(antigo2, "x");

    // cadastros returns false when the run ends without a file; the log is printed to explain a
    // failure.
    ASSERT_TRUE(g->cadastros("N")) << juntaLinhas(g->Memo1.Lines());

    EXPECT_FALSE(fs::exists(antigo1));
    EXPECT_FALSE(fs::exists(antigo2));
    const fs::path f = arquivo(nomeMarco());
    ASSERT_TRUE(fs::exists(f));
    const std::string texto = textoSalvo(f);
    const fs::path golden = kGolden / "cadastros_isolado_03.xml";
    const fs::path goldenLog = kGolden / "cadastros_isolado_03_erros.txt";
    if (std::getenv("REZERE_GRAVA_GOLDEN")) {
        testsupport::writeFile(golden, texto);
        testsupport::writeFile(goldenLog, juntaLinhas(g->Memo1.Lines()));
    }
    // Both the file and the log are compared; the log golden pins every data-problem line that
    // marco() provokes.
    EXPECT_EQ(texto, testsupport::readFile(golden));
    EXPECT_EQ(juntaLinhas(g->Memo1.Lines()), testsupport::readFile(goldenLog));
    EXPECT_EQ(testsupport::xsdProblemsOfFile(f, esquema()), "");

    // The nine log rows.
    std::vector<std::string> descricoes;
    // One log row per kind, in the order the kinds are written, and the descriptor first.
    for (const TLinhaLog& l : g->lstArqs()) descricoes.push_back(l.descricao);
    EXPECT_EQ(descricoes,
              (std::vector<std::string>{"Descritor", "CodigoAplicacao", "DomicilioBancario", "CredorFornecedorDevedor",
                                        "HistoricoEmpenho", "ConvenioInicial", "ContratoInicial",
                                        "TermosAditivosConvenio", "TermosAditivosContrato"}));
    // Checked after the description list but before indexing, so a short list stops the test
    // instead of reading past the end.
    ASSERT_EQ(g->lstArqs().size(), 9u);
    EXPECT_EQ(g->lstArqs()[0].estado, ESTADO_GERADO);
    // The refused split "001-003" and the short name "SAU" are what mark the application codes.
    EXPECT_EQ(g->lstArqs()[1].estado, ESTADO_DADOS_INCORRETOS);  // refused split, short name
    EXPECT_EQ(g->lstArqs()[5].estado, ESTADO_GERADO);            // the agreement checks leave no mark
    EXPECT_EQ(g->lstArqs()[6].estado, ESTADO_GERADO);
    EXPECT_EQ(g->lstArqs()[8].estado, ESTADO_DADOS_INCORRETOS);

    // The unit missing from the settings was told once, with the log line.
    EXPECT_EQ(progresso.stepTexts, std::vector<std::string>{"Salvando Arquivo..."});
}

TEST_F(Cadastros, ArquivoDeReenvioComAsMarcasDoMes) {
    marco();
    ASSERT_TRUE(g->cadastros("S")) << juntaLinhas(g->Memo1.Lines());
    const fs::path f = arquivo(nomeMarco(true));
    ASSERT_TRUE(fs::exists(f));
    // A re-send run writes only the re-send file, never the normal one.
    EXPECT_FALSE(fs::exists(arquivo(nomeMarco())));
    const std::string texto = textoSalvo(f);
    const fs::path golden = kGolden / "cadastros_reenvio_03.xml";
    if (std::getenv("REZERE_GRAVA_GOLDEN")) testsupport::writeFile(golden, texto);
    EXPECT_EQ(texto, testsupport::readFile(golden));
    EXPECT_EQ(testsupport::xsdProblemsOfFile(f, esquema()), "");
    // The operation of the marked rows, INCLUSAO for contracts and amendments.
    EXPECT_NE(texto.find("<NomeCodigoAplicacao>ENSINO MEDIO</NomeCodigoAplicacao>\n"
                         "      <OperacaoCadastro>ALTERACAO</OperacaoCadastro>"),
              std::string::npos);
}

TEST_F(Cadastros, TextoDiferenteDeSGeraOArquivoNormal) {
    marco();
    // Only "S" selects the re-send file; an empty text, like any other, gives the normal file.
    ASSERT_TRUE(g->cadastros(""));
    EXPECT_TRUE(fs::exists(arquivo(nomeMarco())));
}

// ---- suppliers ---------------------------------------------------------------------------

struct CasoDocumento {
    const char* nome;
    const char* insmf;
    const char* identificacao;  // the Identificacao element, without blanks
    const char* linha;          // the error-log line, or none
};
void PrintTo(const CasoDocumento& c, std::ostream* os) { *os << c.nome; }

// The fixture's helpers, with one document value per instance.
struct CadastrosDocumento : Cadastros, ::testing::WithParamInterface<CasoDocumento> {};

TEST_P(CadastrosDocumento, IdentificacaoPeloNumeroDeDigitos) {
    const CasoDocumento& c = GetParam();
    // The code 1234 is what a special identification writes as its number.
    fornecedor(1234, "FORNECEDOR DE TESTE", c.insmf);
    usa(Date{2013, 3, 1}, "CODIF", 1234);
    ASSERT_TRUE(g->cadastros("N"));
    const std::string t = textoSalvo(arquivo(nomeMarco()));
    const std::vector<std::string> ids = elementos(t, "Identificacao");
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(semEspacos(ids[0]), c.identificacao);
    // Either exactly the one expected log line or an empty log.
    EXPECT_EQ(g->Memo1.Lines(), c.linha ? std::vector<std::string>{c.linha} : std::vector<std::string>{});
    // Row 3 is CredorFornecedorDevedor, the suppliers' kind.
    EXPECT_EQ(g->lstArqs()[3].estado, c.linha ? ESTADO_DADOS_INCORRETOS : ESTADO_GERADO);
    EXPECT_EQ(testsupport::xsdProblemsOfFile(arquivo(nomeMarco()), esquema()), "");
}

// Ten digits are written as a CPF with a leading zero (01234567890) and logged as invalid.
// Thirteen go as a CPF and fifteen as a CNPJ, unchanged and logged. Nine digits or no document
// give the special identification, type 03, numbered by the supplier code.
INSTANTIATE_TEST_SUITE_P(
    Tabela, CadastrosDocumento,
    ::testing::Values(
        CasoDocumento{
            "Cpf", "123.456.789-01",
            "<Identificacao><gen:CPF Tipo=\"02\"><gen:Numero>12345678901</gen:Numero></gen:CPF></Identificacao>",
            nullptr},
        CasoDocumento{"Cnpj", "12.345.678/0001-90",
                      "<Identificacao><gen:CNPJ Tipo=\"01\"><gen:Numero>12345678000190</gen:Numero></gen:CNPJ>"
                      "</Identificacao>",
                      nullptr},
        CasoDocumento{
            "DezDigitosCpfCompletado", "1234567890",
            "<Identificacao><gen:CPF Tipo=\"02\"><gen:Numero>01234567890</gen:Numero></gen:CPF></Identificacao>",
            "ERRO:CADASTRO FORNECEDOR - CPF INVÁLIDO(1234567890) COD:1234 NOME:FORNECEDOR DE TESTE"},
        CasoDocumento{
            "TrezeDigitosCpf", "1234567890123",
            "<Identificacao><gen:CPF Tipo=\"02\"><gen:Numero>1234567890123</gen:Numero></gen:CPF></Identificacao>",
            "ERRO:CADASTRO FORNECEDOR - CPF INVÁLIDO(1234567890123) COD:1234 NOME:FORNECEDOR DE TESTE"},
        CasoDocumento{"QuinzeDigitosCnpj", "123456789012345",
                      "<Identificacao><gen:CNPJ Tipo=\"01\"><gen:Numero>123456789012345</gen:Numero></gen:CNPJ>"
                      "</Identificacao>",
                      "ERRO:CADASTRO FORNECEDOR - CNPJ INVÁLIDO(123456789012345) COD:1234 NOME:FORNECEDOR DE TESTE"},
        CasoDocumento{"NoveDigitosEspecial", "123456789",
                      "<Identificacao><gen:IdentificacaoEspecial Tipo=\"03\"><gen:Numero>1234</gen:Numero>"
                      "</gen:IdentificacaoEspecial></Identificacao>",
                      nullptr},
        CasoDocumento{"SemDocumentoEspecial", nullptr,
                      "<Identificacao><gen:IdentificacaoEspecial Tipo=\"03\"><gen:Numero>1234</gen:Numero>"
                      "</gen:IdentificacaoEspecial></Identificacao>",
                      nullptr}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Cadastros, ArquivosCarregadosFazemInscricaoGenericaDosTipos04a09) {
    // With loaded files, supplier types 04 to 09 go out as a generic registration.
    TGeracaoMensal::USA_CARREGA_XML = true;
    fornecedor(7, "PESSOA COM NIT", "12345678901", "SP", "RUA A", "07");
    fornecedor(8, "SEM DOCUMENTO", nullptr, "SP", "RUA A", "05");
    usa(Date{2013, 3, 1}, "CODIF", 7);
    usa(Date{2013, 3, 1}, "CODIF", 8);
    ASSERT_TRUE(g->cadastros("N"));
    const std::vector<std::string> ig = elementos(textoSalvo(arquivo(nomeMarco())), "InscricaoGenerica");
    ASSERT_EQ(ig.size(), 2u);
    // The type 07 supplier keeps its stored document as the number.
    EXPECT_NE(semEspacos(ig[0]).find("Tipo=\"07\"><gen:Numero>12345678901</gen:Numero>"), std::string::npos);
    // Supplier 8 has no document, so its code is written as the number.
    EXPECT_NE(semEspacos(ig[1]).find("Tipo=\"05\"><gen:Numero>8</gen:Numero>"), std::string::npos);
}

// With loaded files in use, a party without a document goes out by its
// generic registration (any type but "03") or its special identification.
TEST_F(Cadastros, ParteSemDocumentoComArquivosCarregados) {
    TGeracaoMensal::USA_CARREGA_XML = true;
    // A party's document may come from DOC_TIPO_XML and DOC_XML instead of INSMF.
    db().execute(
        "INSERT INTO DESFOR (CODIF, NOME, CODTIP, DOC_TIPO_XML, DOC_XML) VALUES (11, 'FAVORECIDO', '1', "
        "'01', '777')");
    // Type 03 with a NULL document goes out as a special identification numbered by the code, 12.
    db().execute(
        "INSERT INTO DESFOR (CODIF, NOME, CODTIP, DOC_TIPO_XML, DOC_XML) VALUES (12, 'CONTRATADO', '3', "
        "'03', NULL)");
    db().execute(
        "INSERT INTO CADCONV (CONVENIO, NUMCONV, ANO, TIPO, CODIF, EMPRESA, ESPECIF) "
        "VALUES (1, '1', '2013', '1', 11, 1, 'CONVENIO DE TESTE')");
    db().execute("INSERT INTO CONTRATOS (CODIGO, ANO, TIPOCO, CODIF, EMPRESA) VALUES ('0001/13', '2013', '1', 12, 1)");
    // The commitment names both the contract and agreement 1, which is what brings suppliers 11
    // and 12 into the file.
    empenho(Date{2013, 3, 1}, 1, "O", "EMPENHO DO CONVENIO E CONTRATO", 1, "0001/13", 1);
    ASSERT_TRUE(g->cadastros("N"));
    const std::string t = textoSalvo(arquivo(nomeMarco()));
    const std::vector<std::string> fav = elementos(t, "IdentificacaoFavorecido");
    const std::vector<std::string> con = elementos(t, "IdentificacaoContratado");
    ASSERT_EQ(fav.size(), 1u);
    ASSERT_EQ(con.size(), 1u);
    EXPECT_EQ(semEspacos(fav[0]),
              "<IdentificacaoFavorecido><gen:InscricaoGenerica Tipo=\"01\"><gen:Numero>777"
              "</gen:Numero></gen:InscricaoGenerica></IdentificacaoFavorecido>");
    EXPECT_EQ(semEspacos(con[0]),
              "<IdentificacaoContratado><gen:IdentificacaoEspecial Tipo=\"03\"><gen:Numero>12"
              "</gen:Numero></gen:IdentificacaoEspecial></IdentificacaoContratado>");
}

// Nameless suppliers without commitments are offered for deletion; the
// deletion also spares those named by quotations and assets.
TEST_F(Cadastros, FornecedoresSemNomePerguntaEApaga) {
    // Suppliers 1 to 4 are nameless, since a NULL and an empty name both count. Supplier 4 is
    // named by a commitment, so the question counts 3; 5 has a name.
    fornecedor(1, nullptr, nullptr);
    fornecedor(2, "", nullptr);
    fornecedor(3, nullptr, nullptr);
    fornecedor(4, nullptr, nullptr);
    fornecedor(5, "COM NOME LTDA", nullptr);
    empenho(Date{2013, 1, 2}, 1, "O", "EMPENHO DO FORNECEDOR 4");
    // The table holds only the one commitment just inserted, so it alone now names supplier 4.
    db().execute("UPDATE DESPES SET CODIF = 4");
    // A quotation names supplier 3, which keeps it from deletion even though the question counted
    // it.
    db().execute("INSERT INTO FCADORC (CODIGO, CODIF) VALUES (1, 3)");
    // The scripted prompt answers the first question with Yes.
    prompts.answers = {Answer::Yes};
    ASSERT_TRUE(g->cadastros("N"));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].caption, "Atenção");
    EXPECT_EQ(prompts.shown[0].text,
              "Foram encontrados no cadastro de fornecedores 3 fornecedores sem nome. Esses fornecedores não estão "
              "sendo utilizados na contabilidade e podem ocasionar erros na geração do arquivo XML.Deseja que o "
              "sistema elimine-os?");
    EXPECT_EQ(prompts.shown[0].icon, plat::Icon::None);
    // The question offers No as its default button.
    EXPECT_EQ(prompts.shown[0].defaultAnswer, Answer::No);
    const plat::ResultSet r = db().select("SELECT CODIF FROM DESFOR ORDER BY CODIF");
    std::vector<int64_t> restam;
    for (const auto& l : r.rows) restam.push_back(l[0].asInt());
    // Suppliers 1 and 2 were deleted; 3 is spared by the quotation, 4 by the commitment, and 5 has
    // a name.
    EXPECT_EQ(restam, (std::vector<int64_t>{3, 4, 5}));
}

TEST_F(Cadastros, FornecedoresSemNomeNaoApagaAoNao) {
    fornecedor(1, nullptr, nullptr);
    prompts.answers = {Answer::No};
    ASSERT_TRUE(g->cadastros("N"));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DESFOR").asInt(), 1);
}

// ---- January's repair of the documents ----------------------------------------------------

TEST_F(Cadastros, JaneiroMascaraSoOnzeEQuatorzeDigitosEMantemOResto) {
    // Eight documents on suppliers 1 to 8, followed by a NULL on 9.
    const char* antes[] = {
        "12345678901", "123.456.789-01", "12345678000190", "1234567890", "123456789012", "123456789012345", "ABC", ""};
    for (int i = 0; i < 8; ++i) fornecedor(i + 1, "FORNECEDOR", antes[i]);
    fornecedor(9, "FORNECEDOR", nullptr);
    // The repair runs only in January.
    g->Mes = 1;
    ASSERT_TRUE(g->cadastros("N"));
    const plat::ResultSet r = db().select("SELECT INSMF FROM DESFOR ORDER BY CODIF");
    std::vector<std::string> depois;
    for (const auto& l : r.rows) depois.push_back(l[0].isNull() ? "<null>" : l[0].asString());
    // Only the eleven- and fourteen-digit values are rewritten. Values already masked, other
    // lengths, letters and the empty text stay as they were, and the NULL stays NULL.
    EXPECT_EQ(depois, (std::vector<std::string>{"123.456.789-01", "123.456.789-01", "12.345.678/0001-90", "1234567890",
                                                "123456789012", "123456789012345", "ABC", "", "<null>"}));
}

TEST_F(Cadastros, ForaDeJaneiroOuComArquivosCarregadosNaoHaReparo) {
    fornecedor(1, "FORNECEDOR", "12345678901");
    // The fixture's month is March, so no repair happens.
    ASSERT_TRUE(g->cadastros("N"));  // March
    g->Mes = 1;
    // Even in January, loaded files switch the repair off.
    TGeracaoMensal::USA_CARREGA_XML = true;
    ASSERT_TRUE(g->cadastros("N"));
    EXPECT_EQ(db().scalar("SELECT INSMF FROM DESFOR").asString(), "12345678901");
}

// ---- commitments ------------------------------------------------------------------------------

struct CasoNumeroEmpenho {
    const char* nome;
    const char* tpem;
    int dia;  // of March, the commitment asked about
    bool anulaRepNum;
    const char* numero;
};
void PrintTo(const CasoNumeroEmpenho& c, std::ostream* os) { *os << c.nome; }

struct CadastrosNumeroEmpenho : Cadastros, ::testing::WithParamInterface<CasoNumeroEmpenho> {};

// Number 50 has "DA" rows on 1 and 2 March and "AN" on 1 March. The February rows are of number 51
// "DA" and number 50 "O", so neither counts for 50 "DA".
TEST_P(CadastrosNumeroEmpenho, OrdemEntreOsDeMesmoNumeroETipo) {
    // Number 50: "DA" on 1 and 2 March, "AN" on 1 March; another number
    // and another type on earlier dates.
    empenho(Date{2013, 3, 1}, 50, "DA", "X");
    empenho(Date{2013, 3, 2}, 50, "DA", "X");
    empenho(Date{2013, 3, 1}, 50, "AN", "X");
    empenho(Date{2013, 2, 1}, 51, "DA", "X");
    empenho(Date{2013, 2, 1}, 50, "O", "X");
    const CasoNumeroEmpenho& c = GetParam();
    // The count is of rows of the same number and type strictly before the given date, plus one.
    EXPECT_EQ(cadastros::DEVOLVE_NUMERO_EMPENHO(db(), c.tpem, "50", Value(Date{2013, 3, c.dia}), c.anulaRepNum),
              c.numero);
}

// For "DA" on day 1 no earlier row exists, so 50DV1. Day 2 sees the 1 March row (50DV2) and day 3
// sees both (50DV3). "AN" follows the same count only with the flag (day 2 gives 50AN2); without
// it, and for "O" and "E", the bare number is returned.
INSTANTIATE_TEST_SUITE_P(Tabela, CadastrosNumeroEmpenho,
                         ::testing::Values(CasoNumeroEmpenho{"PrimeiraDiaria", "DA", 1, false, "50DV1"},
                                           CasoNumeroEmpenho{"SegundaDiaria", "DA", 2, false, "50DV2"},
                                           CasoNumeroEmpenho{"TerceiraDiaria", "DA", 3, false, "50DV3"},
                                           CasoNumeroEmpenho{"AnulacaoComNumeracao", "AN", 2, true, "50AN2"},
                                           CasoNumeroEmpenho{"PrimeiraAnulacao", "AN", 1, true, "50AN1"},
                                           CasoNumeroEmpenho{"AnulacaoSemNumeracao", "AN", 2, false, "50"},
                                           CasoNumeroEmpenho{"OrdinarioMantem", "O", 9, true, "50"},
                                           CasoNumeroEmpenho{"EstimativoMantem", "E", 9, false, "50"}),
                         [](const auto& info) { return std::string(info.param.nome); });

// A contract the commitment names that is missing, or without its year:
// the line and the mark, and the record still written.
TEST_F(Cadastros, ContratoInexistenteOuSemAnoDoEmpenho) {
    // A contract that exists but has a NULL year.
    db().execute("INSERT INTO CONTRATOS (CODIGO, ANO, EMPRESA) VALUES ('0002/13', NULL, 1)");
    // Contract 0009/13 is missing. Each commitment naming it logs its own line, while the missing
    // year is logged once even though one commitment names it.
    empenho(Date{2013, 3, 3}, 62, "E", "COMPRA COM CONTRATO INEXISTENTE", 1, "0009/13");
    empenho(Date{2013, 3, 4}, 63, "E", "CONTRATO SEM ANO INFORMADO", 1, "0002/13");
    empenho(Date{2013, 3, 5}, 64, "E", "OUTRA COMPRA DO CONTRATO INEXISTENTE", 1, "0009/13");
    ASSERT_TRUE(g->cadastros("N"));
    EXPECT_EQ(g->Memo1.Lines(),
              (std::vector<std::string>{
                  "ERRO: MÓDULO CONTAS- CONTRATO N.º 0009/13 INFORMADO NO EMPENHO N.º '62/E' NÃO ENCONTRADO NA "
                  "TABELA DE CADASTRO DE CONTRATOS!!!",
                  "ERRO: MÓDULO CONTAS- ANO DO CONTRATO N.º 0002/13 NÃO PODE SER VAZIO!!!",
                  "ERRO: MÓDULO CONTAS- CONTRATO N.º 0009/13 INFORMADO NO EMPENHO N.º '64/E' NÃO ENCONTRADO NA "
                  "TABELA DE CADASTRO DE CONTRATOS!!!"}));
    // All three commitments still carry their contract number.
    EXPECT_EQ(elementos(textoSalvo(arquivo(nomeMarco())), "NumeroContrato").size(), 3u);
    // Row 4 is HistoricoEmpenho.
    EXPECT_EQ(g->lstArqs()[4].estado, ESTADO_DADOS_INCORRETOS);
}

// A unit missing from the settings: its box once per unit and run, and the
// same text in the error log; the commitments go out with 0.
TEST_F(Cadastros, UnidadeForaDaConfiguracaoAvisaUmaVezPorUnidade) {
    // Unit 090909 is in neither TABORGAO nor TABUNIDADE.
    ficha(9, 1, "N", "090909");
    empenho(Date{2013, 3, 1}, 1, "O", "PRIMEIRO EMPENHO DA UNIDADE", 9);
    empenho(Date{2013, 3, 2}, 2, "O", "SEGUNDO EMPENHO DA UNIDADE", 9);
    ASSERT_TRUE(g->cadastros("N"));
    // The budget unit is told by its first four characters (power and organ) and the executing
    // unit by all six.
    const std::vector<std::string> esperadas{"UNIDADE ORÇAMENTÁRIA 0909 NÃO ENCONTRADA NA CONFIGURAÇÃO INICIAL!",
                                             "UNIDADE EXECUTORA 090909 NÃO ENCONTRADA NA CONFIGURAÇÃO INICIAL!"};
    EXPECT_EQ(g->Memo1.Lines(), esperadas);
    // Two commitments of the unit, but one box per kind of unit.
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].text, esperadas[0]);
    EXPECT_EQ(prompts.shown[0].icon, plat::Icon::Warning);
    EXPECT_EQ(prompts.shown[1].text, esperadas[1]);
    // The re-send file of the same run tells nothing again.
    db().execute("UPDATE DESPES SET REENVIO = 3, TIPOREENVIO = 'INCLUSAO'");
    ASSERT_TRUE(g->cadastros("S"));
    // The same generator object remembers the units already told, so the second run shows no box
    // and adds no log line.
    EXPECT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(g->Memo1.Lines(), esperadas);
    // Read from the normal file of the first run, where both unit codes went out as 0.
    const std::string t = textoSalvo(arquivo(nomeMarco()));
    EXPECT_NE(t.find("<UnidadeOrcamentaria>0</UnidadeOrcamentaria>\n      <UnidadeExecutora>0</UnidadeExecutora>"),
              std::string::npos);
}

// The settings' datasets already open (the settings window was used): the
// same codes and the same lines from them.
TEST_F(Cadastros, UnidadesPelosConjuntosJaAbertos) {
    ficha(9, 1, "N", "090909");
    empenho(Date{2013, 3, 1}, 1, "O", "EMPENHO DA UNIDADE CONFIGURADA");
    empenho(Date{2013, 3, 2}, 2, "O", "EMPENHO DA UNIDADE QUE FALTA", 9);
    // Opening the settings' datasets first must give the same lookups as letting cadastros open
    // them.
    inst.dm().CDS_UO.open();
    inst.dm().CDS_UE.open();
    ASSERT_TRUE(g->cadastros("N"));
    EXPECT_EQ(g->Memo1.Lines(),
              (std::vector<std::string>{"UNIDADE ORÇAMENTÁRIA 0909 NÃO ENCONTRADA NA CONFIGURAÇÃO INICIAL!",
                                        "UNIDADE EXECUTORA 090909 NÃO ENCONTRADA NA CONFIGURAÇÃO INICIAL!"}));
    const std::string t = textoSalvo(arquivo(nomeMarco()));
    // Fiche 1's unit gets 7 and 8 from the rows SetUp inserted.
    EXPECT_NE(t.find("<UnidadeOrcamentaria>7</UnidadeOrcamentaria>\n      <UnidadeExecutora>8</UnidadeExecutora>"),
              std::string::npos);
}

// ---- month 13 ---------------------------------------------------------------------------------

TEST_F(Cadastros, Mes13SoODia31DeDezembro) {
    // Month 13 is the year-end closing.
    g->Mes = 13;
    fornecedor(1, "USADO EM 31 DE DEZEMBRO", "12345678901");
    fornecedor(2, "USADO EM 30 DE DEZEMBRO", "12345678902");
    usa(Date{2013, 12, 31}, "CODIF", 1);
    usa(Date{2013, 12, 30}, "CODIF", 2);
    // Supplier 2 is also used on the 31st, but its first use is the 30th, so it stays out.
    usa(Date{2013, 12, 31}, "CODIF", 2);
    db().execute(
        "INSERT INTO CONTRATOSADITAMENTO (CONTRATO, DTLAN, TERMO, DESCRICAO) VALUES ('0001/13', ?, '1', "
        "'ADITIVO DE DEZEMBRO')",
        {Date{2013, 12, 31}});
    db().execute("INSERT INTO CONTRATOS (CODIGO, ANO, EMPRESA) VALUES ('0001/13', '2013', 1)");
    ASSERT_TRUE(g->cadastros("N"));
    // Month 13's file name carries "13º Encerramento Parcial" in place of the month name.
    const fs::path f = arquivo("BALANCETE-ISOLADO_2013_13_13º Encerramento Parcial_Cadastros-Contabeis_A.XML");
    ASSERT_TRUE(fs::exists(f));
    const std::string t = textoSalvo(f);
    EXPECT_NE(t.find("USADO EM 31 DE DEZEMBRO"), std::string::npos);
    EXPECT_EQ(t.find("USADO EM 30 DE DEZEMBRO"), std::string::npos);
    // The amendment dated 31 December still stays out: contract amendments are never written for
    // month 13.
    EXPECT_EQ(t.find("TermosAditivosContrato"), std::string::npos);  // its month is never 13
}

// A month without registers: the descriptor only, and still the nine log rows.
TEST_F(Cadastros, MesVazioSoODescritor) {
    ASSERT_TRUE(g->cadastros("N"));
    const std::string t = textoSalvo(arquivo(nomeMarco()));
    // No register means no ListaCadastros element at all, and the file must still pass the schema.
    EXPECT_EQ(t.find("ListaCadastros"), std::string::npos);
    EXPECT_EQ(g->lstArqs().size(), 9u);
    EXPECT_EQ(testsupport::xsdProblemsOfFile(arquivo(nomeMarco()), esquema()), "");
}

// ---- bank accounts ------------------------------------------------------------------------------

// Two banks share an agency code: each account once, no false duplicate.
TEST_F(Cadastros, AgenciaPeloBancoEPeloCodigo) {
    db().execute("INSERT INTO BANCOS (BANCO, NOME) VALUES ('001', 'BB')");
    db().execute("INSERT INTO BANCOS (BANCO, NOME) VALUES ('104', 'CEF')");
    // Both agencies share the code 0270, so each account must find its agency by bank and code
    // together.
    db().execute("INSERT INTO AGENCIA (BANCO, AGENCIA, NOMEAGENCIA) VALUES ('001', '0270', 'AGENCIA BB')");
    db().execute("INSERT INTO AGENCIA (BANCO, AGENCIA, NOMEAGENCIA) VALUES ('104', '0270', 'AGENCIA CEF')");
    conta("111-1", 1, "001", "0270", "311200000");
    conta("222-2", 1, "104", "0270", "311200000");
    usa(Date{2013, 3, 1}, "CONTA", "111-1");
    usa(Date{2013, 3, 1}, "CONTA", "222-2");
    ASSERT_TRUE(g->cadastros("N"));
    const std::vector<std::string> d = elementos(textoSalvo(arquivo(nomeMarco())), "DomicilioBancario");
    ASSERT_EQ(d.size(), 2u);
    EXPECT_NE(d[0].find("<NomeAgencia>AGENCIA BB</NomeAgencia>"), std::string::npos);
    EXPECT_NE(d[1].find("<NomeAgencia>AGENCIA CEF</NomeAgencia>"), std::string::npos);
    // An empty log shows neither account was taken as a duplicate of the other.
    EXPECT_TRUE(g->Memo1.empty()) << juntaLinhas(g->Memo1.Lines());
}

// An unknown bank: its line, no bank element, and the kind's icon untouched.
TEST_F(Cadastros, BancoInvalidoSoALinha) {
    // Bank 999 is not in BANCOS.
    conta("444-4", 1, "999", "0270", "311200000");
    usa(Date{2013, 3, 1}, "CONTA", "444-4");
    ASSERT_TRUE(g->cadastros("N"));
    EXPECT_EQ(g->Memo1.Lines(), std::vector<std::string>{"ERRO: MÓDULO CONTAS - CONTA CORRENTE - 444-4 MOVTO BANCO "
                                                         "INVÁLIDO->999"});
    const std::vector<std::string> d = elementos(textoSalvo(arquivo(nomeMarco())), "DomicilioBancario");
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].find("CodigoBanco"), std::string::npos);
    // The line alone reports the bad bank; the bank accounts' row (index 2) stays GERADO.
    EXPECT_EQ(g->lstArqs()[2].estado, ESTADO_GERADO);
}

// With CONTATCE "S" the XML columns go out, for any entity chosen.
TEST_F(Cadastros, ContaTceUsaAsColunasXmlDeQualquerEntidade) {
    db().execute("UPDATE CADCLI SET CONTATCE = 'S'");
    // The account belongs to entity 2, so the XML columns are used whichever entity is chosen.
    TGeracaoMensal::EMPRESA_SELECIONADA = "2";
    conta("333-3", 2, "001", "0270", "311200000");
    usa(Date{2013, 3, 1}, "CONTA", "333-3", 2);
    ASSERT_TRUE(g->cadastros("N"));
    const std::vector<std::string> d = elementos(textoSalvo(arquivo(nomeMarco())), "DomicilioBancario");
    ASSERT_EQ(d.size(), 1u);
    // The XML columns go out padded. Agency 4455 becomes 04455 and fund group "1" becomes 01. The
    // code 110000 is group 110 followed by the fixed split 000. NomeAgencia is empty because no
    // AGENCIA row exists.
    EXPECT_EQ(semEspacos(d[0]),
              "<DomicilioBancario><CodigoBanco>001</CodigoBanco><CodigoAgencia>04455</CodigoAgencia>"
              "<DVCodigoAgencia>3</DVCodigoAgencia><NomeAgencia></NomeAgencia><ContaCorrente>998877</ContaCorrente>"
              "<DVContaCorrente>5</DVContaCorrente><TipoContaCorrente>1</TipoContaCorrente>"
              "<NomeContaCorrente>MOVTO</NomeContaCorrente><CodigoFonteRecursos>01</CodigoFonteRecursos>"
              "<CodigoAplicacao>110000</CodigoAplicacao><OperacaoCadastro>INCLUSAO</OperacaoCadastro>"
              "</DomicilioBancario>");
}

// ---- the joint package ----------------------------------------------------------------------------

TEST_F(Cadastros, ConjuntoAcrescentaOsRegistrosCarregadosDoMes) {
    // Type 1 is the joint package, which adds other entities' loaded rows.
    g->TipoPacote = 1;
    vinculo("220", "001", "ENSINO FUNDAMENTAL");
    usaVinculo(Date{2013, 3, 1}, "220", "001");
    conta("12345-6", 1, "001", "0270", "311200000");
    usa(Date{2013, 3, 1}, "CONTA", "12345-6");
    // Builds one ",?" per value. Every row gets CODIGO 0, institute entity 3 (30 in the other
    // numbering), month 03 and exercise 2013; the given columns are appended.
    auto insere = [&](const std::string& tabela, const std::string& colunas, const plat::Params& valores) {
        std::string marcas;
        for (size_t i = 0; i < valores.size(); ++i) marcas += ",?";
        db().execute("INSERT INTO " + tabela + " (CODIGO, ENTIDADE_ZORV, ENTIDADE_REZERE, MES, EXERC, " + colunas +
                         ") VALUES (0, 3, 30, '03', '2013'" + marcas + ")",
                     valores);
    };
    const std::string aplic = "FIXO, VARIAVEL, FUNDEB, NOME, OPERACAO";
    // The own register 220-001 was used in March, and this loaded row carries the same group with
    // the split "1".
    insere("ADP_CAD_APLICACAO", aplic, {"220", "1", "N", "COPIA DA PREFEITURA", "INCLUSAO"});
    insere("ADP_CAD_APLICACAO", aplic, {"264", "2", "S", "FUNDEB DO INSTITUTO", "INCLUSAO"});
    insere("ADP_CAD_APLICACAO", aplic, {"220", "001", "N", "SEGUNDA COPIA FICA", "INCLUSAO"});
    // Moved to February, outside the month read.
    db().execute("UPDATE ADP_CAD_APLICACAO SET MES = '02' WHERE NOME = 'SEGUNDA COPIA FICA'");
    insere("ADP_CAD_BANCARIO",
           "CODIGOBANCO, CODIGOAGENCIA, NOMEAGENCIA, CONTACORRENTE, DVCONTACORRENTE, TIPOCONTACORRENTE, "
           "NOMECONTACORRENTE, CODFONTEREC, CODIGOAPLICACAO, OPERACAO",
           {"001", "00270", "AGENCIA", "12345", "6", "1", "MOVIMENTO", "01", "", "INCLUSAO"});
    const std::string forn = "TIPO, NUMERO, NOME, LOGRADOURO, UF, CEP, FORNECIMENTO, OPERACAO";
    insere("ADP_CAD_FORNECEDOR", forn,
           {"01", "12345678000190", "EMPRESA DO INSTITUTO", "RUA X", "SP", "", "MATERIAL", "INCLUSAO"});
    // A type 09 party whose only data is the number 777.
    insere("ADP_CAD_FORNECEDOR", forn, {"09", "777", "INSCRITO GENERICO", "", "", "", "", "INCLUSAO"});
    insere("ADP_CAD_HISTORICO", "NUMERO, ANO, UO, UE, NUMEROCONTRATO, ANOCONTRATO, HISTORICO, OPERACAO",
           {"12/A", "2013", "7", "8", "", "", "HISTORICO DO INSTITUTO", "INCLUSAO"});
    insere("ADP_CAD_CONVENIOINICIAL",
           "NUMEROCONVENIO, ANOCONVENIO, TIPOCONVENIO, ORGAOCONCEDENTE, FONTERECURSO, CODIGOAPLICACAO, "
           "TIPODOCUMENTO, NUMERODOCUMENTO, TIPOLEGISLACAO, NUMEROLEGISLACAO, NUMEROPROCESSOORGAO, DATAASSINATURA, "
           "DATATERMINIO, OBJETO, OPERACAO",
           {"15", "2013", "2", "ESTADO", "02", "220001", "05", "999", "1", "1/2013", "2/2013", "2013-01-01",
            "2013-12-31", "OBJETO DO CONVENIO", "INCLUSAO"});
    insere("ADP_CAD_CONTRATOINICIAL",
           "NUMEROCONTRATO, ANOCONTRATO, TIPOCONTRATACAO, TIPODOCUMENTO, NUMERODOCUMENTO, NUMEROPROCESSOORGAO, "
           "OBJETO, DATAASSINATURA, DATATERMINO, OPERACAO",
           {"0004", "2013", "1", "02", "12345678901", "0004/2013", "OBJETO DO CONTRATO", "2013-02-01", "2013-12-31",
            "INCLUSAO"});
    const std::string ad =
        "NUMEROTERMO, ANOEMISSAO, NUMEROCONVENIO, ANOCONVENIO, DESCRICAOALTERACAO, DATAASSINATURA, "
        "OPERACAO";
    insere("ADP_CAD_ADCONVENIO", ad, {"1", "2013", "CV-15", "2013", "PRAZO", "2013-03-01", "INCLUSAO"});
    insere("ADP_CAD_ADCONTRATO", ad, {"2", "2013", "0004", "2013", "VALOR", "2013-03-02", "INCLUSAO"});

    ASSERT_TRUE(g->cadastros("N")) << juntaLinhas(g->Memo1.Lines());
    const fs::path f = arquivo("BALANCETE-CONJUNTO_2013_03_Março_Cadastros-Contabeis_A.XML");
    const std::string texto = textoSalvo(f);
    const fs::path golden = kGolden / "cadastros_conjunto_03.xml";
    if (std::getenv("REZERE_GRAVA_GOLDEN")) testsupport::writeFile(golden, texto);
    EXPECT_EQ(texto, testsupport::readFile(golden));
    EXPECT_EQ(testsupport::xsdProblemsOfFile(f, esquemaConjunto()), "");
    // Only the application code's copy is left out; the bank account comes twice.
    EXPECT_EQ(texto.find("COPIA DA PREFEITURA"), std::string::npos);
    EXPECT_NE(texto.find("FUNDEB DO INSTITUTO"), std::string::npos);
    EXPECT_EQ(elementos(texto, "DomicilioBancario").size(), 2u);
}

// The joint file reads the loaded registers as one view: a corrected file of
// the institute loaded by another program between two kinds is in neither.
struct TelaQueCarrega : TTelaMensal {
    // Called with each log row's description as the run reaches that kind.
    std::function<void(const std::string&)> aoInserir;
    // Overridden only to run the hook; the rows themselves are not kept.
    void insereLinha(int, const std::string&, const std::string&, const std::string& descricao) override {
        if (aoInserir) aoInserir(descricao);
    }
};

TEST_F(Cadastros, ConjuntoLeOsCarregadosNumaSoVista) {
    TelaQueCarrega tela;
    // Rebuilt so the run reports its log rows to this screen.
    g.emplace(inst.dm(), &tela, nullptr, &progresso);
    g->Mes = 3;
    g->TipoPacote = 1;
    db().execute("INSERT INTO ADP_CAD_APLICACAO (CODIGO, ENTIDADE_ZORV, ENTIDADE_REZERE, MES, EXERC, FIXO, VARIAVEL, "
                 "FUNDEB, NOME, OPERACAO) VALUES (0, 3, 30, '03', '2013', '264', '2', 'S', 'FUNDEB DO INSTITUTO', "
                 "'INCLUSAO')");
    db().execute("INSERT INTO ADP_CAD_HISTORICO (CODIGO, ENTIDADE_ZORV, ENTIDADE_REZERE, MES, EXERC, NUMERO, ANO, UO, "
                 "UE, HISTORICO, OPERACAO) VALUES (0, 3, 30, '03', '2013', '12/A', '2013', '7', '8', "
                 "'HISTORICO DO INSTITUTO', 'INCLUSAO')");
    // A second connection, so its commit is outside the generator's transaction.
    plat::Database outro = plat::Database::attach(db().params());
    int cargas = 0;
    tela.aoInserir = [&](const std::string& descricao) {
        // cargas starts at 0, so only the first DomicilioBancario insertion changes the data;
        // every later call returns at once.
        if (descricao != "DomicilioBancario" || cargas++) return;
        plat::Transaction t = outro.startTransaction();
        // Changes both loaded tables at once, so whichever is read after this point would show
        // CORRIGIDO.
        outro.execute("UPDATE ADP_CAD_APLICACAO SET NOME = 'FUNDEB CORRIGIDO' WHERE ENTIDADE_ZORV = 3");
        outro.execute("UPDATE ADP_CAD_HISTORICO SET HISTORICO = 'HISTORICO CORRIGIDO' WHERE ENTIDADE_ZORV = 3");
        t.commit();
    };
    ASSERT_TRUE(g->cadastros("N")) << juntaLinhas(g->Memo1.Lines());
    // Proves the hook fired once, so the absence of CORRIGIDO is not just a change that never ran.
    ASSERT_EQ(cargas, 1);
    const std::string texto = textoSalvo(arquivo("BALANCETE-CONJUNTO_2013_03_Março_Cadastros-Contabeis_A.XML"));
    EXPECT_NE(texto.find("FUNDEB DO INSTITUTO"), std::string::npos);
    EXPECT_NE(texto.find("HISTORICO DO INSTITUTO"), std::string::npos);
    EXPECT_EQ(texto.find("CORRIGIDO"), std::string::npos);
}

// The loaded registers keep what the files wrote: numbers such as "12/A",
// dates and codes as text, rows numbered in the order they came.
TEST_F(Cadastros, TabelasCarregadasNumeramNaOrdemEGuardamTexto) {
    // Both rows are inserted with CODIGO 0.
    for (const char* numero : {"12/A", "000123"})
        db().execute(
            "INSERT INTO ADP_CAD_HISTORICO (CODIGO, ENTIDADE_ZORV, MES, EXERC, NUMERO, REENVIO) "
            "VALUES (0, 3, '13', '2013', ?, '13')",
            {numero});
    // An impossible date, a date in another layout and a NULL key must all be accepted and kept as
    // written.
    db().execute(
        "INSERT INTO ADP_CAD_CONVENIOINICIAL (CODIGO, MES, DATAASSINATURA, DATATERMINIO, TIPO) "
        "VALUES (NULL, '01', '2013-02-30', '31/12/2013', NULL)");
    db().execute("INSERT INTO ADP_CAD_CONTRATOINICIAL (CODIGO, MES, DATATERMINO) VALUES (0, '01', 'sem data')");
    const plat::ResultSet r = db().select("SELECT CODIGO, NUMERO FROM ADP_CAD_HISTORICO ORDER BY CODIGO");
    ASSERT_EQ(r.rows.size(), 2u);
    // The zeros were replaced by positive codes that grow in insertion order.
    EXPECT_LT(r.rows[0][0].asInt(), r.rows[1][0].asInt());
    EXPECT_GT(r.rows[0][0].asInt(), 0);
    EXPECT_EQ(r.rows[0][1].asString(), "12/A");
    EXPECT_EQ(r.rows[1][1].asString(), "000123");
    EXPECT_EQ(db().scalar("SELECT DATATERMINIO FROM ADP_CAD_CONVENIOINICIAL").asString(), "31/12/2013");
    EXPECT_GT(db().scalar("SELECT CODIGO FROM ADP_CAD_CONVENIOINICIAL").asInt(), 0);
    // Each loaded table must own an index named IDX_ plus the table name, looked up in the
    // database's system table of indexes.
    for (const char* t :
         {"ADP_CAD_APLICACAO", "ADP_CAD_BANCARIO", "ADP_CAD_FORNECEDOR", "ADP_CAD_GENERICA", "ADP_CAD_HISTORICO",
          "ADP_CAD_CONVENIOINICIAL", "ADP_CAD_CONTRATOINICIAL", "ADP_CAD_ADCONVENIO", "ADP_CAD_ADCONTRATO"})
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$RELATION_NAME = ? AND RDB$INDEX_NAME = ?",
                              {std::string(t), "IDX_" + std::string(t)})
                      .asInt(),
                  1)
            << t;
}

// ---- through the driver ----------------------------------------------------------------------------

struct CadastrosPeloDriver : Cadastros {
    void SetUp() override {
        Cadastros::SetUp();
        // The municipality's CNPJ names the INI section, which gives the 2013 output directory and
        // the SIAFI code.
        CGC_MUNICIPIO = "12.345.678/0001-90";
        testsupport::writeFile(inst.dir() / "REZERE.INI",
                               std::string("[") + CGC_MUNICIPIO + "]\r\nDIR2013=" + saida.str() +
                                   "/\r\nSIAFI_CODIGO=SAO PAULO DO TESTE - SP       7107\r\n");
        // Keeps the run to the current year only.
        db().execute("UPDATE CADCLI SET CONSIDERA_ANOANT = 'N'");
        // Selects only the first document, the registers.
        g->Documentos = {true, false, false, false};
        fornecedor(1, "FORNECEDOR DE MARCO", "12345678901");
        // One clean supplier used in March, so the driver has a file to write.
        usa(Date{2013, 3, 4}, "CODIF", 1);
    }
    void TearDown() override {
        // CGC_MUNICIPIO is global, so it is cleared before the next test runs.
        CGC_MUNICIPIO.clear();
        Cadastros::TearDown();
    }
    // The months recorded as sent, one "entity month type" text per row, in sorted order.
    std::vector<std::string> registro() {
        std::vector<std::string> r;
        const plat::ResultSet rs = db().select("SELECT ENTIDADE_ZORV, MES, TIPO FROM DESCRITOR ORDER BY 1, 2, 3");
        for (const auto& l : rs.rows) r.push_back(l[0].asString() + " " + l[1].asString() + " " + l[2].asString());
        return r;
    }
};

TEST_F(CadastrosPeloDriver, MesLimpoGravaERegistra) {
    g->btngerarClick();
    EXPECT_TRUE(g->Memo1.empty()) << juntaLinhas(g->Memo1.Lines());
    EXPECT_TRUE(fs::exists(arquivo(nomeMarco())));
    EXPECT_EQ(prompts.shown.back().text, TGeracaoMensal::MSG_SUCESSO);
    // A clean month records entity 1, month 03, CADASTRO.
    EXPECT_EQ(registro(), std::vector<std::string>{"1 03 CADASTRO"});
}

// Marks of the month: after the month's file the re-send question, and the
// re-send file on Yes; a data problem keeps the month from being recorded.
TEST_F(CadastrosPeloDriver, ReenvioPerguntadoEProblemaNaoRegistra) {
    // "ABC" has fewer than five characters, which is a data problem.
    fornecedor(2, "ABC", "12345678902");
    usa(Date{2013, 3, 5}, "CODIF", 2);
    // The mark makes the driver ask about the re-send file; the scripted Yes makes it write one.
    db().execute("UPDATE DESFOR SET REENVIO = 3, TIPOREENVIO = 'ALTERACAO' WHERE CODIF = 1");
    prompts.answers = {Answer::Yes};
    g->btngerarClick();
    EXPECT_TRUE(fs::exists(arquivo(nomeMarco())));
    EXPECT_TRUE(fs::exists(arquivo(nomeMarco(true))));
    EXPECT_EQ(g->Memo1.Lines(), (std::vector<std::string>{"ERRO:CADASTRO FORNECEDOR - NOME NÃO PODE TER MENOS DE "
                                                          "CINCO CARACTERES - COD:2 - NOME:ABC"}));
    EXPECT_EQ(prompts.shown.back().text, TGeracaoMensal::MSG_COM_ERROS);
    // With a data problem, the driver records nothing in DESCRITOR.
    EXPECT_TRUE(registro().empty());
}

// ---- runs that end without a file -------------------------------------------------------------------

TEST_F(Cadastros, ConsultaQueFalhaTerminaSemArquivoEGuardaOAnterior) {
    testsupport::writeFile(arquivo(nomeMarco()), "anterior");
    // Dropping the amendments' table makes one of the run's queries fail.
    db().execute("DROP TABLE CADCONVADITAMENTO");
    EXPECT_FALSE(g->cadastros("N"));
    // The failed run left the earlier file untouched.
    EXPECT_EQ(testsupport::readFile(arquivo(nomeMarco())), "anterior");
    ASSERT_FALSE(g->Memo1.empty());
    // rfind with position 0 checks only that the first line starts with "ERRO: ".
    EXPECT_EQ(g->Memo1.Lines()[0].rfind("ERRO: ", 0), 0u);
    // The last log row written is marked as incorrect data.
    EXPECT_EQ(g->lstArqs().back().estado, ESTADO_DADOS_INCORRETOS);
}

struct CasoNaoNumerico {
    const char* nome;
    const char* comando;  // makes one value that is not a number
    const char* linha;
};
void PrintTo(const CasoNaoNumerico& c, std::ostream* os) { *os << c.nome; }

struct CadastrosNaoNumerico : Cadastros, ::testing::WithParamInterface<CasoNaoNumerico> {};

// Every record is valid until the case's command corrupts one value; then the run must fail, name
// the record and the value, and keep the earlier file.
TEST_P(CadastrosNaoNumerico, LinhaComRegistroEValorESemArquivo) {
    vinculo("220", "001", "ENSINO FUNDAMENTAL");
    vinculo("220", "0A1", "ENSINO COM LETRA");
    usaVinculo(Date{2013, 3, 1}, "220", "001");
    conta("111-1", 1, "001", "0270", "311200000", "220");
    usa(Date{2013, 3, 1}, "CONTA", "111-1");
    db().execute(
        "INSERT INTO CADCONV (CONVENIO, NUMCONV, ANO, TIPO, LEGISLACAOTIPO, EMPRESA, ESPECIF) "
        "VALUES (1, '1', '2013', '1', '1', 1, 'CONVENIO DE TESTE')");
    db().execute("INSERT INTO CONTRATOS (CODIGO, ANO, TIPOCO, CODIF, EMPRESA) VALUES ('0001/13', '2013', '1', 5, 1)");
    fornecedor(5, "FORNECEDOR DO CONTRATO", "12345678901");
    empenho(Date{2013, 3, 1}, 1, "O", "EMPENHO DO CONVENIO E CONTRATO", 1, "0001/13", 1);
    testsupport::writeFile(arquivo(nomeMarco()), "anterior");
    db().execute(GetParam().comando);
    EXPECT_FALSE(g->cadastros("N"));
    EXPECT_EQ(g->Memo1.Lines().back(), GetParam().linha);
    EXPECT_EQ(testsupport::readFile(arquivo(nomeMarco())), "anterior");
}

// Only the first four characters of BALCO are converted, so '31X200000' is reported as '31X2'. The
// split case moves the journal use to "0A1", which exists in VINCODIGO.
INSTANTIATE_TEST_SUITE_P(
    Tabela, CadastrosNaoNumerico,
    ::testing::Values(CasoNaoNumerico{"GrupoDaConta", "UPDATE DESCON SET VINGRUPO = 'A20'",
                                      "ERRO: CONTA CORRENTE 111-1 - VINGRUPO NÃO É UM NÚMERO: 'A20'"},
                      CasoNaoNumerico{"BalcoDaConta", "UPDATE DESCON SET BALCO = '31X200000'",
                                      "ERRO: CONTA CORRENTE 111-1 - BALCO NÃO É UM NÚMERO: '31X2'"},
                      CasoNaoNumerico{"FonteDaConta", "UPDATE DESCON SET FONGRUPO = 'F1'",
                                      "ERRO: CONTA CORRENTE 111-1 - FONGRUPO NÃO É UM NÚMERO: 'F1'"},
                      CasoNaoNumerico{"DesdobroAceito",
                                      "UPDATE CONDIA_TCE SET VINCODIGO = '0A1' WHERE VINCODIGO = '001'",
                                      "ERRO: CÓDIGO DE APLICAÇÃO 220-0A1 - VINCODIGO NÃO É UM NÚMERO: '0A1'"},
                      CasoNaoNumerico{"TipoDoConvenio", "UPDATE CADCONV SET TIPO = 'X'",
                                      "ERRO: CONVÊNIO 1 - TIPO NÃO É UM NÚMERO: 'X'"},
                      CasoNaoNumerico{"TipoDeLegislacao", "UPDATE CADCONV SET LEGISLACAOTIPO = 'L'",
                                      "ERRO: CONVÊNIO 1 - LEGISLACAOTIPO NÃO É UM NÚMERO: 'L'"},
                      CasoNaoNumerico{"TipoDeContratacao", "UPDATE CONTRATOS SET TIPOCO = 'T'",
                                      "ERRO: CONTRATO 0001/13 - TIPOCONTRATACAO NÃO É UM NÚMERO: 'T'"}),
    [](const auto& info) { return std::string(info.param.nome); });

// A value typed with a stray tab, carriage return or NUL at its end is
// trimmed like one with a trailing blank: the contract's type goes out as the
// number, with no conversion error.

struct CadastrosFimDoValor : Cadastros, ::testing::WithParamInterface<testsupport::FimDeValor> {};

TEST_P(CadastrosFimDoValor, TipoDoContratoAparado) {
    // The type is "2" plus one stray character from the table of value endings.
    db().execute("INSERT INTO CONTRATOS (CODIGO, ANO, TIPOCO, CODIF, EMPRESA) VALUES ('0001/13', '2013', ?, 5, 1)",
                 {"2" + GetParam().fim});
    // A length of 2 shows the database stored the stray character, so any trimming happens in the
    // writer.
    ASSERT_EQ(db().scalar("SELECT CHAR_LENGTH(TIPOCO) FROM CONTRATOS").asInt(), 2);
    fornecedor(5, "FORNECEDOR DO CONTRATO", "12345678901");
    usa(Date{2013, 3, 1}, "CONTRATO", "0001/13");
    ASSERT_TRUE(g->cadastros("N")) << juntaLinhas(g->Memo1.Lines());
    const std::vector<std::string> c = elementos(textoSalvo(arquivo(nomeMarco())), "ContratoInicial");
    ASSERT_EQ(c.size(), 1u);
    EXPECT_NE(c[0].find("<TipoContratacao>2</TipoContratacao>"), std::string::npos) << c[0];
    EXPECT_TRUE(g->Memo1.empty()) << juntaLinhas(g->Memo1.Lines());
}

// The table of value endings and its names come from the test support.
INSTANTIATE_TEST_SUITE_P(Tabela, CadastrosFimDoValor,
                         testsupport::finsDeValor(), testsupport::nomeDoFim);

// A cancel confirmed between the kinds ends the call without a file.
TEST_F(Cadastros, CancelamentoEntreOsTiposSemArquivo) {
    // The scripted progress reports a cancel at step 1, which prompts the confirmation.
    progresso.cancelAt = {1};
    prompts.answers = {Answer::Yes};
    EXPECT_FALSE(g->cadastros("N"));
    // A confirmed cancel leaves the output directory with no file at all.
    EXPECT_TRUE(fs::is_empty(saida.path()));
}

// A cancel declined: the question once, and the file as usual.
TEST_F(Cadastros, CancelamentoRecusadoSegueEGrava) {
    progresso.cancelAt = {1};
    prompts.answers = {Answer::No};
    EXPECT_TRUE(g->cadastros("N"));
    ASSERT_EQ(prompts.shown.size(), 1u);
    // The declined cancel asked once with the cancel message and the run went on.
    EXPECT_EQ(prompts.shown[0].text, TGeracaoMensal::MSG_CANCELAR);
    EXPECT_TRUE(fs::exists(arquivo(nomeMarco())));
}

TEST_F(Cadastros, SemMesAvisaESaiSemArquivo) {
    g->Mes = 0;
    EXPECT_FALSE(g->cadastros("N"));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Informe o mês de referência!");
    // The missing month stops the run before any log row is created.
    EXPECT_TRUE(g->lstArqs().empty());
}


// ---- the order of a commitment among those of its number and type ----------------------------------

// A commitment of the fixture: its number, the number it goes out under,
// its type and its date.
struct Compromisso {
    // Kept as Value so any part can be NULL; a null nempgXml means the commitment goes out under
    // NEMPG.
    Value nempg, nempgXml, tpem;
    Value data;
};
struct CasoOrdemEmpenho {
    const char* nome;
    // The type given to the TPEM column before inserting, which changes how the database compares
    // types.
    const char* tipoTpem;  // the type column's new type; null keeps the schema's
    std::vector<Compromisso> empenhos;
    std::vector<std::string> numeros;  // March's, as the file has them
};
void PrintTo(const CasoOrdemEmpenho& c, std::ostream* os) { *os << c.nome; }

struct CadastrosOrdemEmpenho : Cadastros, ::testing::WithParamInterface<CasoOrdemEmpenho> {
    // The count that gives a commitment its order, run as the month's
    // number, type and date give it, on the same rows.
    int64_t anteriores(const std::string& nempg, const std::string& tpem, const Date& d) {
        // The date is written MM/DD/YYYY with zero padding (5 March 2013 gives "03/05/2013") and
        // pasted into the SQL with the number and type. The comparison therefore follows the
        // column's collation, as the month's own count does.
        const std::string data = (d.month < 10 ? "0" : "") + std::to_string(d.month) + "/" +
                                 (d.day < 10 ? "0" : "") + std::to_string(d.day) + "/" + std::to_string(d.year);
        // Only rows strictly before the date count; rows with a NULL number, type or date match
        // none of the conditions.
        return db()
            .scalar("SELECT COUNT(PKEMP)QUANTOS FROM DESPES WHERE NEMPG=" + nempg + " AND TPEM='" + tpem +
                    "' AND DATAE<'" + data + "'")
            .asInt();
    }
};

TEST_P(CadastrosOrdemEmpenho, ContaComoABaseCompara) {
    const CasoOrdemEmpenho& c = GetParam();
    // The index on NEMPG and TPEM is dropped before the type change and rebuilt after it.
    // D_TPEM_CI compares with the WIN_PTBR collation, which ignores case.
    if (c.tipoTpem) {
        db().execute("DROP INDEX IDX_DESPES_NEMPG");
        db().execute("CREATE DOMAIN D_TPEM_CI AS VARCHAR(3) CHARACTER SET WIN1252 COLLATE WIN_PTBR");
        db().execute(std::string("ALTER TABLE DESPES ALTER TPEM TYPE ") + c.tipoTpem);
        db().execute("CREATE INDEX IDX_DESPES_NEMPG ON DESPES (NEMPG, TPEM)");
    }
    // A local key counter, separate from the fixture's pkemp, since empenho is not used here.
    int pk = 0;
    for (const Compromisso& e : c.empenhos)
        db().execute("INSERT INTO DESPES (PKEMP, NEMPG, NEMPG_XML, TPEM, DATAE, FICHA, PRODU, VADEM) VALUES (?, ?, ?, "
                     "?, ?, 1, 'HISTORICO DO EMPENHO', 10)",
                     {++pk, e.nempg, e.nempgXml, e.tpem, e.data});
    ASSERT_TRUE(g->cadastros("N"));
    std::vector<std::string> escritos;
    for (const std::string& n : elementos(textoSalvo(arquivo(nomeMarco())), "NumeroEmpenho")) {
        // 12 is the length of "<gen:Numero>".
        const size_t a = n.find("<gen:Numero>") + 12;
        escritos.push_back(n.substr(a, n.find("</gen:Numero>") - a));
    }
    EXPECT_EQ(escritos, c.numeros);

    // The same numbers from the count as the month's rows ask it.
    std::vector<std::string> esperados;
    // The expected numbers are rebuilt independently: March's rows are taken in date then key
    // order, each under NEMPG_XML when set or else NEMPG.
    for (const auto& l : db().select("SELECT COALESCE(NEMPG_XML, NEMPG), TPEM, DATAE FROM DESPES WHERE DATAE >= ? "
                                     "AND DATAE <= ? ORDER BY DATAE, PKEMP",
                                     {Date{2013, 3, 1}, Date{2013, 3, 31}})
                            .rows) {
        const std::string nempg = l[0].isNull() ? std::string() : l[0].asString();
        const std::string tpem = l[1].isNull() ? std::string() : l[1].asString();
        // Only "DA" gets the suffix. Take PartesNulas: the row going out as 7 counts the February
        // 7 "DA" and gives 7DV2. The last row of number 5 counts only the one going out as 7,
        // since that row's NEMPG is 5, and gives 5DV2. The NULL-number, NULL-type and NULL-date
        // rows count for neither.
        esperados.push_back(tpem == "DA" ? nempg + "DV" + std::to_string(anteriores(nempg, tpem, l[2].asDate()) + 1)
                                         : nempg);
    }
    EXPECT_EQ(escritos, esperados);
}

// The NULL value used to leave a part of a commitment out.
const Value kN{};
const Date kJan{2013, 1, 10}, kFev{2013, 2, 10}, kMar{2013, 3, 10}, kMar2{2013, 3, 20};

// Under D_TPEM_CI the January "da" counts for the March "DA" (5DV2), while the later "da" keeps
// its bare number. With the schema's own column, case tells them apart (5DV1). A VARCHAR ignores a
// trailing blank in the comparison (5DV2) but not a leading one (5DV1). Without the flag an
// annulment stays "8".
INSTANTIATE_TEST_SUITE_P(
    Tabela, CadastrosOrdemEmpenho,
    ::testing::Values(
        // The type compared without case: January's "da" comes before.
        CasoOrdemEmpenho{"TipoSemCaixa", "D_TPEM_CI",
                         {{5, kN, "da", kJan}, {5, kN, "DA", kMar}, {5, kN, "da", kMar2}},
                         {"5DV2", "5"}},
        // The schema's column tells the cases apart.
        CasoOrdemEmpenho{"TipoComCaixa", nullptr, {{5, kN, "da", kJan}, {5, kN, "DA", kMar}}, {"5DV1"}},
        // A trailing blank does not count, a leading one does.
        CasoOrdemEmpenho{"BrancoNoFim", "VARCHAR(3)", {{5, kN, "DA ", kJan}, {5, kN, "DA", kMar}}, {"5DV2"}},
        CasoOrdemEmpenho{"BrancoNoInicio", "VARCHAR(3)", {{5, kN, " DA", kJan}, {5, kN, "DA", kMar}}, {"5DV1"}},
        // Without number, type or date a commitment comes before none; the
        // number it goes out under is the one counted.
        CasoOrdemEmpenho{"PartesNulas",
                         nullptr,
                         {{kN, "5", "DA", kJan},
                          {5, kN, kN, kJan},
                          {5, kN, "DA", kN},
                          {7, kN, "DA", kFev},
                          {5, "7", "DA", kMar},
                          {5, kN, "DA", kMar2}},
                         {"7DV2", "5DV2"}},
        // Annulments keep their number unless the parameter row numbers them.
        CasoOrdemEmpenho{"AnulacaoMantem", "D_TPEM_CI", {{8, kN, "an", kJan}, {8, kN, "AN", kMar}}, {"8"}}),
    [](const auto& info) { return std::string(info.param.nome); });

// Annulments numbered apart count as the database compares their type too.
TEST_F(Cadastros, AnulacoesNumeradasContamComoABaseCompara) {
    db().execute("DROP INDEX IDX_DESPES_NEMPG");
    // VARCHAR(2) with the case-insensitive collation, so "an" and "AN" compare equal.
    db().execute("CREATE DOMAIN D_TPEM_CI AS VARCHAR(2) CHARACTER SET WIN1252 COLLATE WIN_PTBR");
    db().execute("ALTER TABLE DESPES ALTER TPEM TYPE D_TPEM_CI");
    empenho(Date{2013, 2, 1}, 8, "an", "ANULACAO ANTERIOR");
    empenho(Date{2013, 3, 1}, 8, "AN", "ANULACAO DO MES");
    // Annulments are numbered apart only with this flag. It is static, so it is cleared right
    // after the run to keep it from the tests that follow.
    TGeracaoMensal::USA_ANULAREPNUM = true;
    ASSERT_TRUE(g->cadastros("N"));
    TGeracaoMensal::USA_ANULAREPNUM = false;
    const std::vector<std::string> n = elementos(textoSalvo(arquivo(nomeMarco())), "NumeroEmpenho");
    ASSERT_EQ(n.size(), 1u);
    // February's "an" counts under the collation, so March's annulment is the second: 8AN2.
    EXPECT_NE(n[0].find("<gen:Numero>8AN2</gen:Numero>"), std::string::npos) << n[0];
}

}  // namespace
}  // namespace cadastros_teste
