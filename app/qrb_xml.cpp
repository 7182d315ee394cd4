// The walk of a REZERE file into Qrb. The file is read as a stream: only the
// record being read is held, as a small tree of its own, so a file of any
// size costs the rows it gives and no more. Over each record the walk runs
// the rules as they are written for a tree, which keeps the rows and their
// order those of a walk over the whole document.

#include "app/qrb_xml.h"

#include <array>
#include <exception>
#include <limits>
#include <optional>

#include "app/dm.h"
#include "platform/money.h"
#include "platform/text.h"
#include "platform/value.h"
#include "platform/xml.h"

using plat::FieldDef;
using plat::FieldType;
using plat::Money;
using plat::Value;

namespace {

// Fields keep at most this many characters of CORRENTE and CAMPOS.
constexpr size_t kLimiteLongo = 200;

using plat::iequalsAscii;

// Case-insensitive ASCII search for parte anywhere in texto. For example, a schema reference
// containing "ContasContabeis" matches "CONTASCONTABEIS".
bool contem(std::string_view texto, std::string_view parte) {
    if (parte.size() > texto.size()) return false;
    for (size_t i = 0; i + parte.size() <= texto.size(); ++i)
        if (iequalsAscii(texto.substr(i, parte.size()), parte)) return true;
    return false;
}

size_t caracteres(std::string_view s) {
    size_t n = 0;
    // Counts UTF-8 characters by skipping continuation bytes (10xxxxxx). "ação" is 6 bytes and 4
    // characters.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// The first `n` characters of a UTF-8 text.
std::string primeiros(const std::string& s, size_t n) {
    size_t i = 0;
    for (size_t k = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && k++ == n) break;
    return s.substr(0, i);
}

// Elements whose children are records. The match is case-insensitive, through PAI_DE_REGISTRO_QRB.
constexpr std::array<std::string_view, 8> kPaisDeRegistro = {
    "CONTASCORRENTES", "CONTASCORRENTES_14", "CONTASCORRENTES_13", "LISTACADASTROS",
    "MOVIMENTOMENSAL", "PPAINICIAL",         "LDOINICIAL",         "LOAINICIAL",
};

void defineTexto(TDM::TextoQrb& t, const ArvoreRegistroQrb::Elemento& e, std::string_view valor) {
    // The element's name and line are kept with the value so a conversion error can say where it
    // came from.
    t.texto.assign(valor);
    t.elemento.assign(e.nome);
    t.linha = e.linha;
}

// What a value of the file should have been, said to the user.
std::string naoInteiro(const std::string& texto) {
    return "'" + texto + "' não é um número inteiro válido (só algarismos, até 2147483647)";
}
std::string naoQuantia(const std::string& texto) {
    return "'" + texto + "' não é um valor válido (algarismos com ponto decimal, sem separador de milhar, como 1234.56)";
}

// A number field's value from its text: null when the text is empty.
Value inteiro(const TDM::TextoQrb& t) {
    // Empty text gives null. Text that is not an integer, or is outside the int32 range, throws
    // ErroValorQrb; "2147483648" is refused.
    if (t.texto.empty()) return Value();
    int64_t n;
    try {
        n = Value(t.texto).asInt();
    } catch (const std::invalid_argument&) {
        throw ErroValorQrb(naoInteiro(t.texto), t.linha, t.elemento, t.texto);
    }
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
        throw ErroValorQrb(naoInteiro(t.texto), t.linha, t.elemento, t.texto);
    return Value(n);
}

Money quantia(const TDM::TextoQrb& t) {
    try {
        return Value(t.texto).asMoney();
    } catch (const std::invalid_argument&) {
        throw ErroValorQrb(naoQuantia(t.texto), t.linha, t.elemento, t.texto);
    }
}

// Empty text gives null; any other text must be a valid amount.
Value valor(const TDM::TextoQrb& t) { return t.texto.empty() ? Value() : Value(quantia(t)); }

// A balance of credit nature counts negative.
Value saldo(const TDM::TextoQrb& natureza, const TDM::TextoQrb& t) {
    // Only a "C" nature with a value is negated. Any other nature, or an empty value, keeps the
    // amount as written. For example, "C" with "10.50" gives -10.50.
    if (natureza.texto != "C" || t.texto.empty()) return valor(t);
    const Money m = quantia(t);
    // The smallest raw amount has no positive counterpart, so it is refused instead of negated.
    if (m.raw() == std::numeric_limits<int64_t>::min())
        throw ErroValorQrb(naoQuantia(t.texto), t.linha, t.elemento, t.texto);
    return Value(-m);
}

// The file's events: elements outside records pass by, each record is
// expanded and handed to the rules when it ends.
class LeitorQrb : public plat::XmlStreamEvents {
public:
    LeitorQrb(TDM& dm, bool contasContabeis) : dm_(dm) { arvore_.contasContabeis = contasContabeis; }

    std::exception_ptr erro;

    void startElement(const std::string& nome, const std::vector<std::pair<std::string, std::string>>& atributos,
                      int linha) override {
        // Outside records, each open element pushes whether it is a record parent. An element
        // starts a record only when its enclosing element was one, and usados returns to 0 so the
        // record reuses the storage of the previous one.
        if (abertos_.empty()) {
            const bool paiRegistro = !paisDeRegistro_.empty() && paisDeRegistro_.back();
            paisDeRegistro_.push_back(PAI_DE_REGISTRO_QRB(nome));
            if (!paiRegistro) return;
            arvore_.usados = 0;
        } else {
            auto& pai = arvore_.elementos[size_t(abertos_.back())];
            // An element's first child discards the text gathered so far. An element with children
            // therefore holds no text.
            if (!pai.temFilhos) {
                pai.temFilhos = true;
                pai.texto.clear();
            }
        }
        const int i = arvore_.usados++;
        // Slots are stored in pre-order and reused. The vector grows only when a record is larger
        // than any before it.
        if (size_t(i) == arvore_.elementos.size()) arvore_.elementos.emplace_back();
        auto& e = arvore_.elementos[size_t(i)];
        e.nome.assign(nome);
        e.atributos.clear();
        // Attributes are kept in file order as ` [name = "value"]`, for CORRENTE.
        for (const auto& [n, v] : atributos) {
            e.atributos += " [";
            e.atributos += n;
            e.atributos += " = \"";
            e.atributos += v;
            e.atributos += "\"]";
        }
        e.texto.clear();
        e.linha = linha;
        // Provisional value. endElement sets fim to the slot after the element's last descendant,
        // and sibling walks jump there.
        e.fim = i + 1;
        e.temFilhos = false;
        abertos_.push_back(i);
    }

    void text(const std::string& texto) override {
        if (abertos_.empty()) return;
        auto& e = arvore_.elementos[size_t(abertos_.back())];
        // Text arriving after an element's first child is ignored.
        if (!e.temFilhos) e.texto += texto;
    }

    void endElement(const std::string&) override {
        if (abertos_.empty()) {
            paisDeRegistro_.pop_back();
            return;
        }
        const int i = abertos_.back();
        abertos_.pop_back();
        // Closing the outermost open element ends the record. The whole record is then handed to
        // CARREGA_NO_QRB from slot 0 as a record.
        arvore_.elementos[size_t(i)].fim = arvore_.usados;
        if (!abertos_.empty()) return;
        paisDeRegistro_.pop_back();
        // Exceptions must not cross the parser: kept, and the pass stopped.
        try {
            dm_.CARREGA_NO_QRB(arvore_, 0, true);
        } catch (...) {
            erro = std::current_exception();
        }
    }

    // Once a rule has failed, the parser is told to stop.
    bool stop() override { return erro != nullptr; }

private:
    TDM& dm_;
    ArvoreRegistroQrb arvore_;
    std::vector<int> abertos_;           // the record's open elements
    std::vector<char> paisDeRegistro_;   // outside records: each open element is a record parent
};

}  // namespace

bool PAI_DE_REGISTRO_QRB(std::string_view nome) {
    for (std::string_view p : kPaisDeRegistro)
        if (iequalsAscii(nome, p)) return true;
    return false;
}

ErroValorQrb::ErroValorQrb(const std::string& conversao, int linha, const std::string& elemento,
                           const std::string& valor)
    : std::invalid_argument(conversao + "\rLinha: " + std::to_string(linha) + "\rElemento: " + elemento +
                            "\rValor: " + (caracteres(valor) > 100 ? primeiros(valor, 100) + "..." : valor)),
      conversao(conversao),
      linha(linha),
      elemento(elemento),
      valor(valor) {}

void TDM::TextoLongoQrb::acrescenta(std::string_view parte) {
    // Parts are dropped once 200 characters are reached. The check comes before each part, so the
    // last accepted part is kept whole.
    if (caracteres >= kLimiteLongo || parte.empty()) return;
    texto.append(parte);
    caracteres += ::caracteres(parte);
}

void TDM::CRIA_QRB() {
    Qrb.close();
    // The set is rebuilt from scratch. The amount fields use Money::kDecimals as their scale.
    Qrb.clearFieldDefs();
    auto texto = [](const char* nome, int tamanho) { return FieldDef{nome, FieldType::VarChar, tamanho}; };
    auto numero = [](const char* nome, FieldType tipo, int escala) {
        FieldDef d{nome, tipo};
        d.scale = escala;
        return d;
    };
    Qrb.defineField(texto("TAG", 80));
    Qrb.defineField(texto("CAMPOS", 200));
    Qrb.defineField(numero("MES", FieldType::Integer, 0));
    Qrb.defineField(texto("CONTA", 20));
    Qrb.defineField(numero("ENTIDADE", FieldType::Integer, 0));
    Qrb.defineField(texto("CORRENTE", 200));
    Qrb.defineField(texto("NATINICIAL", 1));
    Qrb.defineField(numero("SALDOINICIAL", FieldType::Numeric, Money::kDecimals));
    Qrb.defineField(numero("CREDI", FieldType::Numeric, Money::kDecimals));
    Qrb.defineField(numero("DEBIT", FieldType::Numeric, Money::kDecimals));
    Qrb.defineField(numero("SALDOATUAL", FieldType::Numeric, Money::kDecimals));
    Qrb.defineField(texto("NATFINAL", 1));
    Qrb.createDataSet();
}

void TDM::CARREGA_XML_QRB(const std::string& arquivo) {
    // Takes the schema reference from the file's prolog, which decides whether the file holds
    // accounting accounts.
    CARREGA_XML_QRB(arquivo, plat::scanXmlProlog(arquivo).schemaReference);
}

void TDM::CARREGA_XML_QRB(const std::string& arquivo, const std::string& referencia) {
    Qrb.close();
    // Rows arrive in file order; the set's order is applied once, at the end.
    struct Ordem {
        plat::ClientDataSet& ds;
        std::string campos = ds.indexFieldNames();
        // Clears the index during loading. The destructor restores it on every exit, including
        // when a rule or the parser throws.
        explicit Ordem(plat::ClientDataSet& d) : ds(d) { ds.setIndexFieldNames(""); }
        ~Ordem() {
            try {
                ds.setIndexFieldNames(campos);
            } catch (...) {
                // Only a set whose fields lost the order's names: left unordered.
            }
        }
    } ordem(Qrb);

    LeitorQrb leitor(*this, contem(referencia, "CONTASCONTABEIS"));
    std::optional<plat::XmlIssue> problema = plat::streamXmlFile(arquivo, leitor);
    // A rule's error takes precedence: it is what stopped the parse, so it is rethrown before any
    // parser issue is considered.
    if (leitor.erro) std::rethrow_exception(leitor.erro);
    if (problema) {
        throw plat::XmlError("O arquivo " + arquivo + " não pôde ser lido.\rLINHA:" + std::to_string(problema->line) +
                                 "\rCAUSA DO ERRO:" + problema->message,
                             {*problema});
    }
}

void TDM::CARREGA_NO_QRB(const ArvoreRegistroQrb& arvore, int no, bool paiRegistro) {
    const auto& e = arvore[no];
    if (!e.temFilhos) return;  // text content only
    // A record becomes one Qrb row tagged with its element name. Its children are still visited,
    // so a record parent nested inside it gives rows of its own.
    if (paiRegistro) {
        LE_REGISTRO_QRB(arvore, no);
        textosQrb.tag = e.nome;
        GRAVA_REGISTRO_QRB();
    }
    const bool registros = PAI_DE_REGISTRO_QRB(e.nome);
    // Each step jumps to the sibling's fim. For a root with fim 4 and children at 1 (fim 3) and 3
    // (fim 4), it visits 1 and then 3.
    for (int filho = no + 1; filho < e.fim; filho = arvore[filho].fim) CARREGA_NO_QRB(arvore, filho, registros);
}

void TDM::LE_REGISTRO_QRB(const ArvoreRegistroQrb& arvore, int no) {
    LIMPA_REGISTRO_QRB();
    // LIMPA_REGISTRO_QRB runs before Tag is set for this file, so it sees the Tag already held.
    Tag = arvore.contasContabeis ? 1 : 0;
    COLETA_CAMPOS_QRB(arvore, no);
}

void TDM::LIMPA_REGISTRO_QRB() {
    TextosQrb& t = textosQrb;
    // With Tag 0, entity and account are cleared for every record. Otherwise they carry over, so a
    // record without them repeats the last ones read.
    if (Tag == 0) {
        t.entidade = {};
        t.conta = {};
    }
    t.tag.clear();
    t.corrente.limpa();
    t.campos.limpa();
    for (TextoQrb* x : {&t.natInicial, &t.natFinal, &t.saldoInicial, &t.credito, &t.debito, &t.saldoFinal}) *x = {};
}

void TDM::COLETA_CAMPOS_QRB(const ArvoreRegistroQrb& arvore, int no) {
    const auto& e = arvore[no];
    TextosQrb& t = textosQrb;
    std::string_view nome, valor;
    // Only an element without children gives a name and value. An element with children adds just
    // a blank to CORRENTE and CAMPOS, plus its attributes.
    if (!e.temFilhos) {
        nome = e.nome;
        valor = e.texto;
    }
    // A known name fills its slot, and a later element with the same name overwrites it. Any other
    // element's text joins CORRENTE and its name joins CAMPOS, each after a blank.
    if (iequalsAscii(nome, "CONTACONTABIL")) defineTexto(t.conta, e, valor);
    else if (iequalsAscii(nome, "NATINICIAL")) defineTexto(t.natInicial, e, valor);
    else if (iequalsAscii(nome, "NATFINAL")) defineTexto(t.natFinal, e, valor);
    else if (iequalsAscii(nome, "SALDOINICIAL")) defineTexto(t.saldoInicial, e, valor);
    else if (iequalsAscii(nome, "MOVIMENTOCREDITO")) defineTexto(t.credito, e, valor);
    else if (iequalsAscii(nome, "MOVIMENTODEBITO")) defineTexto(t.debito, e, valor);
    else if (iequalsAscii(nome, "SALDOFINAL")) defineTexto(t.saldoFinal, e, valor);
    else {
        t.corrente.acrescenta(" ");
        t.corrente.acrescenta(valor);
        t.campos.acrescenta(" ");
        t.campos.acrescenta(nome);
        if (iequalsAscii(nome, "ENTIDADE") || iequalsAscii(nome, "ENTIDADECTB")) defineTexto(t.entidade, e, valor);
    }
    t.corrente.acrescenta(" ");
    t.corrente.acrescenta(e.atributos);
    for (int filho = no + 1; filho < e.fim; filho = arvore[filho].fim) COLETA_CAMPOS_QRB(arvore, filho);
}

void TDM::GRAVA_REGISTRO_QRB() {
    // The set is created on the first row written.
    if (!Qrb.active()) CRIA_QRB();
    const TextosQrb& t = textosQrb;
    Qrb.append();
    try {
        Qrb.field(QRB_ENTIDADE).set(inteiro(t.entidade));
        Qrb.field(QRB_CONTA).set(t.conta.texto);
        Qrb.field(QRB_CORRENTE).set(t.corrente.texto);
        Qrb.field(QRB_CAMPOS).set(t.campos.texto);
        Qrb.field(QRB_TAG).set(t.tag);
        Qrb.field(QRB_NATINICIAL).set(t.natInicial.texto);
        Qrb.field(QRB_SALDOINICIAL).set(saldo(t.natInicial, t.saldoInicial));
        Qrb.field(QRB_CREDI).set(valor(t.credito));
        Qrb.field(QRB_DEBIT).set(valor(t.debito));
        Qrb.field(QRB_NATFINAL).set(t.natFinal.texto);
        Qrb.field(QRB_SALDOATUAL).set(saldo(t.natFinal, t.saldoFinal));
        Qrb.post();
    } catch (...) {
        // A value that fails conversion cancels the appended row before rethrowing, so no
        // half-filled row stays in Qrb.
        Qrb.cancel();
        throw;
    }
}
