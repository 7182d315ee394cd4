/*
 * Exercises the XML writer. SALVA_XML turns a list of lines into a file, and its output is checked
 * byte for byte against golden files. LINHAS_ARQUIVO_REZERE's per-line fix-ups and banner are
 * checked separately. Replacement is tested next: a shorter file replaces a longer one whole, and
 * a failing save leaves the previous file and no stray entry. TArquivoXml is tested in two steps,
 * POE_NO_LUGAR and then CONFIRMA, RESTAURA or neither. The SalvaXml fixture catches each path the
 * writer records through DEFINE_REGISTRO_RECENTES. The ListaRecentes tests use the real
 * recent-files list and check that a corrupt or unwritable list never fails the save.
 */
#include "app/salva_xml.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <ostream>

#include "app/dm.h"
#include "app/versao.h"
#include "support/instalacao.h"
#include "support/scripted_prompts.h"
#include "support/testdb.h"
#include "support/xsd.h"

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// Inputs (".in.xml") and the expected outputs are both read from this folder.
const fs::path kGolden = fs::path(REZERE_TESTS_DIR) / "app" / "golden";

// pos moves past the inserted text, so a replacement that contains the searched text is not
// scanned again. For example, "a" to "aa" in "aa" gives "aaaa" and stops.
void trocaTodos(std::string& s, const std::string& de, const std::string& para) {
    for (size_t pos = 0; (pos = s.find(de, pos)) != std::string::npos; pos += para.size()) s.replace(pos, de.size(), para);
}

// Golden files spell the namespaces out and name the program version by a
// placeholder.
std::string semMarcadores(std::string s) {
    // Inputs and expected files get the same substitutions: first withBuildHost, then the version
    // placeholder.
    s = testsupport::withBuildHost(std::move(s));
    trocaTodos(s, "@VERSAO@", VERSAO_EXE());
    return s;
}

std::vector<std::string> linhasDe(const std::string& arquivo) {
    std::string texto = semMarcadores(readFile(kGolden / arquivo));
    std::vector<std::string> linhas;
    size_t inicio = 0;
    // Splits on '\n' alone, so a '\r' before it stays in the line. A final newline adds no empty
    // line ("a\n" gives {"a"}), while text after the last newline is kept ("a\nb" gives
    // {"a","b"}).
    for (size_t fim; (fim = texto.find('\n', inicio)) != std::string::npos; inicio = fim + 1)
        linhas.push_back(texto.substr(inicio, fim - inicio));
    if (inicio < texto.size()) linhas.push_back(texto.substr(inicio));
    return linhas;
}

::testing::AssertionResult mesmosBytes(const std::string& esperado, const std::string& obtido) {
    if (esperado == obtido) return ::testing::AssertionSuccess();
    // i ends at the first differing byte, or at the shorter length when one string is a prefix of
    // the other.
    size_t i = 0;
    while (i < esperado.size() && i < obtido.size() && esperado[i] == obtido[i]) ++i;
    // Shows up to 16 bytes from the difference. It prints "(end)" when that string has no byte
    // there.
    auto hex = [](const std::string& s, size_t at) {
        std::string out;
        char b[4];
        for (size_t k = at; k < s.size() && k < at + 16; ++k) {
            std::snprintf(b, sizeof b, "%02X ", static_cast<unsigned char>(s[k]));
            out += b;
        }
        return out.empty() ? std::string("(end)") : out;
    };
    // The line number is 1-based and counted in the expected text up to the difference.
    size_t linha = 1 + std::count(esperado.begin(), esperado.begin() + i, '\n');
    return ::testing::AssertionFailure() << "first difference at byte " << i << " (line " << linha
                                         << ")\n  expected: " << hex(esperado, i) << "\n  actual:   " << hex(obtido, i)
                                         << "\n  sizes " << esperado.size() << " and " << obtido.size();
}

// Each test sees only the paths that its own saves reported to the recent list.
struct SalvaXml : ::testing::Test {
    TempDir dir;
    std::vector<std::string> registrados;
    void SetUp() override {
        DEFINE_REGISTRO_RECENTES([this](const std::string& f) { registrados.push_back(f); });
    }
    // Clears the hook so later saves do not push into a fixture that is gone.
    void TearDown() override { DEFINE_REGISTRO_RECENTES(nullptr); }
};

