/*
 * Keeps the re-send marks (REENVIO month with TIPOREENVIO status) on eight local registers,
 * indexed by TTipoCadastro through TIPOS_REENVIO. Each entry point first checks the type and,
 * where it takes one, the month, throwing out_of_range on a bad value. registro turns a
 * TChaveReenvio into a WHERE clause and its bound values, which MARCA and LIMPA append after their
 * own values. CHAVE_DA_LISTA builds that key from the columns that SQL_LISTA names. All writes go
 * through executa, one committed side transaction per statement.
 */
#include "loading/Reenvio.h"

#include <charconv>
#include <cstdint>
#include <stdexcept>

#include "platform/text.h"

// Indexed by TTipoCadastro value, so the order must follow the enum. tabela is pasted unbound into
// the UPDATE statements, which is why confere guards every index.
const std::array<TTipoReenvio, 8> TIPOS_REENVIO = {{
    {"CADASTRO DE FORNECEDORES", "DESFOR", "Deseja adicionar todo o cadastro de Fornecedor com o status "},
    {"CADASTRO DE CONTRATOS", "CONTRATOS", "Deseja adicionar todo o cadastro de Contratos com o status "},
    {"CADASTRO DE CONVÊNIOS", "CADCONV", "Deseja adicionar todo o cadastro de Convênios com o status "},
    {"CÓDIGOS DE APLICAÇÃO", "VINCODIGO", "Deseja adicionar todo o cadastro de Código de Aplicação com o status "},
    {"DOMÍCILIO BANCÁRIO", "DESCON", "Deseja adicionar todo o cadastro das Contas Bancárias com o status "},
    {"HISTÓRICO DE EMPENHOS", "DESPES", "Deseja adicionar todo o cadastro de Histórico de Empenho com o status "},
    {"ADITAMENTOS DE CONTRATO", "CONTRATOSADITAMENTO",
     "Deseja adicionar todo o cadastro de Aditamento de Contratos com o status "},
    {"ADITAMENTOS DE CONVÊNIO", "CADCONVADITAMENTO",
     "Deseja adicionar todo o cadastro de Aditamento de Convênios com o status "},
}};

// Parallel to STATUS_REENVIO: the item shown at index i is stored as STATUS_REENVIO[i], so index 1
// shows ALTERAÇÃO and stores ALTERACAO.
const std::array<const char*, 2> ITENS_STATUS = {"INCLUSÃO", "ALTERAÇÃO"};
const std::array<const char*, 2> STATUS_REENVIO = {"INCLUSAO", "ALTERACAO"};

// A key bound as a long text: a longer or odd value finds nothing instead
// of failing on the column's length.
#define TEXTO "CAST(? AS VARCHAR(1000))"

