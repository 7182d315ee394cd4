/*
 * Routines shared by the module's screens: text conversion through one character table, money
 * formatting with dot groups and a decimal comma, text for SQL filters and launching a sibling
 * program. They also cover the LDO year's column names, a month's last day, folder checks, entity
 * lookup and the header-click sort of a client dataset. The table routines decode each character
 * and look it up: ASCII through an array built once, others by scanning. They write the chosen
 * replacement back as UTF-8. The window activator is one process-wide function, set by
 * DEFINE_ATIVADOR_JANELAS and tried before any launch.
 */
#include "app/rotinas.h"

#include "platform/clientdataset.h"
#include "platform/text.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "app/configuracao.h"
#include "platform/database.h"
#include "platform/paths.h"
#include "platform/prompts.h"
#include "platform/value.h"
#include "platform/win1252.h"

namespace fs = std::filesystem;

namespace {

// Apostrophes doubled, so the user's text stays a literal of the statement.
std::string literalSql(std::string_view texto) {
    // Example: O'Brien becomes O''Brien; the caller adds the enclosing quotes.
    std::string out;
    out.reserve(texto.size() + 2);
    for (char c : texto) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out;
}

// A character with its replacement for each routine. A replacement equal to the character keeps it
// for that routine, as 'â' does for TIRA_CARACTERES_ESPECIAIS.
struct Troca {
    char32_t origem;
    char32_t especiais;  // TIRA_CARACTERES_ESPECIAIS
    char32_t acentos;    // TIRA_ACENTOS
};

// One table for both routines; the source order is the one the files have
// always been written with.
constexpr Troca kTabela[] = {
    {U'*', U' ', U' '}, {U'?', U' ', U' '}, {U'!', U' ', U' '}, {U'@', U' ', U' '},
    {U'‡', U'c', U'c'}, {U'&', U'E', U'E'},
    {U'â', U'â', U'a'}, {U'ê', U'ê', U'e'}, {U'î', U'î', U'i'}, {U'ô', U'ô', U'o'}, {U'û', U'û', U'u'},
    {U'ã', U'ã', U'a'}, {U'õ', U'õ', U'o'},
    {U'á', U'á', U'a'}, {U'é', U'é', U'e'}, {U'í', U'í', U'i'}, {U'ó', U'ó', U'o'}, {U'ú', U'ú', U'u'},
    {U'à', U'à', U'a'}, {U'è', U'è', U'e'}, {U'ì', U'ì', U'i'}, {U'ò', U'ò', U'o'}, {U'ù', U'ù', U'u'},
    {U'ç', U'ç', U'c'},
    {U'À', U'À', U'A'}, {U'Â', U'Â', U'A'}, {U'Ê', U'Ê', U'E'}, {U'Ô', U'Ô', U'O'}, {U'Û', U'Û', U'U'},
    {U'Ã', U'Ã', U'A'}, {U'Õ', U'Õ', U'O'},
    {U'Á', U'Á', U'A'}, {U'É', U'É', U'E'}, {U'Í', U'Í', U'I'}, {U'Ó', U'Ó', U'O'}, {U'Ú', U'Ú', U'U'},
    {U'È', U'È', U'E'}, {U'Ì', U'Ì', U'I'}, {U'Ò', U'Ò', U'O'}, {U'Ù', U'Ù', U'U'},
    {U'Ç', U'Ç', U'C'}, {U'Ü', U'Ü', U'U'},
    {U'º', U'º', U'o'}, {U'°', U'°', U'o'}, {U'ª', U'ª', U'a'},
    {U'ä', U'a', U'a'}, {U'ë', U'e', U'e'}, {U'ï', U'i', U'i'}, {U'ö', U'o', U'o'}, {U'ü', U'u', U'u'},
    {U'Ä', U'A', U'A'}, {U'Ë', U'E', U'E'}, {U'Ï', U'I', U'I'}, {U'Ö', U'O', U'O'},
    {U'#', U' ', U' '}, {U'´', U' ', U' '}, {U'`', U' ', U' '}, {U'¨', U' ', U' '}, {U'^', U' ', U' '},
    {U'~', U' ', U' '}, {U'"', U' ', U' '}, {U'>', U' ', U' '}, {U'<', U' ', U' '}, {U'§', U' ', U' '},
    {U'¢', U' ', U' '}, {U'¬', U' ', U' '}, {U'£', U' ', U' '},
    {U'³', U'³', U'³'}, {U'²', U' ', U' '}, {U'¹', U' ', U' '},
    {U',', U',', U','}, {U'\'', U' ', U' '}, {U'\f', U' ', U' '},
};

// The array is filled once, on the first call; other characters scan the table. When a character
// appears twice, both paths use its first entry. nullptr means the character is not listed.
const Troca* procura(char32_t c) {
    // Most characters are ASCII: their entries are looked up once.
    static const std::array<const Troca*, 128> ascii = [] {
        std::array<const Troca*, 128> a{};
        for (const Troca& t : kTabela)
            if (t.origem < 128 && !a[t.origem]) a[t.origem] = &t;
        return a;
    }();
    if (c < 128) return ascii[c];
    for (const Troca& t : kTabela)
        if (t.origem == c) return &t;
    return nullptr;
}

template <typename Escolha>
std::string aplicaTabela(const std::string& texto, Escolha escolha) {
    std::string out;
    out.reserve(texto.size());
    size_t pos = 0;
    while (pos < texto.size()) {
        const unsigned char b = static_cast<unsigned char>(texto[pos]);
        // An ASCII character is its own code point, nearly always kept as it is.
        const char32_t c = b < 0x80 ? char32_t(texto[pos++]) : plat::win1252::nextCodePoint(texto, pos);
        const char32_t r = escolha(c, procura(c));
        // Results below 0x80 go in as one byte and others as UTF-8, so the output is UTF-8.
        if (r < 0x80) out += char(r);
        else plat::win1252::appendUtf8(out, r);
    }
    return out;
}

std::function<bool(const std::string&)>& ativadorJanelas() {
    // There is one activator for the whole program, empty until DEFINE_ATIVADOR_JANELAS sets it.
    static std::function<bool(const std::string&)> f;
    return f;
}

}  // namespace