TEST_F(SalvaXml, WritesTheGoldenFilesByteForByte) {
    struct Caso { const char* entrada; const char* sufixo; const char* esperado; };
    // The same detail input is saved with three suffixes, each giving its own golden output.
    const Caso casos[] = {
        // Accents, "€", a character outside the code page, the empty xmlns,
        // both URIs with the blank, decimal commas.
        {"conciliacao.in.xml", "", "conciliacao.xml"},
        // Roots, ContasCorrentes and the kinds, each tag once; self-closing and
        // attributed kind tags keep their names.
        {"detalhe.in.xml", "_14", "detalhe_14.xml"},
        {"detalhe.in.xml", "_13", "detalhe_13.xml"},
        {"detalhe.in.xml", " ", "detalhe_branco.xml"},
        {"uma_linha.in.xml", "", "uma_linha.xml"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado);
        const std::string alvo = (dir / c.esperado).string();
        // The input lines go through the same placeholder substitution as the expected file.
        SALVA_XML(linhasDe(c.entrada), alvo, c.sufixo);
        EXPECT_TRUE(mesmosBytes(semMarcadores(readFile(kGolden / c.esperado)), readFile(alvo)));
    }
    // Each successful save records its target exactly once.
    EXPECT_EQ(registrados.size(), std::size(casos));
}

// Without lines the file is zero bytes, with no declaration or banner, yet it still counts as
// saved and is recorded.
TEST_F(SalvaXml, EmptyDocumentGivesAnEmptyFile) {
    const fs::path alvo = dir / "vazio.xml";
    SALVA_XML({}, alvo.string(), "");
    EXPECT_TRUE(fs::exists(alvo));
    EXPECT_EQ(fs::file_size(alvo), 0u);
    EXPECT_EQ(registrados, std::vector<std::string>{alvo.string()});
}

TEST_F(SalvaXml, BannerCommentLinesAreFiftyEightWide) {
    std::vector<std::string> linhas = LINHAS_ARQUIVO_REZERE({"<?xml version=\"1.0\"?>", "<a/>"}, "");
    ASSERT_EQ(linhas.size(), 9u);
    EXPECT_EQ(linhas[1], "");
    EXPECT_EQ(linhas[7], "");
    for (int i : {2, 3, 4, 6}) EXPECT_EQ(linhas[i].size(), 58u) << linhas[i];
    EXPECT_EQ(linhas[5], "<!--*      Z.O.R.V.-GERADOR  XML VERSAO(" + VERSAO_EXE() + ")   *-->");
}

