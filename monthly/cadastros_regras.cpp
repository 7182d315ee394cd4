// The registers file's rules that need no window: states, references,
// commitment numbers and the suppliers' document masks.

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string_view>

#include "app/rotinas.h"
#include "monthly/cadastros.h"
#include "platform/text.h"

namespace cadastros {

namespace {

bool digito(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// E is changed in place: it is uppercased, and an empty value becomes "SP" and is accepted. The
// test is a substring search in the list, and the size check rejects a single letter, which the
// list would otherwise contain.
bool VALIDA_UF(std::string& E) {
    E = MAIUSCULAS(E);
    if (E.empty()) E = "SP";
    static constexpr std::string_view kEstados =
        "AC - AL - AM - AP - BA - CE - DF - ES - GO - MA - MG - MS - MT - PA - PB - PE - PI - PR - RJ - RN - RO - "
        "RR - RS - SC - SE - SP - TO";
    return E.size() > 1 && kEstados.find(E) != std::string_view::npos;
}

// Turns a reference into number/year. For "123/98" the leading digits give "123" and the tail "98"
// is above 30, so the result is "123/1998"; "45/07" gives "45/2007". A two-digit text alone, "12",
// gives "12/2012". When the tail has no digit, the leading digits take `ano`. A text with no digit
// at all gives "0/0000".
std::string FORMATA(const std::string& E, const std::string& ano) {
    const std::string t = plat::apara(E);
    if (SO_NUMEROS(t).empty()) return "0/0000";
    std::string numero;
    for (char c : t) {
        if (!digito(c)) break;
        numero += c;
    }
    const std::string fim = t.size() >= 2 ? t.substr(t.size() - 2) : t;
    const std::string digitosFim = SO_NUMEROS(fim);
    // The tail is appended as written, not its digits only.
    if (!digitosFim.empty()) return numero + (std::stoi(digitosFim) > 30 ? "/19" : "/20") + fim;
    if (!numero.empty()) return numero + "/" + ano;
    return "0/0000";
}

// Only "DA" and "AN" (the latter when `anulaRepNum` is set) get a suffix; every other type returns
// NEMPG unchanged. The suffix counts earlier entries of the same type plus one, so NEMPG "15" of
// type "DA" with two earlier ones gives "15DV3".
std::string DEVOLVE_NUMERO_EMPENHO(const ContaAnteriores& anteriores, const std::string& TPEM, const std::string& NEMPG,
                                   const plat::Value& DATA, bool anulaRepNum) {
    std::string sufixo;
    if (TPEM == "DA")
        sufixo = "DV";
    else if (TPEM == "AN" && anulaRepNum)
        sufixo = "AN";
    else
        return NEMPG;
    // A null date fails before any counting.
    if (DATA.isNull()) throw std::invalid_argument("'' is not a valid date");
    const plat::Date data = DATA.asDate();
    int64_t quantos = 0;
    // A number that is not an integer equals no stored number.
    const std::string n = plat::apara(NEMPG);
    // At most nine digits keeps `stoll` in range. A longer or non-numeric value counts 0, so its
    // suffix number is 1.
    if (!n.empty() && n.size() <= 9 && std::all_of(n.begin(), n.end(), digito))
        quantos = anteriores(int64_t(std::stoll(n)), TPEM, data);
    return NEMPG + sufixo + std::to_string(quantos + 1);
}

std::string DEVOLVE_NUMERO_EMPENHO(plat::Database& db, const std::string& TPEM, const std::string& NEMPG,
                                   const plat::Value& DATA, bool anulaRepNum) {
    // Binds the counter to DESPES, counting rows dated strictly before DATA.
    return DEVOLVE_NUMERO_EMPENHO(
        [&](int64_t nempg, const std::string& tpem, const plat::Date& data) {
            return db
                .scalar("SELECT COUNT(PKEMP) QUANTOS FROM DESPES WHERE NEMPG = ? AND TPEM = ? AND DATAE < ?",
                        {nempg, tpem, data})
                .asInt();
        },
        TPEM, NEMPG, DATA, anulaRepNum);
}

// Eleven digits take the 3.3.3-2 mask (`ddd.ddd.ddd-dd`), fourteen the 2.3.3/4-2 mask
// (`dd.ddd.ddd/dddd-dd`); any other digit count gives nothing.
std::optional<std::string> DOCUMENTO_MASCARADO(const std::string& insmf) {
    const std::string d = SO_NUMEROS(insmf);
    if (d.size() == 11) return d.substr(0, 3) + "." + d.substr(3, 3) + "." + d.substr(6, 3) + "-" + d.substr(9, 2);
    if (d.size() == 14)
        return d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) + "-" +
               d.substr(12, 2);
    return std::nullopt;
}

// The read and every update share one transaction, committed once at the end. Values already in
// their mask are skipped and not counted, and the count of changed rows is returned.
int CORRIGE_DOCUMENTOS_FORNECEDORES(plat::Database& db) {
    // Other lengths stay as stored: the supplier table is shared by the
    // product family, and a cut or cleared document cannot be recovered.
    plat::Transaction tx = db.startTransaction();
    const plat::ResultSet r = db.select("SELECT CODIF, INSMF FROM DESFOR WHERE INSMF IS NOT NULL", {}, &tx);
    plat::Statement upd = db.prepare("UPDATE DESFOR SET INSMF = ? WHERE CODIF = ?");
    int alterados = 0;
    for (size_t l = 0; l < r.rows.size(); ++l) {
        const std::string atual = r.rows[l][1].asString();
        const std::optional<std::string> m = DOCUMENTO_MASCARADO(atual);
        if (!m || *m == atual) continue;
        upd.execute({*m, r.rows[l][0]}, &tx);
        ++alterados;
    }
    tx.commit();
    return alterados;
}

// Keeps the first n UTF-8 characters, stepping by the length its lead byte announces. For "ação"
// with n=2, 'a' takes 1 byte and 'ç' 2, giving "aç". A sequence cut short at the end is clipped by
// `min`.
std::string PRIMEIROS(const std::string& texto, size_t n) {
    size_t i = 0, contados = 0;
    while (i < texto.size() && contados < n) {
        const unsigned char c = static_cast<unsigned char>(texto[i]);
        i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        ++contados;
    }
    return texto.substr(0, std::min(i, texto.size()));
}

}  // namespace cadastros
