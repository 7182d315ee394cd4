// Files the loader refuses: each with its exact messages, the loaded tables
// and the chosen file as they were, and no transaction left open.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "carga_fixture.h"

namespace carga {
namespace {

// The closing message of every refusal found while the file is read and validated; a case whose
// expected messages end with it is taken as refused before the load's question.
constexpr const char* kOperacaoCancelada = "Operação Cancelada!!!\rArquivo com Erros, verifique!!!";
constexpr const char* kRaiz = "Arquivo XML não é referente ao Arquivo Selecionado!!!";
constexpr const char* kExercicio = "Arquivo XML não é referente ao Exercício de 2013!!!";
constexpr const char* kMes = "Arquivo XML não é referente ao Mês Selecionado!!!";
constexpr const char* kEntidade = "Código da Entidade do Rezere não Encontrada!!!";
constexpr const char* kOutraEntidade = "XML selecionado não pertence a Entidade selecionada!!!";
// Each expected text ending in '*' is matched by casa only up to the star, so the rest of the
// message, such as the line and cause, may vary.
constexpr const char* kInvalido = "Arquivo inválido! *";  // "*": the text begins so
// The question every load asks before the checks made after validation; prefixed to those cases'
// expected messages.
constexpr const char* kPerguntaCarga = "O dados já incluidos*";

using T = TTipoArquivoXml;

// One refused input: how to build it, the exact messages expected in order, and the load's
// arguments.
struct CasoRecusa {
    const char* nome;
    T tipo;
    std::function<std::string(CargaFixture&)> prepara;  // the path to choose
    // Texts may hold "{L}", replaced with the 1-based line where `marca` first appears in the file
    // the case wrote.
    std::vector<std::string> mensagens;                 // "{L}": the line of `marca` in the file
    const char* marca = nullptr;
    // Passed to carrega as its mode; the one case with 2 expects the message naming the exercise
    // 2012 instead of 2013.
    int modo = 0;
    // Queued in order before the load, one for each question the loader asks.
    std::vector<plat::Answer> respostas = {};
    // The entity as typed; compared as text, so "03" is not the file's 3.
    const char* entidade = "3";
};
// gtest prints the case by its name alone when a test fails.
void PrintTo(const CasoRecusa& c, std::ostream* os) { *os << c.nome; }

// Returns a preparer that writes `conteudo` under the fixture's folder; captured by value because
// the lambdas live in the static case table.
std::function<std::string(CargaFixture&)> texto(std::string conteudo, std::string nome = "MARCO/arquivo.xml",
                                                bool iso = true) {
    return [=](CargaFixture& f) { return f.arquivo(conteudo, nome, iso); };
}
// Same as texto but with a fixed name and false for arquivo's last flag; used for raw contents and
// files with their own declaration.
std::function<std::string(CargaFixture&)> bytes(std::string conteudo) { return texto(conteudo, "MARCO/a.xml", false); }

std::string generica(const std::string& dentro) { return "<InscricaoGenerica>" + dentro + "</InscricaoGenerica>\n"; }
std::string cad(const std::string& registros) { return cadastros(registros); }
std::string cc(const std::string& item) { return contasCorrentes(item); }
// The newline after FonteRecursos puts the movement on a line of its own, so the numeric cases'
// {L} points at the balance, not at the record's start.
std::string disponibilidade(const std::string& saldo) {
    return "<DisponibilidadeFinanceira><FonteRecursos>1</FonteRecursos>\n" + movimentoContabil(saldo) +
           "</DisponibilidadeFinanceira>\n";
}
// The bad value goes in `orgao` or `numero`; the newline before each gen: element keeps that
// element on its own line for the {L} check.
std::string empenho(const std::string& orgao, const std::string& numero) {
    return "<EmpenhoEmitido><EntidadeOrcamentaria>\n<gen:Orgao>" + orgao +
           "</gen:Orgao></EntidadeOrcamentaria><NumeroEmpenho>\n<gen:Numero>" + numero +
           "</gen:Numero></NumeroEmpenho>" + movimentoContabil() + "</EmpenhoEmitido>\n";
}
// The message for a value the walk refuses; {L} is filled in from the case's marca.
std::string valorRecusado(const std::string& elemento, const std::string& causa) {
    return "Arquivo com Erros, verifique!!!\rLINHA: {L}\rELEMENTO: " + elemento + "\rCAUSA DO ERRO: " + causa;
}
// Erases from "  <Descritor>" through "</Descritor>\n"; 13 is that closing tag's 12 characters
// plus the newline. Both must be present, or find returns npos and the erase is wrong.
std::string semDescritor(std::string doc) {
    const size_t i = doc.find("  <Descritor>"), j = doc.find("</Descritor>\n");
    return doc.erase(i, j + 13 - i);
}
// Moves the whole Descritor block to just before "  </ListaCadastros>", so it follows the records;
// the loader then refuses with the exercise message.
std::string descritorDepois(std::string doc) {
    const size_t i = doc.find("  <Descritor>"), j = doc.find("</Descritor>\n");
    const std::string d = doc.substr(i, j + 13 - i);
    doc.erase(i, d.size());
    return doc.insert(doc.find("  </ListaCadastros>"), d);
}
// Swaps the entity 30: 14 is the length of "<gen:Entidade>", and 2 covers "30". With "99" the
// element reads <gen:Entidade>99<.
std::string trocaEntidade(const std::string& codigo) {
    std::string d = cad(generica("<gen:Numero>1</gen:Numero>"));
    const size_t i = d.find("<gen:Entidade>30<");
    return d.replace(i + 14, 2, codigo);
}
// The plain accepted document the other cases cut, extend or edit.
const std::string kCadastro = cad(generica("<gen:Numero>1</gen:Numero>"));
// Each entity repeats the one before ten times, so &g; would expand to 10 to the 7th characters;
// the test only asks for a refusal within a second.
const std::string kBomba =
    "<?xml version=\"1.0\"?>\n<!DOCTYPE CadastrosContabeis [\n<!ENTITY a \"aaaaaaaaaa\">\n"
    "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
    "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">\n<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">\n"
    "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">\n<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">\n]>\n" +
    kCadastro.substr(0, kCadastro.find("<gen:Numero>1")) + "<Nome>&g;</Nome></InscricaoGenerica>\n" +
    "  </ListaCadastros>\n</CadastrosContabeis>\n";

// Nests `n` empty <a> elements inside the record; the case with 5000 expects the file refused as
// invalid.
std::string aninhado(int n) {
    std::string a, b;
    for (int i = 0; i < n; ++i) {
        a += "<a>";
        b += "</a>";
    }
    return cad(generica("<gen:Numero>1</gen:Numero>" + a + b));
}

// A file its schema refuses at the Descritor.
std::string invalidoContraSeuSchema(CargaFixture& f) {
    // A schema whose root admits only an element Nada, so the document's Descritor breaks it.
    testsupport::writeFile(
        f.pasta / "cad.xsd",
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"" + kNs +
            "cadastroscontabeis\" elementFormDefault=\"qualified\"><xs:element name=\"CadastrosContabeis\">"
            "<xs:complexType><xs:sequence><xs:element name=\"Nada\"/></xs:sequence></xs:complexType>"
            "</xs:element></xs:schema>");
    std::string d = kCadastro;
    // Inserted before xmlns:gen so the document points at that schema through xsi:schemaLocation.
    d.insert(d.find(" xmlns:gen"), " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"" +
                                       kNs + "cadastroscontabeis " + (f.pasta / "cad.xsd").string() + "\"");
    return f.arquivo(d);
}

// Grouped as unreadable files, wrong roots, Descritor and entity checks, exercise and month,
// refused values, schemas, and an unknown list.
const CasoRecusa kCasos[] = {
    {"PastaEmVezDeArquivo", T::CadastrosContabeis,
     [](CargaFixture& f) {
         // A folder named like the XML: the path exists but is no file, so the "not found" message
         // is expected.
         fs::create_directories(f.pasta / "MARCO.xml");
         return (f.pasta / "MARCO.xml").string();
     },
     {"Arquivo Xml não Encontrado!", kOperacaoCancelada}},
    {"ArquivoApagadoDepoisDeEscolhido", T::CadastrosContabeis,
     [](CargaFixture& f) {
         // Written, then removed before the load, so the chosen path points at nothing.
         const std::string p = f.arquivo(kCadastro);
         fs::remove(p);
         return p;
     },
     {"Arquivo Xml não Encontrado!", kOperacaoCancelada}},
    {"Vazio", T::CadastrosContabeis, bytes(""), {kInvalido, kOperacaoCancelada}},
    {"SoDeclaracao", T::CadastrosContabeis, bytes(declaracao()), {kInvalido, kOperacaoCancelada}},
    {"Binario", T::CadastrosContabeis, bytes(std::string("\x7F" "ELF\x02\x01\x00\x00\xFF\xFE\x01", 12)),
     {kInvalido, kOperacaoCancelada}},
    {"TruncadoNumRegistro", T::CadastrosContabeis, texto(kCadastro.substr(0, kCadastro.find("<gen:Numero>1") + 8)),
     {kInvalido, kOperacaoCancelada}},
    {"SemFechamentoDaRaiz", T::CadastrosContabeis, texto(kCadastro.substr(0, kCadastro.find("</CadastrosContabeis>"))),
     {kInvalido, kOperacaoCancelada}},
    {"Utf8ComBytesWindows1252", T::CadastrosContabeis,
     bytes(declaracao("UTF-8") + plat::win1252::fromUtf8(cad(generica("<gen:Numero>1</gen:Numero><Nome>ÁGUA</Nome>")))),
     {kInvalido, kOperacaoCancelada}},
    {"AninhamentoAlemDoLimite", T::CadastrosContabeis, texto(aninhado(5000)), {kInvalido, kOperacaoCancelada}},
    {"BombaDeEntidades", T::CadastrosContabeis, bytes(kBomba), {kInvalido, kOperacaoCancelada}},
    {"EntidadeExternaDeArquivoLocal", T::CadastrosContabeis,
     bytes("<?xml version=\"1.0\"?>\n<!DOCTYPE CadastrosContabeis [<!ENTITY s SYSTEM \"file:///etc/passwd\">]>\n" +
           kCadastro.substr(0, kCadastro.find("<gen:Numero>1")) + "<Nome>&s;</Nome></InscricaoGenerica>\n" +
           "  </ListaCadastros>\n</CadastrosContabeis>\n"),
     {kInvalido, kOperacaoCancelada}},
    {"DtdExterna", T::CadastrosContabeis,
     bytes("<?xml version=\"1.0\"?>\n<!DOCTYPE CadastrosContabeis SYSTEM \"cadastros.dtd\">\n" + kCadastro),
     {kInvalido, kOperacaoCancelada}},

    {"CadastrosComoContasCorrentes", T::ContasCorrentes, texto(kCadastro), {kRaiz}},
    {"BalanceteComoCadastros", T::CadastrosContabeis,
     texto(balancete(movimento("1", "1", "D", "0", "0", "1", "D")), "MARCO/b.xml"), {kRaiz}},
    {"ContasCorrentesComoBalancete", T::ContasContabeis, texto(cc(disponibilidade("1.00"))), {kRaiz}},
    {"RaizEmEspacoAlheio", T::CadastrosContabeis,
     [](CargaFixture& f) {
         std::string d = kCadastro;
         // 18 is the length of "cadastroscontabeis"; the whole namespace is replaced by an unknown
         // one.
         d.replace(d.find(kNs + "cadastroscontabeis"), kNs.size() + 18, "http://outro.example/xml/cadastros");
         return f.arquivo(d);
     },
     {kRaiz}},
    {"RaizSemEspaco", T::CadastrosContabeis,
     [](CargaFixture& f) {
         std::string d = kCadastro;
         // Erases ` xmlns="` (8 characters), the namespace, its 18-character suffix and the
         // closing quote, leaving the root unqualified.
         d.erase(d.find(" xmlns=\""), 8 + kNs.size() + 18 + 1);
         return f.arquivo(d);
     },
     {kRaiz}},

    {"SemDescritor", T::CadastrosContabeis, texto(semDescritor(kCadastro)), {kExercicio}},
    {"DescritorDepoisDosRegistros", T::CadastrosContabeis, texto(descritorDepois(kCadastro)), {kExercicio}},
    {"EntidadeDesconhecida", T::CadastrosContabeis, texto(trocaEntidade("99")), {kEntidade}},
    {"EntidadeNaoNumerica", T::CadastrosContabeis, texto(trocaEntidade("abc")), {kEntidade}},
    {"EntidadeComSql", T::CadastrosContabeis, texto(trocaEntidade("1' OR '1'='1")), {kEntidade}},
    {"EntidadeForaDoInteiro", T::CadastrosContabeis, texto(trocaEntidade("99999999999")), {kEntidade}},
    {"EntidadeDeOutraEntidade", T::CadastrosContabeis, texto(trocaEntidade("40")), {kOutraEntidade}},
    // The entity is compared as text: a number typed with a leading zero is another.
    {"EntidadeDigitadaComZero", T::CadastrosContabeis, texto(kCadastro), {kOutraEntidade}, nullptr, 0, {}, "03"},
    {"SegundaEntidadeDiferente", T::CadastrosContabeis,
     [](CargaFixture& f) {
         std::string d = kCadastro;
         // A second entity, 40, inside the same Descritor after the expected one.
         d.insert(d.find("  </Descritor>"), "    <gen:Entidade>40</gen:Entidade>\n");
         return f.arquivo(d);
     },
     {kOutraEntidade}},

    {"CadastrosDeOutroExercicio", T::CadastrosContabeis,
     texto(cadastros(generica("<gen:Numero>1</gen:Numero>"), "2012")), {kExercicio}},
    {"BalanceteDeOutroExercicio", T::ContasContabeis,
     texto(balancete(movimento("1", "1", "D", "0", "0", "1", "D"), "3", "2012")), {kExercicio}},
    {"ContasCorrentesDeOutroExercicio", T::ContasCorrentes,
     texto(contasCorrentes(disponibilidade("1.00"), "3", "2012")), {kExercicio}},
    {"ExercicioAnteriorComArquivoDoAtual", T::ContasCorrentes, texto(cc(disponibilidade("1.00"))),
     {"Arquivo XML não é referente ao Exercício de 2012!!!"}, nullptr, 2},
    {"OutroMes", T::ContasContabeis, texto(balancete(movimento("1", "1", "D", "0", "0", "1", "D"), "4")), {kMes}},
    {"MesPorExtenso", T::ContasCorrentes, texto(contasCorrentes(disponibilidade("1.00"), "três")), {kMes}},
    {"CadastrosSemOMesNoCaminho", T::CadastrosContabeis, texto(kCadastro, "ABRIL/cadastros.xml"), {kMes}},
    // No to the question ends the load before the path's month is looked at.
    {"NaoAntesDoMesNoCaminho", T::CadastrosContabeis, texto(kCadastro, "ABRIL/cadastros.xml"), {}, nullptr, 0,
     {plat::Answer::No}},

    {"NumeroComVirgula", T::ContasCorrentes, texto(cc(disponibilidade("1500,25"))),
     {valorRecusado("SaldoInicial", "número com vírgula")}, "<SaldoInicial>"},
    {"NumeroComMilhar", T::ContasCorrentes, texto(cc(disponibilidade("1,500.25"))),
     {valorRecusado("SaldoInicial", "número com vírgula")}, "<SaldoInicial>"},
    {"DecimaisDemais", T::ContasCorrentes, texto(cc(disponibilidade("10.505"))),
     {valorRecusado("SaldoInicial", "número fora do limite")}, "<SaldoInicial>"},
    {"DigitosDemais", T::ContasCorrentes, texto(cc(disponibilidade("12345678901234567.00"))),
     {valorRecusado("SaldoInicial", "número fora do limite")}, "<SaldoInicial>"},
    {"EmpenhoAlemDoInteiro", T::ContasCorrentes, texto(cc(empenho("1", "99999999999"))),
     {valorRecusado("gen:Numero", "número fora do limite")}, "<gen:Numero>"},
    {"InteiroComLetra", T::ContasCorrentes, texto(cc(empenho("12a", "1"))),
     {valorRecusado("gen:Orgao", "valor não numérico")}, "<gen:Orgao>"},
    {"TextoLongo", T::CadastrosContabeis,
     texto(cad(generica("<gen:Numero>1</gen:Numero>\n<Nome>" + std::string(256, 'N') + "</Nome>"))),
     {valorRecusado("Nome", "texto maior que o campo (255 caracteres)")}, "<Nome>"},
    {"SetaNumArquivoUtf8", T::CadastrosContabeis,
     bytes(declaracao("UTF-8") + cad(generica("<gen:Numero>1</gen:Numero>\n<Nome>A → B</Nome>"))),
     {valorRecusado("Nome", "caractere fora do código de página Windows-1252")}, "<Nome>"},
    {"RegistroSoDeElementosVazios", T::CadastrosContabeis,
     texto(cad("<DomicilioBancario><NomeAgencia/><CodigoBanco></CodigoBanco></DomicilioBancario>\n")),
     {valorRecusado("DomicilioBancario", "registro sem dados reconhecidos")}, "<DomicilioBancario>"},
    {"RegistroDeElementosDesconhecidos", T::CadastrosContabeis,
     texto(cad("<InscricaoGenerica><Outro>1</Outro></InscricaoGenerica>\n")),
     {valorRecusado("InscricaoGenerica", "registro sem dados reconhecidos")}, "<InscricaoGenerica>"},
    {"MovimentoMensalIncompleto", T::ContasContabeis,
     texto(balancete("  <MovimentoMensal><CodigoContabil><ContaContabil>1</ContaContabil></CodigoContabil>"
                     "</MovimentoMensal>\n")),
     {valorRecusado("MovimentoMensal", "registro MovimentoMensal incompleto")}, "<MovimentoMensal>"},

    {"SchemaAusenteEDialogoCancelado", T::CadastrosContabeis,
     [](CargaFixture& f) {
         std::string d = kCadastro;
         // The schema is named without a folder, so the loader asks for it and then cancels with
         // the validation message.
         d.insert(d.find(" xmlns:gen"), " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"" +
                                            kNs + "cadastroscontabeis REZERE_CADASTROSCONTABEIS_2013_A.XSD\"");
         return f.arquivo(d);
     },
     {"Localize o arquivo cfg\\Parametros\\xsd\\cadcontabeis\\REZERE_CADASTROSCONTABEIS_2013_A.XSD",
      kOperacaoCancelada}},
    {"SchemaQueNaoEXsd", T::CadastrosContabeis,
     [](CargaFixture& f) {
         // A file with the .xsd extension whose content is no schema.
         testsupport::writeFile(f.pasta / "falso.xsd", "<nada/>");
         std::string d = kCadastro;
         d.insert(d.find(" xmlns:gen"), " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"" +
                                            kNs + "cadastroscontabeis " + (f.pasta / "falso.xsd").string() + "\"");
         return f.arquivo(d);
     },
     {"O arquivo não foi validado: o schema *", kOperacaoCancelada}},
    {"InvalidoContraSeuSchema", T::CadastrosContabeis, invalidoContraSeuSchema, {kInvalido, kOperacaoCancelada}},
    // The validation speaks first, whatever the walk found before the fault.
    {"RaizErradaEInvalidoContraSeuSchema", T::ContasCorrentes, invalidoContraSeuSchema,
     {kInvalido, kOperacaoCancelada}},
    {"EntidadeDesconhecidaETruncado", T::CadastrosContabeis,
     texto(trocaEntidade("99").substr(0, trocaEntidade("99").find("<gen:Numero>1") + 8)),
     {kInvalido, kOperacaoCancelada}},

    {"SufixoDeListaDesconhecido", T::ContasCorrentes,
     texto(contasCorrentes(disponibilidade("1.00"), "3", "2013", "30", "DetalheMovimentoMensal", "ContasCorrentes_15")),
     {"Nenhum registro foi reconhecido no arquivo XML!!!\rDeseja realmente continuar?"}, nullptr, 0,
     {plat::Answer::Yes, plat::Answer::No}},
};

// Seeds rows the refused load must leave alone, then compares the snapshot taken after them.
struct CargaRecusa : CargaFixture, ::testing::WithParamInterface<CasoRecusa> {
    // Rows of the entity and month the refused load would have replaced.
    void linhasAntigas() {
        db().execute("INSERT INTO DESCRITOR (ENTIDADE_ZORV, MES, EXERC, TIPO) VALUES (3, '03', '2013', 'CADASTRO')");
        db().execute("INSERT INTO DESCRITOR (ENTIDADE_ZORV, MES, EXERC, TIPO) VALUES (3, '03', '2013', 'CORRENTE')");
        // A 2012 row too, so the case run with mode 2 has rows of that exercise to keep.
        db().execute("INSERT INTO DESCRITOR (ENTIDADE_ZORV, MES, EXERC, TIPO) VALUES (3, '03', '2012', 'CORRENTE')");
        db().execute("INSERT INTO DESCRITOR (ENTIDADE_ZORV, MES, EXERC, TIPO) VALUES (3, '03', '2013', 'CONTABIL')");
        db().execute(
            "INSERT INTO ADP_CAD_GENERICA (CODIGO, ENTIDADE_ZORV, MES, EXERC, NUMERO) VALUES (0, 3, '03', '2013', "
            "'V')");
        db().execute("INSERT INTO CONPLA_TCE_MES (MES, UG, BALCO, SALDO_FINAL) VALUES (3, 3, 'VELHA', 1)");
        // The 2013 and 2012 balances are both seeded, bound through a parameter.
        for (const char* exerc : {"2013", "2012"})
            db().execute(
                "INSERT INTO ADP_CCR_DISPONIBILIDADE (CODIGO, ENTIDADE_ZORV, MES, EXERC, SALDOINICIAL) VALUES (0, 3, "
                "'03', ?, 5)",
                {exerc});
    }
};

// A trailing '*' turns the check into a prefix test: "Arquivo inválido! *" matches any text
// starting "Arquivo inválido! ". Otherwise the texts must be equal.
bool casa(const std::string& esperado, const std::string& visto) {
    if (!esperado.empty() && esperado.back() == '*')
        return visto.compare(0, esperado.size() - 1, esperado, 0, esperado.size() - 1) == 0;
    return esperado == visto;
}

TEST_P(CargaRecusa, MensagensExatasENadaMuda) {
    const CasoRecusa& c = GetParam();
    linhasAntigas();
    // The case builds its file after the old rows exist, and the snapshot is taken after both.
    const std::string caminho = c.prepara(*this);
    // Some cases leave a folder or nothing at the path; the file check at the end is skipped for
    // them.
    const bool existe = fs::is_regular_file(caminho);
    const std::string original = existe ? testsupport::readFile(caminho) : std::string();
    const std::string antes = retrato();
    // Questions beyond the queued answers take whatever the prompt double gives by default.
    for (plat::Answer a : c.respostas) prompts.answers.push_back(a);

    const auto inicio = std::chrono::steady_clock::now();
    // Year 3, the case's mode, false and the typed entity, in the order CargaFixture::carrega
    // takes them.
    const TResultadoCargaXml r = carrega(c.tipo, caminho, 3, c.modo, false, c.entidade);
    const auto duracao = std::chrono::steady_clock::now() - inicio;
    EXPECT_NE(r, TResultadoCargaXml::Gravado);
    // An entity bomb is refused before any entity is expanded.
    if (std::string_view(c.nome) == "BombaDeEntidades") {
        // Timed around the whole load, so a late refusal after expansion would fail here.
        EXPECT_LT(duracao, std::chrono::seconds(1));
    }

    const std::vector<std::string> vistos = prompts.texts();
    for (const auto& s : prompts.shown) {
        // Every dialog shown, question or message, carries the caption "Atenção", and a default
        // answer, where set, is No.
        EXPECT_EQ(s.caption, "Atenção") << s.text;
        if (s.defaultAnswer) {
            EXPECT_EQ(*s.defaultAnswer, plat::Answer::No) << s.text;
        }
    }
    // A file its validation refuses is refused before the question; every
    // other refusal comes after it.
    const bool naValidacao = !c.mensagens.empty() && c.mensagens.back() == kOperacaoCancelada;
    std::vector<std::string> esperados;
    if (!naValidacao) esperados.push_back(kPerguntaCarga);
    esperados.insert(esperados.end(), c.mensagens.begin(), c.mensagens.end());
    if (c.marca) {
        // The first occurrence counts, so a marca repeated earlier in the file would move the
        // line.
        const size_t pos = original.find(c.marca);
        ASSERT_NE(pos, std::string::npos);
        const std::string linha = std::to_string(std::count(original.begin(), original.begin() + long(pos), '\n') + 1);
        for (std::string& e : esperados)
            if (const size_t i = e.find("{L}"); i != std::string::npos) e.replace(i, 3, linha);
    }
    // Checked first so the loop below indexes both lists within range.
    ASSERT_EQ(vistos.size(), esperados.size()) << ::testing::PrintToString(vistos);
    for (size_t i = 0; i < vistos.size(); ++i) EXPECT_TRUE(casa(esperados[i], vistos[i])) << vistos[i];

    // The tables, the chosen file and the transaction must all be as before whatever the refusal.
    EXPECT_EQ(retrato(), antes);
    EXPECT_FALSE(TRANSACAO_CARGA.active());
    if (existe) {
        EXPECT_EQ(testsupport::readFile(caminho), original);
    }
    // What an external entity names never reaches a message.
    for (const std::string& t : vistos) EXPECT_EQ(t.find("root:"), std::string::npos);
}

// gtest names each test by `nome`, so names must stay unique and be valid identifiers.
INSTANTIATE_TEST_SUITE_P(Entradas, CargaRecusa, ::testing::ValuesIn(kCasos),
                         [](const auto& i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace carga