// Worked rules from the cases follow. A declaration gains ISO-8859-1 only when it has no encoding.
// An empty xmlns is dropped. The trailing blank goes from the conciliacoes and balancos URIs but
// not from generico. A comma becomes a point only before a digit ("X,123 ,9,0" gives "X.123 .9.0",
// while "a, b" stays). "_13" suffixes only the roots, and self-closing or attributed Contratos
// keep their name unless the attribute was the dropped xmlns.
TEST_F(SalvaXml, FixUpsPerLine) {
    const std::string conc = testsupport::withBuildHost("http://www.rezere.example/rezere/xml/conciliacoes");
    const std::string bal = testsupport::withBuildHost("http://www.rezere.example/rezere/xml/balancos");
    const std::string gen = testsupport::withBuildHost("http://www.rezere.example/rezere/xml/generico");
    struct Caso { std::string linha, sufixo, esperado; };
    const Caso casos[] = {
        {"<?xml version=\"1.0\"?>", "", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"},
        {"<a xmlns=\"\" xmlns:gen=\"" + gen + "\">", "", "<a xmlns:gen=\"" + gen + "\">"},
        {"<a xmlns=\"" + conc + " \" x=\"" + bal + " \" y=\"" + gen + " \">", "",
         "<a xmlns=\"" + conc + "\" x=\"" + bal + "\" y=\"" + gen + " \">"},
        {"<v>1,50</v><w>a, b</w><t>Rua X,123 ,9,0</t>", "", "<v>1.50</v><w>a, b</w><t>Rua X.123 .9.0</t>"},
        {"<BalanceteContabilGeral>", "_13", "<BalanceteContabilGeral_13>"},
        {"</BalanceteContabilGeral>", "_14", "</BalanceteContabilGeral_14>"},
        {"<DetalheMovimentoMensal><Contratos>", "_13", "<DetalheMovimentoMensal_13><Contratos>"},
        {"<BalanceteContabilGeral><Contratos>", "\t", "<BalanceteContabilGeral><Contratos>"},
        {"<ContasCorrentes><ContasCorrentes/>", "_14", "<ContasCorrentes_14><ContasCorrentes_14/>"},
        {"<AlteracaoDotacaoOrcamentaria></AlteracaoDotacaoOrcamentaria>", "_14",
         "<AlteracaoDotacaoOrcamentaria_14></AlteracaoDotacaoOrcamentaria_14>"},
        {"<cc:PreEmpenho><Contratos/><Contratos id=\"1\">", "_14", "<cc:PreEmpenho_14><Contratos/><Contratos id=\"1\">"},
        {"<Contratos xmlns=\"\">", "_14", "<Contratos_14>"},
    };
    // A single input line comes back as a single line, without the banner.
    for (const Caso& c : casos)
        EXPECT_EQ(LINHAS_ARQUIVO_REZERE({c.linha}, c.sufixo), std::vector<std::string>{c.esperado})
            << c.linha << " / '" << c.sufixo << "'";
}

// Each kind takes "_14" on both its opening and closing tag, and "_13" leaves every one of them as
// it is.
TEST_F(SalvaXml, EveryKindIsSuffixedOnceInTheFinalClosing) {
    const char* tipos[] = {
        "DisponibilidadeFinanceira", "DomicilioBancario", "CredorFornecedor", "IdentificadorReceitas",
        "ReceitaArrecadar", "PrevisaoReceitaOrcamentaria", "DotacaoOrcamentaria", "AlteracaoDotacaoOrcamentaria",
        "EmissaoEmpenho", "ReforcoEmpenho", "AnulacaoEmpenho", "CronogramaDesembolsoMensal", "VencimentoEmpenho",
        "InscricaoRPNaoProcessado", "PagamentoEmpenho", "CancelamentoRP", "ArrecadacaoDiaria",
        "ConcessaoAdiantamentos", "UtilizadoAdiantamentos", "DevolucaoAdiantamentos", "ConcessaoConvenios",
        "RecebimentoConvenios", "QuitacaoConvenios", "Contratos", "PreEmpenho", "DotacaoUtilizada",
        "EmpenhoEmitido", "LiquidacaoEmpenho", "OrgaoRecebedor", "TransferenciaPrevidenciaria", "OrgaoConcessor",
        "CronogramaTransferenciasFinanceiras", "CronogramaTransferenciasPrevidenciarias",
        "AntecipacaoReceitaOrcamentaria",
    };
    // The loop takes a std::string copy so that "<" + t concatenates strings rather than adding to
    // a pointer.
    for (std::string t : tipos) {
        EXPECT_EQ(LINHAS_ARQUIVO_REZERE({"<" + t + "></" + t + ">"}, "_14")[0],
                  "<" + t + "_14></" + t + "_14>");
        EXPECT_EQ(LINHAS_ARQUIVO_REZERE({"<" + t + "></" + t + ">"}, "_13")[0], "<" + t + "></" + t + ">");
    }
}

// Replacing 5000 bytes with a 6-byte file leaves no old tail. A single folder entry shows that no
// temporary file remains.
TEST_F(SalvaXml, ReplacesAnOlderLongerFileWhole) {
    const fs::path alvo = dir / "arquivo.xml";
    writeFile(alvo, std::string(5000, 'x'));
    SALVA_XML({"<a/>"}, alvo.string(), "");
    // Each written line ends with CRLF.
    EXPECT_EQ(readFile(alvo), "<a/>\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// The folder resolver hands over Windows paths; the family names folders without regard to case.
TEST_F(SalvaXml, WindowsPathIsWrittenIntoTheLocalFolder) {
    fs::create_directory(dir / "saida");
    // Maps drive C: to the temporary folder, and "SAIDA" must be found as the existing "saida".
    setenv("REZERE_DRIVE_C", dir.str().c_str(), 1);
    SALVA_XML({"<a/>"}, "C:\\SAIDA\\arquivo.xml", "");
    unsetenv("REZERE_DRIVE_C");
    EXPECT_EQ(readFile(dir / "saida" / "arquivo.xml"), "<a/>\r\n");
    // The recent list gets the path as the caller wrote it, not the resolved local one.
    EXPECT_EQ(registrados, std::vector<std::string>{"C:\\SAIDA\\arquivo.xml"});
}

TEST_F(SalvaXml, MissingFolderRaisesAndRecordsNothing) {
    const fs::path alvo = dir / "nao_existe" / "arquivo.xml";
    // A missing parent folder raises the filesystem error, and nothing is recorded.
    EXPECT_THROW(SALVA_XML({"<a/>"}, alvo.string(), ""), fs::filesystem_error);
    EXPECT_FALSE(fs::exists(alvo));
    EXPECT_TRUE(registrados.empty());
}

TEST_F(SalvaXml, TargetThatIsAFolderRaisesAndLeavesNoTemporaryFile) {
    const fs::path alvo = dir / "pasta.xml";
    fs::create_directory(alvo);
    try {
        SALVA_XML({"<a/>", "<b/>"}, alvo.string(), "");
        ADD_FAILURE() << "written over a folder";
    } catch (const fs::filesystem_error& e) {
        // Portuguese for the user, the library's words after it for support.
        const std::string texto = e.what();
        // The message names the path once, then the advice, a '\r', and the library's reason in
        // parentheses.
        const std::string inicio = "Não foi possível gravar o arquivo \"" + alvo.string() +
                                   "\": já existe uma pasta com esse nome; remova ou renomeie a pasta e gere o "
                                   "arquivo de novo.\r(";
        EXPECT_EQ(texto.substr(0, inicio.size()), inicio) << texto;
        EXPECT_EQ(texto.substr(inicio.size()), "Is a directory)") << "the path named once";
        EXPECT_EQ(e.code(), std::error_code(EISDIR, std::generic_category()));
    }
    EXPECT_TRUE(fs::is_directory(alvo));
    // Only the folder remains: no temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    EXPECT_TRUE(registrados.empty());
}

// A write that fails half way (here a file-size limit, as a full disk would)
// must leave the previous file as it was, not a truncated one.
TEST_F(SalvaXml, FailedWriteKeepsThePreviousFile) {
    const fs::path alvo = dir / "arquivo.xml";
    const std::string anterior = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<anterior/>\r\n";
    writeFile(alvo, anterior);
    // The 2000 lines of about 27 bytes each with CRLF, roughly 54 KB, pass the 4096-byte limit
    // well before the end.
    std::vector<std::string> grande(2000, "<linha>1234567890</linha>");

    rlimit antes{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &antes), 0);
    // With SIGXFSZ ignored, going past the limit makes the write fail with an error instead of
    // killing the test process.
    auto sinalAntes = signal(SIGXFSZ, SIG_IGN);
    rlimit limite = antes;
    limite.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limite), 0);
    bool falhou = false;
    try {
        SALVA_XML(grande, alvo.string(), "");
    } catch (const fs::filesystem_error&) {
        falhou = true;
    }
    // The limit and the signal handler are restored before the checks, so a failed expectation
    // cannot leave them on for later tests.
    setrlimit(RLIMIT_FSIZE, &antes);
    signal(SIGXFSZ, sinalAntes);

    EXPECT_TRUE(falhou);
    EXPECT_EQ(readFile(alvo), anterior);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    EXPECT_TRUE(registrados.empty());
}