std::string MAIUSCULAS(std::string_view texto) { return plat::upperAscii(texto); }

std::string FORMATA_MOEDA(plat::Money valor) {
    // Example: -1234.5 is "-1234.50". The sign is set aside and "1234" is grouped from the right
    // into "1.234", giving "-1.234,50". 1234567 gives "1.234.567,00".
    std::string s = valor.toString(2);  // "-1234.50"
    std::string sinal;
    if (s[0] == '-') {
        sinal = "-";
        s.erase(0, 1);
    }
    size_t ponto = s.find('.');
    std::string inteiro = s.substr(0, ponto);
    std::string agrupado;
    for (size_t i = 0; i < inteiro.size(); ++i) {
        // A dot goes before each digit that leaves a multiple of three digits to its right.
        if (i > 0 && (inteiro.size() - i) % 3 == 0) agrupado += '.';
        agrupado += inteiro[i];
    }
    return sinal + agrupado + "," + s.substr(ponto + 1);
}

std::string TROCA_ESPACOS(const std::string& texto) {
    std::string out = texto;
    for (char& c : out)
        if (c == ' ') c = '_';
    return out;
}

// Example: items "A" marked, "" marked and "B" unmarked on field F give "(  F = 'A' or   F IS
// NULL)", since an empty text asks for NULL. No marked item gives an empty string.
std::string FILTRO_CHECKLIST(const std::vector<ItemChecklist>& checkList, const std::string& fieldName) {
    std::string juntos;
    bool primeiro = true;
    for (const ItemChecklist& item : checkList) {
        if (!item.marcado) continue;
        std::string termo = item.texto.empty() ? " " + fieldName + " IS NULL"
                                               : " " + fieldName + " = '" + literalSql(item.texto) + "'";
        if (!primeiro) juntos += " or ";
        juntos += " " + termo;
        primeiro = false;
    }
    return primeiro ? std::string() : "(" + juntos + ")";
}

void DEFINE_ATIVADOR_JANELAS(std::function<bool(const std::string&)> ativador) {
    ativadorJanelas() = std::move(ativador);
}

bool ABRE_PROGRAMA_EXTERNO(const std::string& exeName, const std::string& windowClass) {
    // When an activator is set and reports the window class handled, nothing is launched.
    // Otherwise the program is looked for in the program's folder under any case, must be a
    // regular file, and launch's answer is returned.
    if (ativadorJanelas() && ativadorJanelas()(windowClass)) return true;
    const std::string pasta = DIRETORIO_PROGRAMA();
    // The family's files are named without regard to case.
    std::optional<std::string> programa = plat::findNoCase(plat::localPath(pasta + exeName));
    std::error_code ec;
    if (programa && fs::is_regular_file(*programa, ec))
        return plat::prompts().launch(*programa, "ok", plat::localPath(pasta));
    // The message names the folder as configured, not its local form.
    plat::prompts().message("ATENÇÃO", "O arquivo " + pasta + exeName + " não foi encontrado!",
                            plat::Icon::Information);
    return false;
}

