// The walk of a REZERE file into Qrb: rows computed by hand for each kind of
// document, the same rows as the rules' walk over the whole tree, the keep
// flag from one file to the next, the messages of a value its field cannot
// take and of a file that cannot be read; and the question with named
// buttons that the report asks.

#include "app/qrb_xml.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/dm.h"
#include "app/salva_xml.h"
#include "model/monthly/REZERE_CADASTROSCONTABEIS_2010_A.h"
#include "model/monthly/UContasContabeis.h"
#include "model/monthly/UContasCorrentes.h"
#include "platform/ui/qtprompts.h"
#include "platform/xml.h"
#include "support/qtapp.h"
#include "support/scripted_prompts.h"
#include "support/testdb.h"

namespace fs = std::filesystem;
using plat::Date;
using plat::Money;
using plat::Value;

namespace {

// Folder of the hand-written fixture files ppa_inicial.xml and diversos.xml, under the
// REZERE_TESTS_DIR macro.
const fs::path kFixtures = fs::path(REZERE_TESTS_DIR) / "app/fixtures/qrb";

// Runs of blanks in the expected CORRENTE and CAMPOS texts, which gain one blank per element
// walked.
std::string esp(size_t n) { return std::string(n, ' '); }

// ---- rows as text, so that a difference reads at once ---------------------

using Linha = std::vector<Value>;

// Prefixes each value with its kind, so an integer 7, a string "7" and an amount differ in a
// failure message; amounts print with four decimals.
std::string mostra(const Value& v) {
    if (v.isNull()) return "null";
    if (v.isInt()) return "i:" + v.asString();
    if (v.isMoney()) return "$:" + v.asMoney().toString(4);
    if (v.isString()) return "\"" + v.asString() + "\"";
    return "?:" + v.asString();
}

// Labels the values in the order of Qrb's twelve fields, as checked by
// DozeCamposNaOrdemComSeusTiposETamanhos.
std::string mostra(const Linha& l) {
    static const char* const nomes[] = {"TAG",        "CAMPOS",     "MES",   "CONTA", "ENTIDADE",   "CORRENTE",
                                        "NATINICIAL", "SALDOINICIAL", "CREDI", "DEBIT", "SALDOATUAL", "NATFINAL"};
    std::string s;
    for (size_t i = 0; i < l.size(); ++i) s += std::string(i ? " " : "") + nomes[i] + "=" + mostra(l[i]);
    return s;
}

std::vector<std::string> mostra(const std::vector<Linha>& ls) {
    std::vector<std::string> r;
    for (const Linha& l : ls) r.push_back(mostra(l));
    return r;
}

// A closed Qrb yields no rows, so a file without records compares equal to an empty list.
std::vector<Linha> linhasQrb(plat::ClientDataSet& qrb) {
    std::vector<Linha> r;
    if (!qrb.active()) return r;
    for (int i = 0; i < qrb.recordCount(); ++i) r.push_back(qrb.rowValues(i));
    return r;
}

// A row as computed by hand: amounts as their text, null when absent.
struct Esperada {
    // Texts as stored; an absent entity becomes null.
    std::string tag, campos, conta;
    std::optional<int> entidade;
    std::string corrente, natInicial;
    std::optional<std::string> saldoInicial, credito, debito, saldoAtual;
    std::string natFinal;
};

// MES is always null: neither the walk below nor the rows Qrb receives from these files fill it.
// Amounts go through Money::parse, so "-150.50" compares as money and absent amounts as null.
Linha linha(const Esperada& e) {
    auto q = [](const std::optional<std::string>& t) { return t ? Value(Money::parse(*t)) : Value(); };
    return {Value(e.tag),
            Value(e.campos),
            Value(),
            Value(e.conta),
            e.entidade ? Value(*e.entidade) : Value(),
            Value(e.corrente),
            Value(e.natInicial),
            q(e.saldoInicial),
            q(e.credito),
            q(e.debito),
            q(e.saldoAtual),
            Value(e.natFinal)};
}

// Expected rows pass through the same mostra as actual ones, so gtest prints a line-by-line
// difference.
std::vector<std::string> esperadas(const std::vector<Esperada>& es) {
    std::vector<std::string> r;
    for (const Esperada& e : es) r.push_back(mostra(linha(e)));
    return r;
}

// ---- the rules' walk over the whole tree, as they are written ----------------

std::string maiusculas(std::string s) {
    // Only ASCII letters are raised; accented letters stay as they are.
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return s;
}

// Cuts to n characters, not bytes. Bytes of the form 10xxxxxx continue a UTF-8 character and are
// not counted, and the loop stops at the lead byte of character n + 1. Example: "çãçã" is 8 bytes;
// with n = 3 the loop stops at byte 6 and keeps "çãç". A shorter text is kept whole.
std::string corta(const std::string& s, size_t n) {
    size_t i = 0;
    for (size_t k = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && k++ == n) break;
    return s.substr(0, i);
}

// What the walk keeps between records and from one file to the next.
struct EstadoArvore {
    // 1 when the last record read came from a file whose schema reference contains
    // CONTASCONTABEIS. The state is held by reference outside the walk, so it carries from one
    // file to the next.
    int manter = 0;
    std::string entidade, conta, corrente, campos, tag, natInicial, natFinal, saldoInicial, credito, debito,
        saldoFinal;
};

// Repeats the rules over the whole tree. Every element whose parent's upper-cased name is a record
// parent becomes one row, gathered from its entire subtree. Its children are then walked too, so
// records inside records follow the outer one.
class CaminhadaArvore {
public:
    // Upper-cased once, so the CONTASCONTABEIS test in le ignores ASCII case.
    CaminhadaArvore(EstadoArvore& s, std::string referencia) : s_(s), referencia_(maiusculas(std::move(referencia))) {}
    std::vector<Linha> linhas;