// A file prepared beside its target changes nothing until put in place; once
// there, it is either kept (the previous one dropped, the file recorded) or
// taken back (the previous one, or no file, as before), and a file left
// without either is taken back.
TEST_F(SalvaXml, APreparedFileIsKeptOrTakenBack) {
    const fs::path alvo = dir / "arquivo.xml";
    auto entradas = [&] { return std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()); };
    // Confirma and Restaura call the matching method after POE_NO_LUGAR. Abandona calls neither,
    // leaving the destructor to decide, and NaoPoe never puts the file in place.
    enum Fim { Confirma, Restaura, Abandona, NaoPoe };
    struct Caso {
        const char* nome;
        bool anterior;
        Fim fim;
        const char* fica;  // the target's bytes afterwards; nullptr: no file
    };
    const Caso casos[] = {
        {"kept over a previous file", true, Confirma, "<novo/>\r\n"},
        {"kept, none before", false, Confirma, "<novo/>\r\n"},
        {"taken back to the previous file", true, Restaura, "ANTERIOR"},
        {"taken back to no file", false, Restaura, nullptr},
        {"left in place unconfirmed", true, Abandona, "ANTERIOR"},
        {"never put in place", true, NaoPoe, "ANTERIOR"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts with no target and an empty record list.
        fs::remove(alvo);
        registrados.clear();
        if (c.anterior) writeFile(alvo, "ANTERIOR");
        {
            TArquivoXml a({"<novo/>"}, alvo.string(), "");
            // Building the object alone leaves the target as it was, or absent.
            EXPECT_EQ(fs::exists(alvo) ? readFile(alvo) : "", c.anterior ? "ANTERIOR" : "");
            if (c.fim != NaoPoe) {
                a.POE_NO_LUGAR();
                EXPECT_EQ(readFile(alvo), "<novo/>\r\n");
            }
            if (c.fim == Confirma) a.CONFIRMA();
            if (c.fim == Restaura) a.RESTAURA();
        }
        if (c.fica) EXPECT_EQ(readFile(alvo), c.fica);
        else EXPECT_FALSE(fs::exists(alvo));
        // Any set-aside previous file or prepared file counts as an entry, so none may remain.
        EXPECT_EQ(entradas(), c.fica ? 1 : 0) << "no temporary or kept file left";
        // Only CONFIRMA records the file; taking it back, or leaving it unconfirmed, records
        // nothing.
        EXPECT_EQ(registrados,
                  c.fim == Confirma ? std::vector<std::string>{alvo.string()} : std::vector<std::string>{});
    }
}