// An empty text has no non-digit, so it answers true; only ASCII digits count.
bool E_NUMERICO(const std::string& texto) {
    for (char c : texto)
        if (c < '0' || c > '9') return false;
    return true;
}

// Each part before the last goes through plat::apara, so "ab;cd;e" gives three parts. A text
// without ';' is a single part.
std::vector<std::string> partesDoFiltro(const std::string& text) {
    std::vector<std::string> partes;
    size_t inicio = 0;
    for (size_t fim; (fim = text.find(';', inicio)) != std::string::npos; inicio = fim + 1)
        partes.emplace_back(plat::apara(std::string_view(text).substr(inicio, fim - inicio)));
    partes.push_back(text.substr(inicio));  // the last part as typed
    return partes;
}

// Example: field NOME and "jo;silva" give " (Upper(NOME) like 'JO%') AND  (Upper(NOME) like
// '%SILVA%')". The first part must start the value; later ones may sit anywhere. Parts are
// upper-cased before quotes are doubled, and an empty text gives the single pattern '%'.
std::string FILTRO_LIKE(const std::string& fieldName, const std::string& text) {
    const std::vector<std::string> partes = partesDoFiltro(text);
    std::string out;
    for (size_t i = 0; i < partes.size(); ++i) {
        std::string padrao = literalSql(MAIUSCULAS(partes[i]));
        padrao = i == 0 ? padrao + "%" : "%" + padrao + "%";
        if (i > 0) out += " AND ";
        out += " (Upper(" + fieldName + ") like '" + padrao + "')";
    }
    return out;
}

// Only the first row of each query is read. Example: a PPA starting in 2022 and an LDO year of
// 2024 give n = 3, so CAMPO is "ANO3", META "META3" and EXERC "2024". With no PPA row, CAMPO is
// "0000" and LEI "0". With n outside 1 to 4, CAMPO and META are empty and EXERC is "0". An unknown
// what gives empty.
std::string CAMPO_ANO_LDO(plat::Database& db, const std::string& what) {
    int64_t lei = 0, ano = 1900, exercicio = 0;
    std::string campo, meta;

    plat::ResultSet ldo = db.select("SELECT * FROM PPA_CADASTRO WHERE TIPO_LANC = 'NV' AND MODULO = 'LDO'");
    if (!ldo.empty()) {
        lei = ldo.at(0, "CODLEI").asInt();
        ano = ldo.at(0, "ANOINI").asInt();
    }
    plat::ResultSet ppa = db.select("SELECT * FROM PPA_CADASTRO WHERE TIPO_LANC = 'NV' AND MODULO = 'PPA'");
    if (!ppa.empty()) {
        int64_t inicio = ppa.at(0, "ANOINI").asInt();
        int64_t n = ano - inicio + 1;
        if (n >= 1 && n <= 4) {
            campo = "ANO" + std::to_string(n);
            meta = "META" + std::to_string(n);
            exercicio = ano;
        }
    } else {
        campo = "0000";
        lei = 0;
    }

    if (what == "CAMPO") return campo;
    if (what == "EXERC") return std::to_string(exercicio);
    if (what == "LEI") return std::to_string(lei);
    if (what == "META") return meta;
    return {};
}

bool VERIFICA_DIRETORIO(const std::string& path, bool criar) {
    if (path.empty()) return false;
    const fs::path pasta(plat::resolveCase(plat::localPath(path)));
    std::error_code ec;
    // Errors from creation are held in ec and not reported; the final check decides. An empty path
    // never counts as a folder.
    if (criar && !fs::is_directory(pasta, ec)) fs::create_directories(pasta, ec);
    return fs::is_directory(pasta, ec);
}

plat::Money ARREDONDA(plat::Money valor, int decimais) {
    return valor.round(decimais);
}

std::string ULTIMA_LETRA(const std::string& texto) {
    if (texto.empty()) return {};
    size_t inicio = texto.size() - 1;
    while (inicio > 0 && (static_cast<unsigned char>(texto[inicio]) & 0xC0) == 0x80) --inicio;
    return MAIUSCULAS(std::string_view(texto).substr(inicio));
}