    // Leaves are skipped, and so is the root, which has no parent. The tag is set after le because
    // le clears it.
    void carrega(plat::XmlElement e) {
        if (soTexto(e)) return;
        plat::XmlElement pai = e.parent();
        if (pai && ehPai(maiusculas(pai.qualifiedName()))) {
            le(e);
            s_.tag = e.qualifiedName();
            grava();
        }
        for (plat::XmlElement f : e.children()) carrega(f);
    }

private:
    // True when the element has no first child; coleta takes name and value only from such
    // elements.
    static bool soTexto(plat::XmlElement e) { return e.firstChild().isNull(); }
    // Exact match on the upper-cased qualified name, prefix included, so a prefixed parent is not
    // a record parent.
    static bool ehPai(const std::string& n) {
        for (const char* p : {"CONTASCORRENTES", "CONTASCORRENTES_14", "CONTASCORRENTES_13", "LISTACADASTROS",
                              "MOVIMENTOMENSAL", "PPAINICIAL", "LDOINICIAL", "LOAINICIAL"})
            if (n == p) return true;
        return false;
    }

    // Entity and account are cleared only when the flag was 0 at entry. In a trial balance, the
    // MovimentoContabil row therefore keeps the account and entity that the CodigoContabil row
    // before it read. The flag is recomputed before gathering and decides for the next record.
    void le(plat::XmlElement e) {
        if (s_.manter == 0) s_.entidade = s_.conta = "";
        s_.tag = s_.corrente = s_.campos = "";
        s_.natInicial = s_.natFinal = s_.saldoInicial = s_.credito = s_.debito = s_.saldoFinal = "";
        s_.manter = referencia_.find("CONTASCONTABEIS") != std::string::npos ? 1 : 0;
        coleta(e);
    }

    // An element with children has an empty name and value, so it falls into the last branch and
    // adds a blank to CAMPOS. Every element then adds a blank plus its attributes to CORRENTE.
    // Trace of the cash record: its own two blanks, then " 01 ", " 11000 ", " 7 ", one blank for
    // the account, two for MovimentoContabil and one for each of its six leaves. That gives "   01
    // 11000  7" followed by ten blanks.
    void coleta(plat::XmlElement e) {
        std::string nome, valor;
        if (soTexto(e)) {
            nome = e.qualifiedName();
            valor = e.text();
        }
        const std::string n = maiusculas(nome);
        if (n == "CONTACONTABIL") s_.conta = valor;
        else if (n == "NATINICIAL") s_.natInicial = valor;
        else if (n == "NATFINAL") s_.natFinal = valor;
        else if (n == "SALDOINICIAL") s_.saldoInicial = valor;
        else if (n == "MOVIMENTOCREDITO") s_.credito = valor;
        else if (n == "MOVIMENTODEBITO") s_.debito = valor;
        else if (n == "SALDOFINAL") s_.saldoFinal = valor;
        else {
            s_.corrente += " " + valor;
            s_.campos += " " + nome;
            // A later ENTIDADE or ENTIDADECTB in the same subtree overwrites an earlier one.
            if (n == "ENTIDADE" || n == "ENTIDADECTB") s_.entidade = valor;
        }
        std::string a;
        // Each attribute reads ` [name = "value"]`, with the value as the parser decoded it and no
        // escaping.
        for (const auto& [an, av] : e.attributes()) a += " [" + an + " = \"" + av + "\"]";
        s_.corrente += " " + a;
        for (plat::XmlElement f : e.children()) coleta(f);
    }

    // Empty text is null, never zero.
    static Value quantia(const std::string& t) { return t.empty() ? Value() : Value(Money::parse(t)); }
    // Only an upper-case "C" makes the balance negative. For example, 150.50 with "C" gives
    // -150.50, while "c" leaves 1250.25 positive.
    static Value saldo(const std::string& nat, const std::string& t) {
        if (nat == "C" && !t.empty()) return Value(-Money::parse(t));
        return quantia(t);
    }

    // The cuts of 80, 200, 20 and 1 characters are the sizes of Qrb's fields. The entity is read
    // with stoll.
    void grava() {
        linhas.push_back({Value(corta(s_.tag, 80)), Value(corta(s_.campos, 200)), Value(), Value(corta(s_.conta, 20)),
                          s_.entidade.empty() ? Value() : Value(int64_t(std::stoll(s_.entidade))),
                          Value(corta(s_.corrente, 200)), Value(corta(s_.natInicial, 1)),
                          saldo(s_.natInicial, s_.saldoInicial), quantia(s_.credito), quantia(s_.debito),
                          saldo(s_.natFinal, s_.saldoFinal), Value(corta(s_.natFinal, 1))});
    }