TEST_F(SalvaXml, APreparedFileOverAFolderFailsAndLeavesTheFolder) {
    const fs::path alvo = dir / "pasta.xml";
    fs::create_directory(alvo);
    writeFile(alvo / "dentro", "x");
    TArquivoXml a({"<a/>"}, alvo.string(), "");
    // Building succeeds even over a folder; only putting the file in place fails, and the folder's
    // contents survive.
    EXPECT_THROW(a.POE_NO_LUGAR(), fs::filesystem_error);
    EXPECT_EQ(readFile(alvo / "dentro"), "x");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    EXPECT_TRUE(registrados.empty());
}

// ---- the recent list behind the writer ------------------------------------------

// A list that cannot be read is written anew with the saved file; the file
// and the caller's success stand whatever the list held.
struct ListaCorrompida {
    const char* nome;
    std::string conteudo;
};

// Lets gtest print a case by its name instead of dumping its contents.
void PrintTo(const ListaCorrompida& l, std::ostream* os) { *os << l.nome; }

// A valid list header, open at ROWDATA, that the corrupt cases cut short or follow with bad rows.
const std::string kCampos =
    "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
    "<FIELD attrname=\"ARQUIVO\" fieldtype=\"string\" WIDTH=\"255\"/>"
    "<FIELD attrname=\"DATAHORA\" fieldtype=\"dateTime\"/>"
    "</FIELDS><PARAMS/></METADATA><ROWDATA>";

struct ListaRecentes : ::testing::Test {
    testsupport::ScriptedPrompts prompts;
    testsupport::Instalacao inst;
    // The recent list lives in the installation's data folder, under ARQ2013.
    fs::path lista() const { return fs::path(inst.dados()) / "ARQ2013" / "ARQREZERERECENTE.XML"; }
    void SetUp() override {
        inst.cliente();
        inst.dm();
    }
};

struct ListaRecentesTest : ListaRecentes, ::testing::WithParamInterface<ListaCorrompida> {};

