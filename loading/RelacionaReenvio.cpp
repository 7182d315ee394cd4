#include "loading/RelacionaReenvio.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "platform/clientdataset.h"
#include "platform/database.h"
#include "platform/value.h"

namespace relaciona_reenvio {

using plat::Value;

const std::array<TipoCadastro, 9>& TIPOS() {
    static const std::array<TipoCadastro, 9> t = {{{"CADASTRO DE FORNECEDORES", "ADP_CAD_FORNECEDOR"},
                                                   {"CADASTRO DE INSCRIÇÃO GENÉRICA", "ADP_CAD_GENERICA"},
                                                   {"CADASTRO DE CONTRATOS", "ADP_CAD_CONTRATOINICIAL"},
                                                   {"CADASTRO DE CONVÊNIOS", "ADP_CAD_CONVENIOINICIAL"},
                                                   {"CÓDIGOS DE APLICAÇÃO", "ADP_CAD_APLICACAO"},
                                                   {"DOMÍCILIO BANCÁRIO", "ADP_CAD_BANCARIO"},
                                                   {"HISTÓRICO DE EMPENHOS", "ADP_CAD_HISTORICO"},
                                                   {"ADITAMENTOS DE CONTRATO", "ADP_CAD_ADCONTRATO"},
                                                   {"ADITAMENTOS DE CONVÊNIO", "ADP_CAD_ADCONVENIO"}}};
    return t;
}

const std::array<const char*, 13>& MESES() {
    static const std::array<const char*, 13> m = {"Janeiro", "Fevereiro", "Março",    "Abril",
                                                  "Maio",    "Junho",     "Julho",    "Agosto",
                                                  "Setembro", "Outubro",  "Novembro", "Dezembro",
                                                  "Encerramento"};
    return m;
}

std::string MES_TEXTO(int mesIndice) {
    if (mesIndice < 0 || mesIndice >= int(MESES().size())) return "";
    char t[3];
    std::snprintf(t, sizeof t, "%02d", mesIndice + 1);
    return t;
}

std::string TABELA(int tipoIndice) {
    if (tipoIndice < 0 || tipoIndice >= int(TIPOS().size())) return "";
    return TIPOS()[size_t(tipoIndice)].tabela;
}

bool TABELA_CONHECIDA(const std::string& tabela) {
    return std::any_of(TIPOS().begin(), TIPOS().end(), [&](const TipoCadastro& t) { return tabela == t.tabela; });
}

namespace {

// Table names are pasted into statements: only the kind list's own.
const std::string& exigeTabela(const std::string& tabela) {
    if (!TABELA_CONHECIDA(tabela)) throw std::invalid_argument("Tabela de cadastros desconhecida: " + tabela);
    return tabela;
}

void abre(plat::ClientDataSet& ds, std::string sql, plat::Params params) {
    ds.close();
    ds.clearIndexDefs();
    ds.setIndexFieldNames("");
    ds.commandText = std::move(sql);
    ds.params = std::move(params);
    ds.open();
}

// A change that stands by itself even while the connection has a unit of
// work of its own open.
void executaSozinho(plat::Database& db, const std::string& sql, const plat::Params& p) {
    plat::Transaction tx = db.startSideTransaction();
    db.execute(sql, p, &tx);
    tx.commit();
}

// The searched column is read as a text of at most this many characters.
constexpr size_t TAMANHO_BUSCA = 8000;

// The "%text%" pattern of a search, with every run of "%" made one (the same
// meaning); none when the text holds more characters besides "%" than any
// value can have, so that it matches nothing.
std::optional<std::string> padrao(const std::string& texto) {
    std::string p = "%";
    size_t caracteres = 0;
    for (const char c : texto + "%") {
        if (c == '%' && p.back() == '%') continue;
        p += c;
        // One character per UTF-8 lead byte: the connection's code page has
        // one byte each.
        if (c != '%' && (static_cast<unsigned char>(c) & 0xC0) != 0x80) ++caracteres;
    }
    if (caracteres > TAMANHO_BUSCA) return std::nullopt;
    return p;
}

}  // namespace

void LISTA(plat::ClientDataSet& ds, const std::string& tabela, const std::string& mes) {
    abre(ds, "SELECT * FROM " + exigeTabela(tabela) + " WHERE REENVIO = ? ORDER BY EXERC, MES, CODIGO",
         {Value(mes)});
}

std::vector<std::string> COLUNAS(plat::Database& db, const std::string& tabela) {
    const plat::ResultSet rs = db.select(
        "SELECT RDB$FIELD_NAME AS NOMECAMPO FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? "
        "AND RDB$FIELD_NAME NOT IN ('REENVIO', 'MES', 'EXERC', 'ENTIDADE_REZERE', 'OPERACAO') ORDER BY 1",
        {Value(exigeTabela(tabela))});
    std::vector<std::string> r{""};
    for (const auto& l : rs.rows) {
        std::string n = l[0].asString();
        n.erase(n.find_last_not_of(' ') + 1);
        r.push_back(n);
    }
    return r;
}

void PESQUISA(plat::ClientDataSet& ds, const std::string& tabela, const std::vector<std::string>& colunas,
              const std::string& coluna, const std::string& texto) {
    exigeTabela(tabela);
    const bool listada = !coluna.empty() && std::find(colunas.begin(), colunas.end(), coluna) != colunas.end();
    const bool comTexto = texto.find_first_not_of(" \t") != std::string::npos;
    if (listada && comTexto) {
        // Numbers and dates are searched in their text, as typed columns
        // would show them; the pattern, at most twice as long, is a text of
        // its own.
        const std::optional<std::string> p = padrao(texto);
        abre(ds,
             "SELECT * FROM " + tabela + " WHERE CAST(\"" + coluna + "\" AS VARCHAR(" +
                 std::to_string(TAMANHO_BUSCA) + ")) LIKE CAST(? AS VARCHAR(" + std::to_string(2 * TAMANHO_BUSCA + 1) +
                 "))" + (p ? "" : " AND 1 = 0") + " ORDER BY EXERC, MES, CODIGO",
             {Value(p.value_or(""))});
    } else {
        abre(ds, "SELECT * FROM " + tabela + " ORDER BY EXERC, MES, CODIGO", {});
    }
}

void MARCA(plat::Database& db, const std::string& tabela, const plat::Value& codigo, const std::string& mes) {
    executaSozinho(db, "UPDATE " + exigeTabela(tabela) + " SET REENVIO = ? WHERE CODIGO = ?", {Value(mes), codigo});
}

void DESMARCA(plat::Database& db, const std::string& tabela, const plat::Value& codigo) {
    executaSozinho(db, "UPDATE " + exigeTabela(tabela) + " SET REENVIO = NULL WHERE CODIGO = ?", {codigo});
}

}  // namespace relaciona_reenvio
