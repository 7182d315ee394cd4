/*
 * Builds the lookup windows' search statements and the values they bind. Each CONDICAO_* turns the
 * typed filter texts into condition text with "?" placeholders and pushes one value per
 * placeholder into TCondicao::valores, so conditions and values must always be appended in the
 * same order. Typed numbers and dates are parsed by shared helpers that throw TErroCampo with the
 * field's label, and patterns are upper-cased so they match the stored upper-case text. The SQL_*
 * functions wrap a condition into a full statement, TOTAIS_EMPENHO sums an already fetched list,
 * and the Voruvoz.ini helpers remember the supplier option.
 */
#include "loading/Pesquisas.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>

#include "app/configuracao.h"
#include "app/rotinas.h"
#include "platform/inifile.h"
#include "platform/text.h"

// A typed text bound as a long text of its own: compared with a short
// column it neither takes the column's length nor fails on a longer value.
#define TEXTO_PARAM "CAST(? AS VARCHAR(1000))"

namespace {

// A whole number as the numeric edits give it: digits with an optional
// leading "-", blanks around it allowed.
bool inteiro(const std::string& texto, int64_t& n) {
    // Blanks are trimmed first, so " -12 " is accepted; from_chars itself rejects a leading "+"
    // and blanks inside the digits.
    const std::string t = plat::apara(texto);
    if (t.empty()) return false;
    const char* b = t.data();
    const char* e = t.data() + t.size();
    auto [fim, ec] = std::from_chars(b, e, n);
    // Both checks are needed: ec alone would accept "12abc" as 12. A value beyond int64_t's range
    // gives result_out_of_range and so false.
    return ec == std::errc() && fim == e;
}

// Upper case as the lookups' upper-case edits give it: the accented
// letters too, so that a text typed in lower case finds the stored one.
std::string maiusculas(const std::string& s) {
    std::string r = MAIUSCULAS(s);
    // Stopping at i + 1 < size keeps r[i + 1] in range and makes an empty or one-byte text a
    // no-op. Only the second byte of a pair changes, so the length never changes.
    for (size_t i = 0; i + 1 < r.size(); ++i) {
        const unsigned char a = r[i], b = r[i + 1];
        // UTF-8 of à..þ (but ÷) is C3 A0..BE; its capital lies 0x20 below.
        if (a == 0xC3 && b >= 0xA0 && b <= 0xBE && b != 0xB7) r[i + 1] = char(b - 0x20);
    }
    return r;
}

int64_t numero(const std::string& texto, const char* campo) {
    int64_t n = 0;
    // The columns are 32-bit: a longer number is no number of theirs.
    if (!inteiro(texto, n) || n < INT32_MIN || n > INT32_MAX) throw TErroCampo(campo, false);
    return n;
}

plat::Date data(const std::string& texto, const char* campo) {
    plat::Date d;
    const std::string t = plat::apara(texto);
    // Only the full form: a date typed in part is no date.
    if (t.size() != 10 || !plat::Date::tryParse(t, d) || t[2] != '/') throw TErroCampo(campo, true);
    return d;
}

// Conditions joined: `inicio` before the first, `entre` between the others.
std::string junta(const std::vector<std::string>& partes, const char* inicio, const char* entre) {
    std::string s;
    // No parts give an empty string, so a caller appends nothing. Example: {"A","B"} with " WHERE
    // " and " AND " gives " WHERE A AND B".
    for (size_t i = 0; i < partes.size(); ++i) s += (i == 0 ? inicio : entre) + partes[i];
    return s;
}

}  // namespace

// The label is kept in campo_ as well as in the message, so a caller can tell which field failed.
TErroCampo::TErroCampo(const std::string& campo, bool data)
    : std::runtime_error(data ? "O campo \"" + campo + "\" não contém uma data válida!"
                              : "O campo \"" + campo + "\" não contém um número válido!"),
      campo_(campo) {}

std::string FILTRO_LIKE_PARAM(const std::string& campo, const std::string& texto, plat::Params& valores) {
    // The pattern and its condition are added in the same loop iteration, so they stay in step.
    // Example: parts "joao" and "silva" bind "JOAO%" and "%SILVA%". A text with no parts gives an
    // empty string and binds nothing.
    const std::vector<std::string> partes = partesDoFiltro(texto);
    std::string out;
    for (size_t i = 0; i < partes.size(); ++i) {
        const std::string p = maiusculas(partes[i]);
        valores.emplace_back(i == 0 ? p + "%" : "%" + p + "%");
        if (i > 0) out += " AND ";
        out += " (Upper(" + campo + ") like " TEXTO_PARAM ")";
    }
    return out;
}