    EstadoArvore& s_;
    std::string referencia_;
};

// xsi:schemaLocation holds namespace and location separated by blanks, and the location is what
// follows the first blank run. For example, "urn:x  REZERE_X.xsd" gives "REZERE_X.xsd", and a
// value without blanks is returned whole. Otherwise noNamespaceSchemaLocation is used, or "" when
// neither attribute exists.
std::string referenciaDoArquivo(const plat::XmlDocument& doc) {
    plat::XmlElement raiz = doc.root();
    if (auto loc = raiz.attributeNS("schemaLocation", plat::kXsiNamespace)) {
        const std::string& v = *loc;
        size_t b = 0;
        while (b < v.size() && static_cast<unsigned char>(v[b]) > ' ') ++b;
        if (b == v.size()) return v;
        while (b < v.size() && static_cast<unsigned char>(v[b]) <= ' ') ++b;
        return v.substr(b);
    }
    return raiz.attributeNS("noNamespaceSchemaLocation", plat::kXsiNamespace).value_or("");
}

// The state is updated in place, so a second call continues where the first left off.
std::vector<Linha> caminhaArvore(const fs::path& arquivo, EstadoArvore& estado) {
    plat::XmlDocument doc = plat::XmlDocument::parseFile(arquivo);
    CaminhadaArvore c(estado, referenciaDoArquivo(doc));
    c.carrega(doc.root());
    return c.linhas;
}

// ---- fixtures written as the generators write them ---------------------------

Money m(const char* t) { return Money::parse(t); }

// Fills the six movement fields on any generated movement type.
template <class M>
void movimento(M* mov, const char* si, const char* ni, const char* cr, const char* db, const char* sf,
               const char* nf) {
    mov->Set_SaldoInicial(m(si));
    mov->Set_NatInicial(ni);
    mov->Set_MovimentoCredito(m(cr));
    mov->Set_MovimentoDebito(m(db));
    mov->Set_SaldoFinal(m(sf));
    mov->Set_NatFinal(nf);
}

// An account of cash with a debit balance whose final nature is "c" in lower
// case, and a creditor identified by CNPJ with a credit balance.
fs::path contaCorrente(const fs::path& pasta, const std::string& sufixo = "") {
    using namespace UContasCorrentes;
    TXMLDocument doc;
    // The "_14" variant uses month 14 in both the schema name and the descriptor. Its suffix is
    // also passed to SALVA_XML, and the second test below reads its record tags with "_14"
    // appended.
    auto* raiz = NewDetalheMovimentoMensal(doc, SchemaBaseName("2013", sufixo == "_14" ? 14 : 5));
    auto* d = raiz->Get_Descritor();
    d->Set_AnoExercicio("2013");
    d->Set_TipoDocumento("Movimento");
    d->Set_Entidade(7);
    d->Set_Municipio("3550308");
    d->Set_DataCriacaoXML(Date{2013, 6, 3});
    d->Set_MesExercicio(sufixo == "_14" ? 14 : 5);
    auto* cc = raiz->Get_ContasCorrentes()->Add();
    auto* disp = cc->Get_DisponibilidadeFinanceira()->Add();
    disp->Set_FonteRecursos("01");
    disp->Set_CodigoAplicacao("11000");
    disp->Set_Entidade(7);
    disp->Set_ContaContabil("111110100");
    movimento(disp->Get_MovimentoContabil(), "1000.00", "D", "0.00", "250.25", "1250.25", "c");
    auto* credor = cc->Get_CredorFornecedor()->Add();
    auto* cnpj = credor->Get_Credor()->Get_CNPJ();
    cnpj->Set_Tipo("01");
    cnpj->Set_Numero("12345678000199");
    credor->Set_Entidade(7);
    credor->Set_ContaContabil("213110100");
    movimento(credor->Get_MovimentoContabil(), "150.50", "C", "20.00", "10.00", "160.50", "C");
    // Two records under ContasCorrentes: cash with a debit start and final nature "c", and a
    // creditor identified by CNPJ with credit natures.
    const fs::path arquivo = pasta / ("CONTASCORRENTES" + sufixo + ".xml");
    SALVA_XML(doc.XML(), arquivo.string(), sufixo);
    return arquivo;
}

fs::path balancete(const fs::path& pasta) {
    using namespace UContasContabeis;
    TXMLDocument doc;
    // The schema name contains CONTASCONTABEIS, which turns the keep flag on (dm.Tag 1 in its
    // test).
    auto* raiz = NewBalanceteContabilGeral(doc, "REZERE_CONTASCONTABEIS_2013_A");
    auto* d = raiz->Get_Descritor();
    d->Set_AnoExercicio("2013");
    d->Set_TipoDocumento("BALANCETE-ISOLADO-CONTA-CONTABIL");
    d->Set_Entidade(7);
    d->Set_Municipio("3550308");
    d->Set_DataCriacaoXML(Date{2013, 6, 3});
    d->Set_MesExercicio(5);
    // Each MovimentoMensal holds a CodigoContabil and a MovimentoContabil, so each account gives
    // two rows.
    auto conta = [&](const char* codigo, int entidade, const char* si, const char* ni, const char* cr,
                     const char* db, const char* sf, const char* nf) {
        auto* mm = raiz->Get_MovimentoMensal()->Add();
        auto* cod = mm->AddChild("CodigoContabil")->As<TXMLCodigoContabil_t>();
        cod->Set_ContaContabil(codigo);
        cod->Set_EntidadeCtb(entidade);
        movimento(mm->AddChild("MovimentoContabil")->As<TXMLMovimentoContabil_t>(), si, ni, cr, db, sf, nf);
    };
    conta("111110100", 7, "1000.00", "D", "500.00", "200.00", "700.00", "D");
    conta("213110100", 8, "300.00", "C", "50.00", "0.00", "350.00", "C");
    const fs::path arquivo = pasta / "CONTASCONTABEIS.xml";
    SALVA_XML(doc.XML(), arquivo.string(), "");
    return arquivo;
}

fs::path cadastros(const fs::path& pasta) {
    using namespace REZERE_CADASTROSCONTABEIS_2010_A;
    TXMLDocument doc;
    // Under ListaCadastros, one application code and one creditor; the descriptor's entity 3
    // belongs to no record.
    auto* raiz = NewCadastrosContabeis(doc, "REZERE_CADASTROSCONTABEIS_2013_A");
    auto* d = raiz->Get_Descritor();
    d->Set_AnoExercicio("2013");
    d->Set_TipoDocumento("CADASTROS-CONTABEIS");
    d->Set_Entidade(3);
    d->Set_Municipio("3550308");
    d->Set_DataCriacaoXML(Date{2013, 6, 3});
    auto* lista = raiz->Get_ListaCadastros();
    auto* ca = lista->AddChild("CodigoAplicacao")->As<TXMLCodigoAplicacao_t>();
    ca->Set_CodigoAplicacaoFixo(110);
    ca->Set_CodigoAplicacaoVariavel(0);
    ca->Set_NomeCodigoAplicacao("Geral");
    ca->Set_OperacaoCadastro("I");
    auto* credor = lista->AddChild("CredorFornecedorDevedor")->As<TXMLCredor_t>();
    auto* cnpj = credor->Get_Identificacao()->Get_CNPJ();
    cnpj->Set_Tipo("02");
    cnpj->Set_Numero("11222333000181");
    credor->Set_Nome("Fornecedor Ltda");
    credor->Set_OperacaoCadastro("A");
    const fs::path arquivo = pasta / "CADASTROSCONTABEIS.xml";
    SALVA_XML(doc.XML(), arquivo.string(), "");
    return arquivo;
}

// A register whose texts run past the 200 characters of CORRENTE and CAMPOS.
fs::path cadastroLongo(const fs::path& pasta) {
    // 150 × "çã" is 300 characters in 600 bytes. The 30 elements Elemento10 to Elemento39 give a
    // CAMPOS of 331 characters. Credor and Lista are both children of ListaCadastros, so the file
    // has two records.
    std::string nome;
    for (int i = 0; i < 150; ++i) nome += "çã";
    std::string itens;
    for (int i = 0; i < 30; ++i) itens += "<Elemento" + std::to_string(10 + i) + ">x</Elemento" + std::to_string(10 + i) + ">";
    const fs::path arquivo = pasta / "longo.xml";
    testsupport::writeFile(arquivo,
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CadastrosContabeis><ListaCadastros>\n"
                           "<Credor><Nome>" + nome + "</Nome></Credor>\n<Lista>" + itens +
                               "</Lista>\n</ListaCadastros></CadastrosContabeis>\n");
    return arquivo;
}

struct QrbTest : ::testing::Test {
    testsupport::TempDir pasta;
    testsupport::ScriptedPrompts prompts;
    TDM dm;
    QrbTest() { DEFINE_REGISTRO_RECENTES(nullptr); }  // the fixtures are not recent files