std::string ZEROS_ESQUERDA(int largura, const std::string& texto) {
    // The width is counted by plat::win1252::length, not in bytes, and longer text is kept whole.
    // Example: width 5 and "42" give "00042".
    long faltam = long(largura) - long(plat::win1252::length(texto));
    return faltam > 0 ? std::string(size_t(faltam), '0') + texto : texto;
}

int ULTIMO_DIA_MES(int mes, int ano) {
    // Month 0 and months 12 and up all answer 31; other months come from daysInMonth for that
    // year. Year 9999 with month 12 or more is refused, like a year outside 1 to 9999.
    if (mes < 0 || ano < 1 || ano > 9999) throw std::invalid_argument("Invalid argument to date encode");
    // The day before the first of the next month; 12 and above roll into January.
    if (mes >= 12 && ano == 9999) throw std::invalid_argument("Invalid argument to date encode");
    if (mes == 0 || mes >= 12) return 31;
    return plat::Date::daysInMonth(ano, mes);
}

std::string TIRA_CARACTERES_ESPECIAIS(const std::string& texto) {
    // Listed characters take their especiais replacement; unlisted ones stay as they are.
    return aplicaTabela(texto, [](char32_t c, const Troca* t) { return t ? t->especiais : c; });
}

std::string TIRA_ACENTOS(const std::string& texto) {
    // Listed characters take their acentos replacement. Unlisted non-ASCII ones stay only when
    // byteOf finds them in the code page; otherwise they become a space. Example: 'â' gives 'a'
    // here, where TIRA_CARACTERES_ESPECIAIS keeps it.
    return aplicaTabela(texto, [](char32_t c, const Troca* t) {
        if (t) return t->acentos;
        if (c < 0x80) return c;  // every ASCII character is in the code page
        return plat::win1252::byteOf(c) < 0 ? U' ' : c;
    });
}

std::optional<int> NUMERO_DE_ENTIDADE(const std::string& texto) {
    const std::string t = plat::apara(texto);
    // At most ten digits keeps stoll from overflowing, and the next test rejects anything above
    // int's range, such as "2147483648". Example: "007" gives 7.
    if (t.empty() || t.size() > 10 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const long long n = std::stoll(t);
    if (n > 2147483647LL) return std::nullopt;
    return int(n);
}

void ABRE_ENTIDADE_GERADORA(plat::ClientDataSet& q, int numero) {
    // The dataset is closed before the command changes. The parameters are cleared after opening
    // so they do not stay on q for its next use. A row comes back only for a company marked
    // gera_rezere = 'S', or the one CADCLI names.
    q.close();
    q.commandText =
        "select empresa,nome from TABEMPRESA where empresa = ? and (gera_rezere = 'S' OR EMPRESA = (SELECT "
        "CADCLI.EMPRESA FROM CADCLI))";
    q.params = {plat::Value(numero)};
    q.open();
    q.params.clear();
}

std::string SO_NUMEROS(const std::string& texto) {
    std::string out;
    // Example: "12.345-6" gives "123456".
    for (char c : texto)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

void CRIA_INDICES(plat::ClientDataSet& ds, const std::string& FieldName) {
    // Every index definition is replaced by an ascending and descending pair. Example: "NOME"
    // gives idxNOMEAsc and idxNOMEDec, with ascending selected.
    ds.clearIndexDefs();
    ds.addIndex({"idx" + FieldName + "Asc", FieldName, false});
    ds.addIndex({"idx" + FieldName + "Dec", FieldName, true});
    ds.setIndexName("idx" + FieldName + "Asc");
}

void ORDENA_GRID(plat::ClientDataSet* ds, const std::string& campo) {
    // A null or closed dataset is left alone. Without definitions, a dataset already ordered by
    // that field name starts descending; otherwise it starts ascending. With definitions, a new
    // field rebuilds ascending and the same field flips direction. Then the first row is selected.
    if (!ds || !ds->active()) return;
    if (ds->indexDefs().empty()) {
        const bool jaOrdenado = !ds->indexFieldNames().empty() && ds->indexFieldNames() == campo;
        CRIA_INDICES(*ds, campo);
        if (jaOrdenado) ds->setIndexName("idx" + campo + "Dec");
    } else {
        const plat::IndexDef* atual = ds->currentIndex();
        if (!atual || atual->fields != campo) CRIA_INDICES(*ds, campo);
        else ds->setIndexName("idx" + campo + (atual->descending ? "Asc" : "Dec"));
    }
    ds->first();
}