TEST_P(ListaRecentesTest, IsWrittenAnewAndTheSavedFileStands) {
    // The corrupt contents take the list's place before the save.
    writeFile(lista(), GetParam().conteudo);
    const fs::path alvo = inst.dir() / "saida.xml";
    EXPECT_NO_THROW(SALVA_XML({"<?xml version=\"1.0\"?>", "<Raiz/>"}, alvo.string(), ""));
    EXPECT_EQ(readFile(alvo).rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n", 0), 0u);
    plat::ClientDataSet l("l");
    ASSERT_NO_THROW(l.loadFromFile(lista().string()));
    // After repair the list holds only the new file: nothing of the corrupt contents is kept.
    ASSERT_EQ(l.recordCount(), 1);
    EXPECT_EQ(l.fieldByName("ARQUIVO").asString(), alvo.string());
    EXPECT_EQ(l.fieldByName("DATAHORA").asDateTime().date, plat::Date::today());
    // Repairing the list shows the user no prompt.
    EXPECT_TRUE(prompts.shown.empty());
    // The next file joins the repaired list as usual.
    SALVA_XML({"<Outra/>"}, (inst.dir() / "outra.xml").string(), "");
    l.loadFromFile(lista().string());
    // The repaired list takes new entries as usual, giving two records.
    EXPECT_EQ(l.recordCount(), 2);
}

// The cases are an empty file, a row cut inside an attribute, plain text, another root, no ARQUIVO
// field, DATAHORA typed as text, and a DATAHORA that is not a date. The lambda names each instance
// after its case.
INSTANTIATE_TEST_SUITE_P(
    Corrompida, ListaRecentesTest,
    ::testing::Values(ListaCorrompida{"Vazia", ""},
                      ListaCorrompida{"CortadaAoMeio", kCampos + "<ROW ARQUIVO=\"/saida/a.xml\" DATAH"},
                      ListaCorrompida{"TextoQueNaoEXml", "ARQUIVO;DATAHORA\r\n/saida/a.xml;01/01/2013\r\n"},
                      ListaCorrompida{"OutraRaiz", "<?xml version=\"1.0\"?><LISTA><ROW ARQUIVO=\"a\"/></LISTA>"},
                      ListaCorrompida{"SemOCampoArquivo",
                                      "<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                                      "<FIELD attrname=\"NOME\" fieldtype=\"string\" WIDTH=\"255\"/>"
                                      "<FIELD attrname=\"DATAHORA\" fieldtype=\"dateTime\"/>"
                                      "</FIELDS><PARAMS/></METADATA><ROWDATA/></DATAPACKET>"},
                      ListaCorrompida{"DataHoraComTexto",
                                      "<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                                      "<FIELD attrname=\"ARQUIVO\" fieldtype=\"string\" WIDTH=\"255\"/>"
                                      "<FIELD attrname=\"DATAHORA\" fieldtype=\"string\" WIDTH=\"20\"/>"
                                      "</FIELDS><PARAMS/></METADATA><ROWDATA/></DATAPACKET>"},
                      ListaCorrompida{"DataHoraInvalida",
                                      kCampos + "<ROW ARQUIVO=\"/saida/a.xml\" DATAHORA=\"ontem\"/></ROWDATA></DATAPACKET>"}),
    [](const ::testing::TestParamInfo<ListaCorrompida>& i) { return std::string(i.param.nome); });

// A list that cannot even be rewritten (here a folder stands in its place)
// is left as it is; the file is written and the call succeeds.
TEST_F(ListaRecentes, ThatCannotBeWrittenLeavesTheSavedFileStanding) {
    // Makes the list path itself a folder, so the list can be neither read nor replaced.
    fs::create_directories(lista());
    const fs::path alvo = inst.dir() / "saida.xml";
    EXPECT_NO_THROW(SALVA_XML({"<?xml version=\"1.0\"?>", "<Raiz/>"}, alvo.string(), ""));
    EXPECT_TRUE(fs::exists(alvo));
    EXPECT_TRUE(fs::is_directory(lista()));
    // A failed attempt to rewrite the list must not leave its temporary file in the list's folder.
    for (const auto& e : fs::directory_iterator(lista().parent_path()))
        EXPECT_NE(e.path().extension(), ".tmp") << "no temporary list is left behind: " << e.path();
    EXPECT_TRUE(prompts.shown.empty());
}

}  // namespace