    // Loads through the data module and returns its rows as text, as the hand-computed rows are
    // written.
    std::vector<std::string> caminha(const fs::path& arquivo) {
        dm.CARREGA_XML_QRB(arquivo.string());
        return mostra(linhasQrb(dm.Qrb));
    }
};

// ---- rows computed by hand ---------------------------------------------------------

TEST_F(QrbTest, ContaCorrenteNegaSoNaturezaCMaiusculaEMostraOsAtributos) {
    // The cash record: its texts and names after a blank each; the account
    // and the six movement elements add only their blank to CORRENTE.
    Esperada disp{"DisponibilidadeFinanceira", "  FonteRecursos CodigoAplicacao Entidade ", "111110100", 7,
                  "   01  11000  7" + esp(10), "D", "1000.00", "0.00", "250.25", "1250.25", "c"};
    // The creditor: Credor and gen:CNPJ are elements with children (a blank
    // each), the CNPJ's attribute follows its own blank.
    Esperada credor{"CredorFornecedor", esp(4) + "gen:Numero Entidade ", "213110100", 7,
                    esp(7) + "[Tipo = \"01\"] 12345678000199  7" + esp(10), "C", "-150.50", "20.00", "10.00",
                    "-160.50", "C"};
    EXPECT_EQ(caminha(contaCorrente(pasta.path())), esperadas({disp, credor}));
    // This file's reference lacks CONTASCONTABEIS, so the keep flag stays 0.
    EXPECT_EQ(dm.Tag, 0);
}

TEST_F(QrbTest, ContaCorrenteDoEncerramentoTemAsTagsComSufixo) {
    std::vector<std::string> linhas = caminha(contaCorrente(pasta.path(), "_14"));
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(dm.Qrb.rowValues(0)[QRB_TAG].asString(), "DisponibilidadeFinanceira_14");
    EXPECT_EQ(dm.Qrb.rowValues(1)[QRB_TAG].asString(), "CredorFornecedor_14");
    // The creditor's final 160.50 has nature "C", so it is stored negative.
    EXPECT_EQ(dm.Qrb.rowValues(1)[QRB_SALDOATUAL].asMoney(), m("-160.50"));
}

TEST_F(QrbTest, BalanceteLevaContaEEntidadeAoMovimento) {
    // CodigoContabil rows: one blank in CAMPOS for the element itself, then EntidadeCtb. CORRENTE
    // gets two blanks for the element, one for the account and " 7 " for the entity. The movement
    // row that follows has none of its own but keeps the account and entity, since the flag is on.
    auto codigo = [](const char* conta, int ent) {
        return Esperada{"CodigoContabil", "  EntidadeCtb", conta, ent, "    " + std::to_string(ent) + " ", "", {}, {},
                        {}, {}, ""};
    };
    auto mov = [](const char* conta, int ent, const char* ni, const char* si, const char* cr, const char* db,
                  const char* sf) { return Esperada{"MovimentoContabil", " ", conta, ent, esp(8), ni, si, cr, db, sf, ni}; };
    EXPECT_EQ(caminha(balancete(pasta.path())),
              esperadas({codigo("111110100", 7), mov("111110100", 7, "D", "1000.00", "500.00", "200.00", "700.00"),
                         codigo("213110100", 8), mov("213110100", 8, "C", "-300.00", "50.00", "0.00", "-350.00")}));
    EXPECT_EQ(dm.Tag, 1);
}

TEST_F(QrbTest, CadastrosDaoUmaLinhaPorCadastro) {
    Esperada aplicacao{"CodigoAplicacao",
                       "  CodigoAplicacaoFixo CodigoAplicacaoVariavel NomeCodigoAplicacao OperacaoCadastro", "", {},
                       "   110  0  Geral  I ", "", {}, {}, {}, {}, ""};
    // Credor and gen:CNPJ are elements with children, so CAMPOS starts with four blanks; the CNPJ
    // type appears as an attribute.
    Esperada credor{"CredorFornecedorDevedor", esp(4) + "gen:Numero Nome OperacaoCadastro", "", {},
                    esp(7) + "[Tipo = \"02\"] 11222333000181  Fornecedor Ltda  A ", "", {}, {}, {}, {}, ""};
    EXPECT_EQ(caminha(cadastros(pasta.path())), esperadas({aplicacao, credor}));
}

TEST_F(QrbTest, PpaInicialDaUmaLinhaPorElementoDaRaizComODescritor) {
    Esperada descritor{"Descritor",
                       "  gen:AnoExercicio gen:TipoDocumento gen:Entidade gen:Municipio gen:DataCriacaoXML", "", {},
                       "   2013  PPA-INICIAL  7  3550308  2013-06-03 ", "", {}, {}, {}, {}, ""};
    // Programa rows list only the leaves' names. The double blank in CAMPOS comes from an element
    // with children between NomePrograma and NomeIndicador.
    Esperada programa1{"Programa", "  NumeroPrograma NomePrograma  NomeIndicador UnidadeMedida", "", {},
                       "   0001  Gestão Administrativa    [Tipo = \"1\"] Índice de execução  % ", "", {}, {}, {},
                       {}, ""};
    Esperada programa2{"Programa", "  NumeroPrograma NomePrograma", "", {}, "   0002  Saúde ", "", {}, {}, {}, {}, ""};
    EXPECT_EQ(caminha(kFixtures / "ppa_inicial.xml"), esperadas({descritor, programa1, programa2}));
}

TEST_F(QrbTest, CorrenteECamposGuardamDuzentosCaracteres) {
    std::vector<std::string> linhas = caminha(cadastroLongo(pasta.path()));
    // Credor gives two blanks and Nome one more before its text, so 200 characters leave room for
    // 197 of the name.
    ASSERT_EQ(linhas.size(), 2u);
    std::string nome;
    for (int i = 0; i < 150; ++i) nome += "çã";
    // Three blanks, then the name's first 197 characters.
    EXPECT_EQ(dm.Qrb.rowValues(0)[QRB_CORRENTE].asString(), esp(3) + corta(nome, 197));
    // Lista's blank and then each name: 1 + 30 × 11 = 331 characters, cut to 200. All are ASCII,
    // so the 200 characters are also 200 bytes.
    std::string campos = " ";
    for (int i = 0; i < 30; ++i) campos += " Elemento" + std::to_string(10 + i);
    EXPECT_EQ(dm.Qrb.rowValues(1)[QRB_CAMPOS].asString(), corta(campos, 200));
    EXPECT_EQ(dm.Qrb.rowValues(1)[QRB_CAMPOS].asString().size(), 200u);
}

TEST_F(QrbTest, RegistrosDentroDeRegistrosVemDepoisDoDeFora) {
    caminha(kFixtures / "diversos.xml");
    std::vector<std::string> tags;
    for (const Linha& l : linhasQrb(dm.Qrb)) tags.push_back(l[QRB_TAG].asString());
    // Simples and Vazio hold no element; cc:ContasCorrentes is no record
    // parent with its prefix.
    EXPECT_EQ(tags, (std::vector<std::string>{"Cadastro", "Aninhado", "Interno", "Outro", "Item"}));
    const std::vector<Linha> l = linhasQrb(dm.Qrb);
    // Aninhado's subtree holds Outro's Entidade; Interno, read after it, starts empty.
    EXPECT_EQ(l[1][QRB_ENTIDADE], Value(3));
    EXPECT_TRUE(l[2][QRB_ENTIDADE].isNull());
    EXPECT_EQ(l[3][QRB_ENTIDADE], Value(3));
    EXPECT_EQ(l[0][QRB_ENTIDADE], Value(12));
    EXPECT_EQ(l[0][QRB_CONTA], Value("1.1.1"));
    EXPECT_EQ(l[0][QRB_SALDOINICIAL], Value(m("-5")));
    // Attributes come before the text, and values appear decoded: entity references and CDATA come
    // out as plain text.
    const std::string inicio = "   [Codigo = \"A&B\"] [Outro = \"x\"y\"] Ação & Serviço  <cdata> livre ";
    EXPECT_EQ(l[0][QRB_CORRENTE].asString().substr(0, inicio.size()), inicio);
}

// ---- the same rows as the walk over the whole tree --------------------------------

struct Caso {
    const char* nome;
    std::function<fs::path(const fs::path&)> arquivo;
};

// Runs the same comparison on each generated and hand-written file.
class QrbComoArvore : public QrbTest, public ::testing::WithParamInterface<Caso> {};

// The data module must give the tree walk's rows in the same order, end with the same keep flag,
// and leave Qrb open only when there were rows.
TEST_P(QrbComoArvore, MesmasLinhasNaMesmaOrdem) {
    const fs::path arquivo = GetParam().arquivo(pasta.path());
    EstadoArvore estado;
    const std::vector<Linha> arvore = caminhaArvore(arquivo, estado);
    EXPECT_EQ(caminha(arquivo), mostra(arvore));
    EXPECT_EQ(dm.Tag, estado.manter);
    EXPECT_EQ(dm.Qrb.active(), !arvore.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Arquivos, QrbComoArvore,
    ::testing::Values(Caso{"ContaCorrente", [](const fs::path& p) { return contaCorrente(p); }},
                      Caso{"ContaCorrente14", [](const fs::path& p) { return contaCorrente(p, "_14"); }},
                      Caso{"Balancete", balancete}, Caso{"Cadastros", cadastros},
                      Caso{"PpaInicial", [](const fs::path&) { return kFixtures / "ppa_inicial.xml"; }},
                      Caso{"Diversos", [](const fs::path&) { return kFixtures / "diversos.xml"; }},
                      Caso{"TextoLongo", cadastroLongo},
                      Caso{"SemRegistros",
                           [](const fs::path& p) {
                               // No element here has a record parent as its parent: the empty
                               // ContasCorrentes has no children and Outro sits under the root.
                               // The file therefore yields no rows.
                               testsupport::writeFile(p / "vazio.xml",
                                                      "<?xml version=\"1.0\"?><Balancos><ContasCorrentes/>"
                                                      "<Outro><A>1</A></Outro></Balancos>");
                               return p / "vazio.xml";
                           }}),
    [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });

// The keep flag and the texts outlive a report: after a trial balance, the
// first register of the next file keeps the last account and entity.
TEST_F(QrbTest, FlagDeManterPassaDeUmRelatorioAoSeguinte) {
    const fs::path b = balancete(pasta.path()), c = cadastros(pasta.path());
    EstadoArvore estado;
    // The tree walk reads both files with one state, and the data module reads them in the same
    // order in the lines below.
    caminhaArvore(b, estado);
    const std::vector<Linha> arvore = caminhaArvore(c, estado);
    caminha(b);
    ASSERT_EQ(dm.Tag, 1);
    EXPECT_EQ(caminha(c), mostra(arvore));
    const std::vector<Linha> l = linhasQrb(dm.Qrb);
    ASSERT_EQ(l.size(), 2u);
    // The first register keeps the last account and entity of the trial balance. Reading it sets
    // the flag to 0, because this file's reference lacks CONTASCONTABEIS, so the second register
    // starts empty.
    EXPECT_EQ(l[0][QRB_CONTA], Value("213110100"));
    EXPECT_EQ(l[0][QRB_ENTIDADE], Value(8));
    EXPECT_EQ(l[1][QRB_CONTA], Value(""));
    EXPECT_TRUE(l[1][QRB_ENTIDADE].isNull());
    EXPECT_EQ(dm.Tag, 0);
}

TEST_F(QrbTest, ArquivoSemRegistrosDeixaQrbFechado) {
    caminha(cadastros(pasta.path()));
    ASSERT_TRUE(dm.Qrb.active());
    // PPAAtualizado is no record parent, so no record is found and the Qrb left open by the
    // previous file is closed.
    testsupport::writeFile(pasta / "raiz.xml", "<?xml version=\"1.0\"?>\n<PPAAtualizado><Programa><A>1</A></Programa></PPAAtualizado>\n");
    EXPECT_TRUE(caminha(pasta / "raiz.xml").empty());
    EXPECT_FALSE(dm.Qrb.active());
}

// An index set before the walk survives it, and rows are read in TAG then CORRENTE order. Among
// the two Programa rows, "   0001" sorts before "   0002".
TEST_F(QrbTest, AOrdemDoConjuntoValeDepoisDaCaminhada) {
    dm.Qrb.setIndexFieldNames("TAG;CORRENTE");
    caminha(kFixtures / "ppa_inicial.xml");
    EXPECT_EQ(dm.Qrb.indexFieldNames(), "TAG;CORRENTE");
    std::vector<std::string> tags;
    for (const Linha& l : linhasQrb(dm.Qrb)) tags.push_back(l[QRB_TAG].asString());
    EXPECT_EQ(tags, (std::vector<std::string>{"Descritor", "Programa", "Programa"}));
    EXPECT_EQ(dm.Qrb.rowValues(1)[QRB_CORRENTE].asString().substr(0, 7), "   0001");
}

// CRIA_QRB opens an empty dataset. Sizes are 0 for the integer and numeric fields, and no field is
// required.
TEST_F(QrbTest, DozeCamposNaOrdemComSeusTiposETamanhos) {
    dm.CRIA_QRB();
    using plat::FieldType;
    const std::vector<std::tuple<std::string, FieldType, int>> esperados = {
        {"TAG", FieldType::VarChar, 80},          {"CAMPOS", FieldType::VarChar, 200},
        {"MES", FieldType::Integer, 0},           {"CONTA", FieldType::VarChar, 20},
        {"ENTIDADE", FieldType::Integer, 0},      {"CORRENTE", FieldType::VarChar, 200},
        {"NATINICIAL", FieldType::VarChar, 1},    {"SALDOINICIAL", FieldType::Numeric, 0},
        {"CREDI", FieldType::Numeric, 0},         {"DEBIT", FieldType::Numeric, 0},
        {"SALDOATUAL", FieldType::Numeric, 0},    {"NATFINAL", FieldType::VarChar, 1}};
    std::vector<std::tuple<std::string, FieldType, int>> definidos;
    for (const plat::FieldDef& d : dm.Qrb.fieldDefs()) {
        definidos.emplace_back(d.name, d.type, d.size);
        EXPECT_FALSE(d.required) << d.name;
    }
    EXPECT_EQ(definidos, esperados);
    EXPECT_TRUE(dm.Qrb.active());
    EXPECT_TRUE(dm.Qrb.isEmpty());
}

// ---- values their fields cannot take, files that cannot be read ------------------------

struct ValorRuim {
    const char* nome;
    const char* entidade;
    const char* saldoInicial;
    const char* natInicial;
    const char* credito;
    const char* saldoFinal;
    const char* elemento;  // the one refused
    // The first part of the expected message, before the line, element and value.
    const char* conversao;
};

// The first record is always valid, so exactly one row exists when the second record, which
// carries the values under test, fails.
std::string documentoRuim(const ValorRuim& v) {
    auto registro = [](const char* ent, const char* si, const char* ni, const char* cr, const char* sf) {
        return std::string("    <CredorFornecedor>\n      <Entidade>") + ent +
               "</Entidade>\n      <ContaContabil>213110100</ContaContabil>\n      <MovimentoContabil>\n"
               "        <SaldoInicial>" + si + "</SaldoInicial>\n        <NatInicial>" + ni +
               "</NatInicial>\n        <MovimentoCredito>" + cr +
               "</MovimentoCredito>\n        <MovimentoDebito>0.00</MovimentoDebito>\n        <SaldoFinal>" + sf +
               "</SaldoFinal>\n        <NatFinal>C</NatFinal>\n      </MovimentoContabil>\n    </CredorFornecedor>\n";
    };
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<DetalheMovimentoMensal>\n  <ContasCorrentes>\n" +
           registro("7", "1.00", "D", "2.00", "3.00") +
           registro(v.entidade, v.saldoInicial, v.natInicial, v.credito, v.saldoFinal) +
           "  </ContasCorrentes>\n</DetalheMovimentoMensal>\n";
}

int linhaDe(const std::string& texto, const std::string& trecho, size_t aPartirDe) {
    size_t p = texto.find(trecho, aPartirDe);
    return 1 + int(std::count(texto.begin(), texto.begin() + long(p), '\n'));
}

class QrbValorRuim : public QrbTest, public ::testing::WithParamInterface<ValorRuim> {};

TEST_P(QrbValorRuim, TerminaComAMensagemALinhaOElementoEOValor) {
    const ValorRuim& v = GetParam();
    const std::string texto = documentoRuim(v);
    testsupport::writeFile(pasta / "ruim.xml", texto);
    // The offset of the second record, so the search skips the identical element of the first.
    const size_t segundo = texto.find("<CredorFornecedor>", texto.find("<CredorFornecedor>") + 1);
    const std::string valor = std::string(v.elemento) == "Entidade"        ? v.entidade
                              : std::string(v.elemento) == "SaldoInicial"  ? v.saldoInicial
                              : std::string(v.elemento) == "MovimentoCredito" ? v.credito
                                                                              : v.saldoFinal;
    const int linha = linhaDe(texto, "<" + std::string(v.elemento) + ">", segundo);
    // The message joins conversion text, line, element and value with \r. For the letter case it
    // ends "\rLinha: 17\rElemento: Entidade\rValor: 7a".
    try {
        dm.CARREGA_XML_QRB((pasta / "ruim.xml").string());
        FAIL() << "no error";
    } catch (const ErroValorQrb& e) {
        EXPECT_EQ(std::string(e.what()), std::string(v.conversao) + "\rLinha: " + std::to_string(linha) +
                                             "\rElemento: " + v.elemento + "\rValor: " + valor);
        EXPECT_EQ(e.linha, linha);
        EXPECT_EQ(e.valor, valor);
    }
    // The walk ended at that row: the one before stays, nothing half-made.
    ASSERT_TRUE(dm.Qrb.active());
    // Browse state: no insert was left pending by the refused row.
    EXPECT_EQ(dm.Qrb.state(), plat::DataSetState::Browse);
    EXPECT_EQ(dm.Qrb.recordCount(), 1);
}

// A comma decimal, a thousands separator, a letter, a decimal entity and an entity beyond
// 2147483647 are each refused. In SaldoCredorComVirgula the initial nature is "C" and the refused
// element is SaldoFinal.
INSTANTIATE_TEST_SUITE_P(
    Casos, QrbValorRuim,
    ::testing::Values(
        ValorRuim{"QuantiaComVirgula", "7", "1,00", "D", "2.00", "3.00", "SaldoInicial",
                  "'1,00' não é um valor válido (algarismos com ponto decimal, sem separador de milhar, como 1234.56)"},
        ValorRuim{"SaldoCredorComVirgula", "7", "1.00", "C", "2.00", "2,50", "SaldoFinal",
                  "'2,50' não é um valor válido (algarismos com ponto decimal, sem separador de milhar, como 1234.56)"},
        ValorRuim{"CreditoComMilhar", "7", "1.00", "D", "1.000,00", "3.00", "MovimentoCredito",
                  "'1.000,00' não é um valor válido (algarismos com ponto decimal, sem separador de milhar, como 1234.56)"},
        ValorRuim{"EntidadeComLetra", "7a", "1.00", "D", "2.00", "3.00", "Entidade",
                  "'7a' não é um número inteiro válido (só algarismos, até 2147483647)"},
        ValorRuim{"EntidadeDecimal", "7.0", "1.00", "D", "2.00", "3.00", "Entidade",
                  "'7.0' não é um número inteiro válido (só algarismos, até 2147483647)"},
        ValorRuim{"EntidadeAlemDoInteiro", "99999999999", "1.00", "D", "2.00", "3.00", "Entidade",
                  "'99999999999' não é um número inteiro válido (só algarismos, até 2147483647)"}),
    [](const ::testing::TestParamInfo<ValorRuim>& i) { return std::string(i.param.nome); });

TEST_F(QrbTest, ArquivoIlegivelDizALinhaEOMotivo) {
    struct {
        const char* texto;
        int linha;
    } casos[] = {
        {"<?xml version=\"1.0\"?>\n<CadastrosContabeis>\n<ListaCadastros>\n<A><B>1</B></A>\n<A><B>2</C></A>\n", 5},
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE x [<!ENTITY e \"x\">]>\n<x/>\n", 2},
    };
    for (const auto& c : casos) {
        testsupport::writeFile(pasta / "ilegivel.xml", c.texto);
        try {
            dm.CARREGA_XML_QRB((pasta / "ilegivel.xml").string());
            ADD_FAILURE() << "no error: " << c.texto;
        } catch (const plat::XmlError& e) {
            EXPECT_EQ(e.line(), c.linha) << e.what();
            EXPECT_NE(std::string(e.what()).find("LINHA:" + std::to_string(c.linha)), std::string::npos) << e.what();
        }
    }
}

// ---- the question with named buttons ---------------------------------------------------

const char* const kPergunta =
    "Agrupar relatório por...\rCONTA - Agrupa as informações das contas correntes por CONTA do Plano!\r"
    "TAG - Agrupa as informações das contas correntes por TIPO de Conta Corrente!";

// In Qt button text, & marks the shortcut letter and stays part of text(). Index 2, "&Cancelar",
// is what closing the box returns.
plat::NamedButtons botoes() {
    plat::NamedButtons b;
    b.texts = {"&CONTA", "&TAG", "&Cancelar"};
    b.cancelIndex = 2;
    b.width = 80;
    b.left = {14, 102, 187};
    b.handCursor = true;
    return b;
}

// The scripted answer 1 is used once. With no answer left, the second call returns the cancel
// index, 2. With no cancel button set, the closed box maps to the last index, also 2.
TEST(PerguntaComBotoes, DuploRespondePorIndiceEFechaComCancelar) {
    testsupport::ScriptedPrompts p;
    p.choices = {1};
    EXPECT_EQ(plat::prompts().choose("REZERE", kPergunta, plat::Icon::Information, botoes()), 1);
    EXPECT_EQ(plat::prompts().choose("REZERE", kPergunta, plat::Icon::Information, botoes()), 2);
    ASSERT_EQ(p.asked.size(), 2u);
    EXPECT_EQ(p.asked[0].caption, "REZERE");
    EXPECT_EQ(p.asked[0].icon, plat::Icon::Information);
    EXPECT_EQ(p.asked[0].buttons.texts, botoes().texts);
    plat::setPrompts(nullptr);
    // With nobody to answer, the box counts as closed.
    plat::NamedButtons semCancelar = botoes();
    semCancelar.cancelIndex = -1;
    EXPECT_EQ(plat::prompts().choose("REZERE", "?", plat::Icon::Information, semCancelar), 2);
}

// What the shown box displayed, read from its widgets.
struct Visto {
    QStringList textos;
    std::vector<int> esquerdas, larguras;
    std::vector<Qt::CursorShape> cursores;
    QString titulo, mensagem;
};

// Reads the box once it is shown, then `age` answers it.
int perguntaNaTela(Visto& v, std::function<void(QDialog&)> age) {
    // The zero-timeout callback runs once choose() has entered the dialog's own loop, so the modal
    // dialog is the active one. Button positions are mapped into the box's coordinates before
    // `age` answers.
    testsupport::qtApp();
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box) return;
        v.titulo = box->windowTitle();
        if (auto* t = box->findChild<QLabel*>("texto")) v.mensagem = t->text();
        for (QPushButton* b : box->findChildren<QPushButton*>()) {
            v.textos << b->text();
            v.esquerdas.push_back(b->mapTo(box, QPoint(0, 0)).x());
            v.larguras.push_back(b->width());
            v.cursores.push_back(b->cursor().shape());
        }
        age(*box);
    });
    plat::QtPrompts qt;
    return qt.choose("REZERE", kPergunta, plat::Icon::Information, botoes());
}