std::string FILTRO_CHECKLIST_PARAM(const std::vector<ItemChecklist>& itens, const std::string& campo,
                                   plat::Params& valores) {
    std::string juntos;
    int marcados = 0;
    for (const ItemChecklist& item : itens) {
        if (!item.marcado) continue;
        // The sixteenth checked item stops the loop before anything is bound. A blank item becomes
        // IS NULL and binds nothing, so fewer values than terms can be pushed.
        if (++marcados > 15) break;
        std::string termo;
        if (item.texto.empty()) {
            termo = " " + campo + " IS NULL";
        } else {
            termo = " " + campo + " = " TEXTO_PARAM;
            valores.emplace_back(item.texto);
        }
        if (marcados > 1) juntos += " or ";
        juntos += " " + termo;
    }
    return marcados == 0 ? std::string() : "(" + juntos + ")";
}

// ---- suppliers ------------------------------------------------------------------------

TCondicao CONDICAO_FORNECEDOR(int opcao, int filtro, const std::string& texto) {
    TCondicao c;
    // A blank text leaves the condition empty, so SQL_FORNECEDOR then lists every supplier. An
    // unknown option index does the same.
    if (plat::apara(texto).empty()) return c;
    // "Contains" adds a leading "%" and "begins" adds none; both get the trailing "%". Example:
    // "silva" with FILTRO_CONTEM binds "%SILVA%". The CNPJ/CPF text is bound without upper-casing.
    const std::string prefixo = filtro == FILTRO_CONTEM ? "%" : "";
    switch (opcao) {
        case OPC_CODIGO:
            // The code as typed, no wildcard added: a "%" typed still works.
            c.sql = "WHERE CAST(CODIF AS VARCHAR(11)) LIKE " TEXTO_PARAM;
            c.valores.emplace_back(texto);
            break;
        case OPC_RAZAO_SOCIAL:
            c.sql = "WHERE UPPER(NOME) LIKE " TEXTO_PARAM;
            c.valores.emplace_back(prefixo + maiusculas(texto) + "%");
            break;
        case OPC_NOME_FANTASIA:
            c.sql = "WHERE UPPER(NOM_FANT) LIKE " TEXTO_PARAM;
            c.valores.emplace_back(prefixo + maiusculas(texto) + "%");
            break;
        case OPC_CNPJ_CPF:
            c.sql = "WHERE INSMF LIKE " TEXTO_PARAM;
            c.valores.emplace_back(prefixo + texto + "%");
            break;
        default:
            break;
    }
    return c;
}

std::string SQL_FORNECEDOR(const TCondicao& c) {
    // c.sql is either empty or already begins with "WHERE ", so it goes straight before the ORDER
    // BY.
    return "select Codif as Codigo, nome as Nome, nom_fant as nome_fantasia, cepci as Cidade, INSMF from Desfor " +
           c.sql + " order by Nome ascending";
}

// ---- contracts --------------------------------------------------------------------------

TCondicao CONDICAO_CONTRATOS(const TFiltroContratos& f) {
    TCondicao c;
    // Unlike the other builders, this one returns the whole statement. `primeira` picks "Where "
    // for the first condition and "  and " for each later one.
    c.sql = "Select CODIGO, DTASSI, DTPUBL, OBJETO, VALCON from CONTRATOS ";
    bool primeira = true;
    auto acrescenta = [&](const std::string& condicao, plat::Value v) {
        c.sql += (primeira ? "Where " : "  and ") + condicao;
        c.valores.push_back(std::move(v));
        primeira = false;
    };
    const std::string codigo = plat::apara(f.codigo);
    // Compared as the whole masked text: a number typed in part matches
    // only a code stored with the same blanks.
    if (!codigo.empty() && codigo != "/") acrescenta("CODIGO = " TEXTO_PARAM, f.codigo);
    auto umaData = [&](const std::string& texto, const char* coluna, const char* rotulo) {
        const std::string t = plat::apara(texto);
        // These are what an untyped date mask leaves after trimming, so they add no condition. Any
        // other text must be a full date, or data() throws with the label.
        if (t.empty() || t == "/  /" || t == "//") return;
        acrescenta(std::string(coluna) + " = ?", data(t, rotulo));
    };
    umaData(f.dtAss, "DTASSI", "Dt. Assinatura");
    umaData(f.dtPub, "DTPUBL", "Dt. Publicação");
    if (!plat::apara(f.objeto).empty())
        acrescenta("OBJETO LIKE " TEXTO_PARAM, f.objeto.front() == ';' ? "%" + f.objeto : f.objeto);
    return c;
}