namespace {

// Guards every lookup by type: TIPOS_REENVIO, the colunas table, and the switches whose default
// stands for type 7 alone. For example, 8 or -1 throws before any statement is built.
void confere(int tipo) {
    if (tipo < 0 || tipo >= int(TIPOS_REENVIO.size())) throw std::out_of_range("tipo de cadastro inválido");
}

void confereMes(int mes) {
    // No marks for the closing periods: the months 1 to 12 only.
    if (mes < 1 || mes > 12) throw std::out_of_range("mês de reenvio inválido");
}

// The integer keys (supplier code, agreement, commitment); none when the
// text is not a number, so nothing is marked or cleared.
std::optional<int64_t> inteiro(const std::string& texto) {
    const std::string t = plat::apara(texto);
    int64_t n = 0;
    // from_chars takes only an optional minus and digits, so a plus sign or any character after
    // the digits gives none ("12a" stops at 'a').
    auto [fim, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    if (t.empty() || ec != std::errc() || fim != t.data() + t.size()) return std::nullopt;
    // Parsed as 64 bits and then held to the 32-bit range, so 2147483648 yields none and the
    // caller writes nothing rather than binding it.
    if (n < INT32_MIN || n > INT32_MAX) return std::nullopt;
    return n;
}

// One record of a kind: the WHERE that finds it and the key's values; none
// when a numeric key is no number.
struct Registro {
    std::string onde;
    plat::Params valores;
};
// Called only after confere, so the default case stands for TC_ADITAMENTO_CONVENIO alone.
// Integer-keyed types return none for a non-numeric key; text keys never do.
std::optional<Registro> registro(int tipo, const TChaveReenvio& k) {
    switch (tipo) {
        case TC_FORNECEDORES:
        case TC_CONVENIOS:
        case TC_EMPENHOS: {
            const auto n = inteiro(k.chave);
            if (!n) return std::nullopt;
            const char* coluna = tipo == TC_FORNECEDORES ? "CODIF" : tipo == TC_CONVENIOS ? "CONVENIO" : "PKEMP";
            return Registro{std::string("WHERE ") + coluna + " = ?", {*n}};
        }
        case TC_CONTRATOS:
            return Registro{"WHERE CODIGO = " TEXTO, {k.chave}};
        case TC_APLICACAO:
            // Two keys, bound in WHERE order: chave is the group and codigo the application code.
            return Registro{"WHERE VINGRUPO = " TEXTO " AND VINCODIGO = " TEXTO, {k.chave, k.codigo}};
        case TC_BANCARIO:
            return Registro{"WHERE CONTA = " TEXTO, {k.chave}};
        case TC_ADITAMENTO_CONTRATO:
            // An amendment is found by its contract text plus DTLAN, bound from k.data. The
            // convênio amendment below needs an integer key instead.
            return Registro{"WHERE CONTRATO = " TEXTO " AND DTLAN = ?", {k.chave, k.data}};
        default: {
            const auto n = inteiro(k.chave);
            if (!n) return std::nullopt;
            return Registro{"WHERE CONVENIO = ? AND DTLAN = ?", {*n, k.data}};
        }
    }
}

}  // namespace

// Each statement has a single "?" for REENVIO. Its aliases must match the names in
// CHAVE_DA_LISTA's colunas table; for example, supplier rows expose CODIF as CODIGO.
std::string TReenvio::SQL_LISTA(int tipo) {
    confere(tipo);
    switch (tipo) {
        case TC_FORNECEDORES:
            return "SELECT CODIF AS CODIGO, INSMF AS CPF_CNPJ, NOME, REENVIO AS REF, TIPOREENVIO AS STATUS FROM DESFOR "
                   "WHERE REENVIO = ? ORDER BY CODIF";
        case TC_CONTRATOS:
            return "SELECT CONTRATOS.CODIGO, CONTRATOS.OBJETO,CONTRATOS.VALCON, CONTRATOS.REENVIO, TIPOREENVIO AS "
                   "STATUS FROM CONTRATOS WHERE CONTRATOS.REENVIO = ? ORDER BY CONTRATOS.CODIGO";
        case TC_CONVENIOS:
            return "SELECT CADCONV.CONVENIO, CAST(SUBSTRING(CADCONV.ESPECIF FROM 1 FOR 60) AS VARCHAR(60)) AS "
                   "\"ESPECIFICAÇÃO\" , CADCONV.VALOR, CADCONV.REENVIO, TIPOREENVIO AS STATUS FROM CADCONV WHERE "
                   "CADCONV.REENVIO = ? ORDER BY CADCONV.CONVENIO";
        case TC_APLICACAO:
            return "SELECT VINCODIGO.VINGRUPO AS GRUPO, VINGRUPO.VINGRUPONOME AS NOME_GRUPO, VINCODIGO.VINCODIGO AS "
                   "CODIGO, VINCODIGO.VINCODIGONOME AS NOME_CODIGO, TIPOREENVIO AS STATUS FROM VINCODIGO LEFT JOIN "
                   "VINGRUPO ON VINCODIGO.VINGRUPO=VINGRUPO.VINGRUPO WHERE  VINCODIGO.REENVIO = ? ORDER BY "
                   "VINCODIGO.VINGRUPO, VINCODIGO.VINCODIGO";
        case TC_BANCARIO:
            return "SELECT CONTA, DESCON.RECUR, DESCON.BALCO_TCE, CONPLA_TCE.TITCO, TIPOREENVIO AS STATUS FROM DESCON "
                   "LEFT JOIN CONPLA_TCE ON CONPLA_TCE.BALCO = DESCON.BALCO_TCE WHERE DESCON.REENVIO = ? ORDER BY "
                   "CONTA";
        case TC_EMPENHOS:
            return "SELECT DESPES.NEMPG AS EMPENHO, DESPES.PKEMP, DESPES.TPEM, CAST(SUBSTRING(DESPES.PRODU FROM 1 FOR "
                   "60) AS VARCHAR(60)) AS HISTORICO, DESPES.DATAE AS DATA, DESPES.VADEM AS VALOR, TIPOREENVIO AS "
                   "STATUS  FROM DESPES WHERE DESPES.REENVIO = ? ORDER BY DESPES.NEMPG";
        case TC_ADITAMENTO_CONTRATO:
            return "SELECT CONTRATO, DTLAN, CAST(SUBSTRING(DESCRICAO FROM 1 FOR 60) AS VARCHAR(60)) AS DESCRICAO, "
                   "VALOR, REENVIO, TIPOREENVIO AS STATUS      FROM CONTRATOSADITAMENTO WHERE REENVIO = ? ORDER BY "
                   "CONTRATO";
        default:
            return "SELECT CONVENIO, DTLAN, CAST(SUBSTRING(DESCRICAO FROM 1 FOR 60) AS VARCHAR(60)) AS DESCRICAO, "
                   "VALOR, REENVIO, TIPOREENVIO AS STATUS      FROM CADCONVADITAMENTO WHERE REENVIO = ? ORDER BY "
                   "CONVENIO";
    }
}

void TReenvio::LISTA(int tipo, int mes, plat::ClientDataSet& lista) {
    // The month is checked first, so a bad month leaves the current list open. The dataset is
    // closed before its connection, command and params change.
    confereMes(mes);
    lista.close();
    lista.connection = &conexao_;
    lista.commandText = SQL_LISTA(tipo);
    lista.params = {mes};
    lista.open();
}

// A count of 0 or less gives the no-selection text, 1 gives the singular text, and 5 gives "5
// Registros Selecionados para Reenvio".
std::string TReenvio::TEXTO_STATUS(int registros) {
    if (registros <= 0) return "Nenhum Registro Selecionado pra Reenvio";
    if (registros == 1) return "1 Registro Selecionado para Reenvio";
    return std::to_string(registros) + " Registros Selecionados para Reenvio";
}

// Each mark stands by itself, committed as it runs, even while the
// connection has a unit of work of its own open.
int64_t TReenvio::executa(const std::string& sql, const plat::Params& valores) {
    plat::Database& db = conexao_.database();
    plat::Transaction tx = db.startSideTransaction();
    // The count from db.execute is the result that MARCA and LIMPA pass on, so 0 means the key
    // matched no row.
    const int64_t linhas = db.execute(sql, valores, &tx);
    tx.commit();
    return linhas;
}

int64_t TReenvio::MARCA_TODOS(int tipo, int mes, const std::string& status) {
    confere(tipo);
    confereMes(mes);
    // Commitments are limited to a positive VADEM, a DESDIS row with the same FICHA and EXTRA =
    // 'N', and a TPEM other than 'RD'. Every other type marks its whole table.
    if (tipo == TC_EMPENHOS)
        return executa(
            "UPDATE DESPES A SET A.REENVIO = ?, A.TIPOREENVIO = ? WHERE A.VADEM > 0 AND EXISTS (SELECT Z.FICHA FROM "
            "DESDIS Z WHERE Z.FICHA = A.FICHA AND Z.EXTRA = 'N') AND A.TPEM <> 'RD'",
            {mes, status});
    return executa(std::string("UPDATE ") + TIPOS_REENVIO[tipo].tabela + " SET REENVIO = ?, TIPOREENVIO = ?",
                   {mes, status});
}

int64_t TReenvio::MARCA(int tipo, int mes, const std::string& status, const TChaveReenvio& k) {
    confere(tipo);
    confereMes(mes);
    const std::optional<Registro> r = registro(tipo, k);
    // A key that is no number writes nothing and reports 0 rows, the same as a key that finds
    // none.
    if (!r) return 0;
    // The two SET values come first and the key values after them; for an application code this
    // gives {mes, status, grupo, codigo}.
    plat::Params valores{mes, status};
    valores.insert(valores.end(), r->valores.begin(), r->valores.end());
    return executa(std::string("UPDATE ") + TIPOS_REENVIO[tipo].tabela + " SET REENVIO = ?, TIPOREENVIO = ? " + r->onde,
                   valores);
}

int64_t TReenvio::LIMPA_TODOS(int tipo) {
    confere(tipo);
    std::string sql = std::string("UPDATE ") + TIPOS_REENVIO[tipo].tabela + " SET REENVIO = NULL, TIPOREENVIO = NULL";
    // Only suppliers skip rows that are already clear, so their count is the rows that were
    // marked. The other types update, and count, every row.
    if (tipo == TC_FORNECEDORES) sql += " WHERE REENVIO IS NOT NULL";
    return executa(sql, {});
}

int64_t TReenvio::LIMPA(int tipo, const TChaveReenvio& k) {
    confere(tipo);
    const std::optional<Registro> r = registro(tipo, k);
    if (!r) return 0;
    return executa(
        std::string("UPDATE ") + TIPOS_REENVIO[tipo].tabela + " SET REENVIO = NULL, TIPOREENVIO = NULL " + r->onde,
        r->valores);
}

std::optional<TChaveReenvio> TReenvio::CHAVE_DA_LISTA(int tipo, plat::ClientDataSet& lista) {
    confere(tipo);
    if (!lista.active() || lista.isEmpty()) return std::nullopt;
    // Indexed by type like TIPOS_REENVIO, each entry names the key column of SQL_LISTA's result;
    // for example, type 3 reads GRUPO and type 5 reads PKEMP.
    static const char* const colunas[] = {"CODIGO", "CODIGO", "CONVENIO", "GRUPO",
                                          "CONTA",  "PKEMP",  "CONTRATO", "CONVENIO"};
    TChaveReenvio k;
    k.chave = lista.fieldByName(colunas[tipo]).asString();
    // A key that plat::apara leaves empty gives none, so no statement is built from it.
    if (plat::apara(k.chave).empty()) return std::nullopt;
    if (tipo == TC_APLICACAO) k.codigo = lista.fieldByName("CODIGO").asString();
    // Both amendment types add DTLAN, which registro binds next to the contract or convênio key.
    if (tipo == TC_ADITAMENTO_CONTRATO || tipo == TC_ADITAMENTO_CONVENIO) k.data = lista.fieldByName("DTLAN").asDate();
    return k;
}
