/*
 * Serves one of three lookup lists from a client dataset that runs on the data module's
 * connection. The constructor picks a row of kComandos by the Tipo value, and that row supplies
 * the dataset name, three SQL commands and the key field. Every query goes through abre, which
 * swaps the command and its parameters on the same dataset. Localiza upper-cases the search before
 * binding it, and chave reads the key of whatever row is current afterwards.
 */
#include "planning/PesquisaPlanejamento.h"

#include "app/dm.h"

namespace {

// One row per Tipo: dataset name, whole-list query, search by code, search by text, and the field
// chave returns. Rows are indexed by the enum value, so their order must stay PROGRAMAS, ACOES,
// INDICADORES.
struct Comandos {
    const char* nome;
    const char* lista;
    const char* codigo;
    const char* texto;
    const char* chave;
};

// The search text is bound; a cast keeps a text longer than the column a
// text that matches nothing instead of a truncation error.
const Comandos kComandos[3] = {
    {"CdsProg",
     "SELECT DISTINCT A.PROGRAMA, A.NOME FROM TABPROGRAMA A INNER JOIN PPA_PROGRAMA B ON B.PROGRAMA = A.PROGRAMA "
     "ORDER BY A.PROGRAMA ",
     "SELECT DISTINCT A.PROGRAMA, A.NOME FROM TABPROGRAMA A INNER JOIN PPA_PROGRAMA B ON B.PROGRAMA = A.PROGRAMA "
     "WHERE A.PROGRAMA = CAST(? AS VARCHAR(255)) ORDER BY A.PROGRAMA ",
     "SELECT DISTINCT A.PROGRAMA, A.NOME FROM TABPROGRAMA A INNER JOIN PPA_PROGRAMA B ON B.PROGRAMA = A.PROGRAMA "
     "WHERE A.NOME LIKE CAST(? AS VARCHAR(300)) ORDER BY A.PROGRAMA ",
     "PROGRAMA"},
    {"CdsAcao",
     "SELECT DISTINCT A.PROJATIV, A.NOME FROM TABPROJATIV A INNER JOIN PPA_ACOES B ON B.PROJATIV = A.PROJATIV "
     "ORDER BY A.PROJATIV ",
     "SELECT DISTINCT A.PROJATIV, A.NOME FROM TABPROJATIV A INNER JOIN PPA_ACOES B ON B.PROJATIV = A.PROJATIV "
     "WHERE A.PROJATIV = CAST(? AS VARCHAR(255)) ORDER BY A.PROJATIV ",
     "SELECT DISTINCT A.PROJATIV, A.NOME FROM TABPROJATIV A INNER JOIN PPA_ACOES B ON B.PROJATIV = A.PROJATIV "
     "WHERE A.NOME LIKE CAST(? AS VARCHAR(300)) ORDER BY A.PROJATIV ",
     "PROJATIV"},
    {"cdsmeta",
     "SELECT A.CODMETA, B.PROGRAMA, A.DESCRICAO, A.UNIDADE FROM PPA_METAS A  INNER JOIN PPA_PROGRAMA B ON B.CODPROG "
     "= A.CODPROG ORDER BY B.PROGRAMA ",
     "SELECT A.CODMETA, B.PROGRAMA, A.DESCRICAO, A.UNIDADE FROM PPA_METAS A  INNER JOIN PPA_PROGRAMA B ON B.CODPROG "
     "= A.CODPROG WHERE B.PROGRAMA = CAST(? AS VARCHAR(255)) ORDER BY B.PROGRAMA ",
     "SELECT A.CODMETA, B.PROGRAMA, A.DESCRICAO, A.UNIDADE FROM PPA_METAS A  INNER JOIN PPA_PROGRAMA B ON B.CODPROG "
     "= A.CODPROG WHERE A.DESCRICAO LIKE CAST(? AS VARCHAR(300)) ORDER BY B.PROGRAMA ",
     "CODMETA"},
};

// True for an empty string or one made only of spaces, tabs, CR and LF; for example "  \n" finds
// no other character and gives npos.
bool vazio(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

// Precondition: tipo is one of the three enum values, since it indexes kComandos directly.
TPesquisaPlanejamento::TPesquisaPlanejamento(TDM& dm, Tipo tipo) : dados(kComandos[tipo].nome), tipo_(tipo) {
    // The dataset keeps a pointer to the module's connection, so dm must outlive this object.
    dados.connection = &dm.Conexao;
}

std::string TPesquisaPlanejamento::MAIUSCULAS(const std::string& texto) {
    // Letters of the Latin-1 range, accented ones included, as the search
    // box shows them; the rest passes unchanged.
    std::string r;
    r.reserve(texto.size());
    for (size_t i = 0; i < texto.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(texto[i]);
        // ASCII lower case moves down 32 code points, for example 'a' (0x61) becomes 'A' (0x41).
        if (c >= 'a' && c <= 'z') {
            r += char(c - 32);
        } else if (c == 0xC3 && i + 1 < texto.size()) {
            const unsigned char d = static_cast<unsigned char>(texto[i + 1]);
            // U+00E0..U+00FE but the division sign U+00F7.
            r += char(c);
            r += (d >= 0xA0 && d <= 0xBE && d != 0xB7) ? char(d - 0x20) : char(d);
            // Skips the second byte, which has just been written.
            ++i;
        } else {
            r += char(c);
        }
    }
    return r;
}

void TPesquisaPlanejamento::abre(const std::string& comando, const plat::Params& params) {
    // Closes first, because the command text and parameters are swapped on the same dataset before
    // it is reopened.
    dados.close();
    dados.commandText = comando;
    dados.params = params;
    dados.open();
}

void TPesquisaPlanejamento::FormShow() { abre(kComandos[tipo_].lista, {}); }

void TPesquisaPlanejamento::Localiza(const std::string& texto, bool porCodigo) {
    if (vazio(texto)) {
        FormShow();
        return;
    }
    const std::string t = MAIUSCULAS(texto);
    if (porCodigo)
        abre(kComandos[tipo_].codigo, {t});
    else
        abre(kComandos[tipo_].texto, {"%" + t + "%"});
}

plat::Value TPesquisaPlanejamento::chave() {
    // Returns a default-constructed Value when the list is closed or has no rows.
    if (!dados.active() || dados.isEmpty()) return {};
    return dados.fieldByName(kComandos[tipo_].chave).value();
}