// ---- bank accounts ----------------------------------------------------------------------

TCondicao CONDICAO_CONTAS(const TFiltroContas& f) {
    TCondicao c;
    std::vector<std::string> partes;
    auto like = [&](const std::string& campo, const std::string& texto) {
        // Each non-blank text adds one FILTRO_LIKE_PARAM group, whose values go straight into
        // c.valores in the same order as partes.
        if (!plat::apara(texto).empty()) partes.push_back(FILTRO_LIKE_PARAM(campo, texto, c.valores));
    };
    // The entity is a number: compared as its text, as the filter reads it.
    like("CAST(DESCON.EMPRESA AS VARCHAR(11))", f.empresa);
    like("DESCON.CONTA", f.conta);
    like("DESCON.CONTAC", f.contac);
    like("DESCON.RECUR", f.recur);
    if (!plat::apara(f.banco).empty()) {
        partes.push_back("DESCON.BANCO = " TEXTO_PARAM);
        c.valores.emplace_back(f.banco);
    }
    const std::string tipos = FILTRO_CHECKLIST_PARAM(f.tipos, "DESCON.TIPO", c.valores);
    if (!tipos.empty()) partes.push_back(tipos);
    if (!plat::apara(f.vingrupo).empty()) {
        partes.push_back("DESCON.VINGRUPO LIKE " TEXTO_PARAM);
        c.valores.emplace_back(TROCA_ESPACOS(plat::apara(f.vingrupo)) + "%");
    }
    if (!plat::apara(f.vincodigo).empty()) {
        partes.push_back("DESCON.VINCODIGO LIKE " TEXTO_PARAM);
        c.valores.emplace_back(TROCA_ESPACOS(plat::apara(f.vincodigo)) + "%");
    }
    if (!plat::apara(f.balco).empty()) {
        partes.push_back("DESCON.BALCO LIKE " TEXTO_PARAM);
        c.valores.emplace_back(f.balco + "%");
    }
    // Situation 0 (all) adds no condition on DATA_ENCERRA.
    if (f.situacao == 1) partes.push_back("DESCON.DATA_ENCERRA IS NULL");
    if (f.situacao == 2) partes.push_back("DESCON.DATA_ENCERRA IS NOT NULL");
    // With no parts, the statement is just "SELECT * FROM DESCON ", with no WHERE.
    c.sql = "SELECT * FROM DESCON " + junta(partes, " WHERE ", " AND ");
    return c;
}

// ---- commitments --------------------------------------------------------------------------

const char* const CAMPOS_EMPENHO =
    "DESPES.LICIT,DESPES.NEMPG,DESPES.TPEM,DESPES.PROC,DESPES.FICHA,DESPES.DATAE,DESFOR.NOME,DESPES.VADEM,"
    "DESPES.ANULA, DESPES.DTPAG, DESPES.VAPAG,DESDIS.CODLO,DESDIS.CFPRO,DESPES.CATEC,ORDCRE,DESPES.DESCO, "
    "DESPES.PKEMP,DESDIS.BALCO,DESDIS.EXTRA,DESPES.SUBEM,DESPES.CODIF,DESPES.NUMPED,DESPES.REFORCO,DESPESAD.PKEMP "
    "PRESTOU_CONTA,DESDIS.EMPRESA,DESPES.VINGRUPO,DESPES.VINCODIGO, UPPER(CAST(SUBSTRING(DESPES.PRODU FROM 1 FOR "
    "255) AS VARCHAR(255))) AS HISTORICO ";
const char* const ORIGEM_EMPENHO =
    " DESPES INNER JOIN DESFOR ON DESFOR.CODIF=DESPES.CODIF INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA LEFT JOIN "
    "DESPESAD ON DESPES.PKEMP=DESPESAD.PKEMP ";