TEST(PerguntaComBotoes, NaTelaOsBotoesFicamOndeOChamadorPos) {
    Visto v;
    const int escolha = perguntaNaTela(v, [](QDialog& box) {
        for (QPushButton* b : box.findChildren<QPushButton*>())
            if (b->text() == "&TAG") b->click();
    });
    // Clicking "&TAG" returns its index, 1. The \r separators appear as \n, giving three lines,
    // and buttons keep the position, width and hand cursor given in botoes().
    EXPECT_EQ(escolha, 1);
    EXPECT_EQ(v.titulo, "REZERE");
    EXPECT_EQ(v.mensagem.split('\n').size(), 3);
    EXPECT_TRUE(v.mensagem.startsWith("Agrupar relatório por...\nCONTA - "));
    EXPECT_EQ(v.textos, (QStringList{"&CONTA", "&TAG", "&Cancelar"}));
    EXPECT_EQ(v.esquerdas, (std::vector<int>{14, 102, 187}));
    EXPECT_EQ(v.larguras, (std::vector<int>{80, 80, 80}));
    EXPECT_EQ(v.cursores, (std::vector<Qt::CursorShape>(3, Qt::PointingHandCursor)));
}

TEST(PerguntaComBotoes, NaTelaFecharEhCancelar) {
    Visto v;
    // Rejecting the box returns the cancel index, 2, while clicking "&CONTA" returns 0.
    EXPECT_EQ(perguntaNaTela(v, [](QDialog& box) { box.reject(); }), 2);
    Visto w;
    EXPECT_EQ(perguntaNaTela(w,
                             [](QDialog& box) {
                                 for (QPushButton* b : box.findChildren<QPushButton*>())
                                     if (b->text() == "&CONTA") b->click();
                             }),
              0);
}

}  // namespace