std::string NORMALIZA_PEDIDO(const std::string& pedido, const std::string& mexer) {
    const std::string t = plat::apara(pedido);
    // Eight or more trimmed characters count as a full number, and the untrimmed text is returned
    // as typed.
    if (t.size() >= 8) return pedido;
    const std::string numeroPedido =
        plat::apara(std::string_view(pedido).substr(0, std::min<size_t>(5, pedido.size())));
    // A blank number part gives an empty result, whatever follows the "/".
    if (numeroPedido.empty()) return "";
    int64_t n = 0;
    // Limiting n to 0..99999 keeps "%05d" to five digits, which fit b with its terminator.
    if (!inteiro(numeroPedido, n) || n < 0 || n > 99999) throw TErroCampo("Pedido", false);
    char b[8];
    std::snprintf(b, sizeof b, "%05d", int(n));
    // A MEXER shorter than four characters leaves the result ending in "/".
    return std::string(b) + "/" + (mexer.size() >= 4 ? mexer.substr(2, 2) : std::string());
}

TCondicao CONDICAO_EMPENHO(const TFiltroEmpenho& f) {
    TCondicao c;
    std::vector<std::string> partes;
    auto com = [&](const std::string& condicao, plat::Value v) {
        partes.push_back(condicao);
        c.valores.push_back(std::move(v));
    };
    auto tem = [](const std::string& s) { return !plat::apara(s).empty(); };

    // The check-list group is added first, so its values come first in c.valores.
    const std::string tipos = FILTRO_CHECKLIST_PARAM(f.tipos, "DESPES.TIPO", c.valores);
    if (!tipos.empty()) partes.push_back(tipos);
    // numero throws for a non-number. Example: "12a" raises TErroCampo for "N Emp", and no
    // statement is built.
    if (tem(f.nemp)) com("DESPES.NEMPG = ?", numero(f.nemp, "N Emp"));
    if (tem(f.pedido) && plat::apara(f.pedido) != "/") com("DESPES.NUMPED = " TEXTO_PARAM, plat::apara(f.pedido));
    if (tem(f.reserva)) com("DESPES.RESERVA = ?", numero(f.reserva, "Reserva"));
    if (tem(f.produ)) com("UPPER(SUBSTRING(PRODU FROM 1 FOR 255)) LIKE " TEXTO_PARAM, "%" + maiusculas(f.produ) + "%");
    if (tem(f.balco)) com("DESDIS.BALCO LIKE " TEXTO_PARAM, plat::apara(f.balco) + "%");
    if (tem(f.processo)) com("DESPES.PROC = " TEXTO_PARAM, plat::apara(f.processo));
    if (tem(f.vinccod)) com("DESPES.VINCODIGO = " TEXTO_PARAM, plat::apara(f.vinccod));
    if (tem(f.vincpre)) com("DESPES.VINGRUPO LIKE " TEXTO_PARAM, plat::apara(f.vincpre) + "%");
    {
        const std::string d = plat::apara(f.data);
        if (!d.empty() && d != "/  /" && d != "//") com("DESPES.DATAE = ?", data(d, "Data Empenho"));
    }
    if (tem(f.empresa)) com("DESDIS.EMPRESA = ?", numero(f.empresa, "Entidade"));
    if (tem(f.ficha)) com("DESPES.FICHA = ?", numero(f.ficha, "Ficha"));
    if (tem(f.local)) com("DESDIS.CODLO LIKE " TEXTO_PARAM, TROCA_ESPACOS(f.local) + "%");
    // ".   .    .    ." is the empty mask of the functional code, so it adds no condition. The
    // same holds for the category mask below.
    if (tem(f.funcional) && plat::apara(f.funcional) != ".   .    .    .")
        com("DESDIS.CFPRO LIKE " TEXTO_PARAM, TROCA_ESPACOS(plat::apara(f.funcional)) + "%");
    if (tem(f.categoria) && plat::apara(f.categoria) != ". .  .  .")
        com("DESPES.CATEC LIKE " TEXTO_PARAM, TROCA_ESPACOS(plat::apara(f.categoria)) + "%");
    if (tem(f.nome)) partes.push_back(FILTRO_LIKE_PARAM("DESFOR.NOME", f.nome, c.valores));
    if (tem(f.codif)) com("DESPES.CODIF = ?", numero(f.codif, "Cod. F"));
    if (tem(f.tpem)) com("DESPES.TPEM = " TEXTO_PARAM, plat::apara(f.tpem));
    // A payment condition is added only when exactly one box is ticked; both or neither add none.
    if (f.pagos != f.aPagar)
        partes.push_back(f.pagos ? "DESPES.VAPAG<>0" : "DESPES.VADEM-(DESPES.VAPAG+DESPES.ANULA)>0 AND DESPES.VADEM>0");
    std::vector<std::string> alocacao;
    if (f.orcamentaria) alocacao.push_back("DESDIS.EXTRA='N' ");
    if (f.restos) alocacao.push_back("(DESDIS.BALCO LIKE '3211%' AND DESDIS.EXTRA='S' )");
    if (f.extras) alocacao.push_back("(DESDIS.BALCO NOT LIKE '3211%' AND DESDIS.EXTRA='S' )");
    // The chosen allocations are ORed inside one bracket. Example: orcamentaria plus restos gives
    // "  (DESDIS.EXTRA='N'  OR (DESDIS.BALCO LIKE '3211%' ...))".
    if (!alocacao.empty()) partes.push_back(junta(alocacao, "  (", " OR ") + ")");
    // Only the WHERE part is kept, so the list and the totals statements share the same condition
    // and values.
    c.sql = junta(partes, " WHERE ", " AND ");
    return c;
}

std::string SQL_LISTA_EMPENHO(const TCondicao& c) {
    return std::string("SELECT ") + CAMPOS_EMPENHO + " FROM " + ORIGEM_EMPENHO + c.sql + " ORDER BY DESPES.NEMPG";
}

std::string SQL_TOTAIS_EMPENHO(const TCondicao& c) {
    return std::string("select COUNT(NEMPG) AS QUANT,SUM(DESPES.VADEM) AS VADEM,SUM(DESPES.VAPAG) AS VAPAG from ") +
           ORIGEM_EMPENHO + c.sql;
}

TTotaisEmpenho TOTAIS_EMPENHO(const plat::ClientDataSet& lista) {
    TTotaisEmpenho t;
    // An inactive list gives zero totals.
    if (!lista.active()) return t;
    // fieldIndex is checked for a negative result before each use, so a missing column just adds
    // nothing.
    const int nempg = lista.fieldIndex("NEMPG"), vadem = lista.fieldIndex("VADEM"), vapag = lista.fieldIndex("VAPAG");
    for (int i = 0; i < lista.recordCount(); ++i) {
        const std::vector<plat::Value>& v = lista.rowValues(i);
        // Only non-null NEMPG values are counted, matching COUNT(NEMPG), which skips nulls.
        if (nempg >= 0 && !v[size_t(nempg)].isNull()) ++t.quant;
        if (vadem >= 0 && !v[size_t(vadem)].isNull()) t.vadem += v[size_t(vadem)].asMoney();
        if (vapag >= 0 && !v[size_t(vapag)].isNull()) t.vapag += v[size_t(vapag)].asMoney();
    }
    return t;
}

// ---- what the lookups remember and compute ------------------------------------------------

std::string ARQUIVO_VORUVOZ() { return DIRETORIO_PROGRAMA() + "Voruvoz.ini"; }

int LE_OPCAO_FORNECEDOR() {
    int64_t n = 0;
    const std::string v = plat::IniFile(ARQUIVO_VORUVOZ()).readString("FrmPesqFornecedor", "OPC", "0");
    // A text that is not a number, or one outside 0..3, falls back to OPC_CODIGO.
    if (!inteiro(v, n) || n < OPC_CODIGO || n > OPC_CNPJ_CPF) return OPC_CODIGO;
    return int(n);
}

bool GRAVA_OPCAO_FORNECEDOR(int opcao) {
    // Any std::exception from writing the file becomes false instead of reaching the caller.
    try {
        plat::IniFile(ARQUIVO_VORUVOZ()).writeString("FrmPesqFornecedor", "OPC", std::to_string(opcao));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string TIPO_R_C(const std::string& tipo) {
    int64_t n = 0;
    // Example: "5" gives "RECEBIDO", while "3" or "abc" (read as 0) gives "CONCEDIDO".
    if (!inteiro(tipo, n)) n = 0;
    return n > 3 ? "RECEBIDO" : "CONCEDIDO";
}
