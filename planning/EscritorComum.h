#pragma once
// Small helpers the PPA, LDO and LOA writers share.

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "app/salva_xml.h"
#include "model/xmlbinding.h"
#include "planning/GeracaoPlanejamento.h"
#include "platform/database.h"
#include "platform/money.h"
#include "platform/text.h"
#include "platform/value.h"

namespace escritor {

// The first n characters of a UTF-8 text.
inline std::string primeiros(const std::string& s, size_t n) {
    size_t chars = 0;
    for (size_t k = 0; k < s.size(); ++k) {
        if ((static_cast<unsigned char>(s[k]) & 0xC0) != 0x80) {
            if (chars == n) return s.substr(0, k);
            ++chars;
        }
    }
    return s;
}

inline std::string texto(const plat::Value& v) { return v.isNull() ? std::string() : v.asString(); }

inline plat::Money quantia(const plat::Value& v) { return v.isNull() ? plat::Money() : v.asMoney(); }

// An index as the court reads it: its decimal text with a point, sign kept,
// "0" when empty (a digit filter would write 12.5 as 125).
inline std::string indice(const plat::Value& v) {
    if (v.isNull()) return "0";
    const std::string t = plat::apara(v.asString());
    return t.empty() ? "0" : t;
}

// A quantity as its own text, "0" when empty.
inline std::string numero(const plat::Value& v) { return indice(v); }

// "04" -> "01", "08" -> "02", "12" -> "03" from the window's quadrimester.
inline std::string quadrimestreNN(int rzMes) {
    const int n = rzMes >= 0 && rzMes <= 2 ? rzMes + 1 : 0;
    return std::string("0") + char('0' + n);
}

// The document saved as it is written out, line by line, never held whole
// as text: the same bytes as from its lines.
inline void salvaDocumento(const xmlbinding::TXMLDocument& doc, const std::string& arquivo) {
    SALVA_XML(ProdutorLinhas([&](const std::function<void(std::string&&)>& linha) { doc.WriteLines(linha); }),
              arquivo, "");
}

// A writer's reads share one transaction of their own instead of starting
// one each (a write of the database's header page per statement); one the
// caller has open is left to the caller. Rolled back if the writer fails.
class Leitura {
public:
    explicit Leitura(plat::Database& db) {
        if (!db.inTransaction()) tx_.emplace(db.startTransaction());
    }
    void termina() {
        if (tx_) tx_->commit();
    }

private:
    std::optional<plat::Transaction> tx_;
};

// The descriptor's values every planning document starts with.
template <class Descritor, class Ano>
void descritor(Descritor* d, const Ano& ano, const char* tipoDocumento) {
    d->Set_AnoExercicio(ano);
    d->Set_TipoDocumento(tipoDocumento);
    d->Set_Entidade(std::stoi(TGeracaoPlanejamento::ENTIDADE_REZERE_PLANEJAMENTO));
    d->Set_Municipio(TGeracaoPlanejamento::CODIGO_MUNICIPIO_SIAFI);
    d->Set_DataCriacaoXML(plat::Date::today());
}

// A section's problem flag and the log line that sets it.
struct Secao {
    TGeracaoPlanejamento& g;
    bool problema = false;
    void erro(const std::string& linha) {
        g.AcrescentaErro(linha);
        problema = true;
    }
    void termina() { g.EstadoLinha(problema ? IMAGEM_DADOS_INCORRETOS : IMAGEM_GERADO); }
};

// An initial document's own law, "number/year" in the first row of `lei`:
// its log row and its entry under `legislacao`, or `ausente` in the error
// log when it is not registered.
template <class Lista>
void leiPropria(TGeracaoPlanejamento& g, const plat::ResultSet& lei, Lista* legislacao, const char* ausente) {
    if (!lei.empty()) {
        g.Insere("Lei: " + texto(lei.rows[0][0]));
        g.EstadoLinha(IMAGEM_GERADO);
        auto* l = legislacao->Add();
        l->Set_Tipo("03");
        l->Set_Numero(texto(lei.rows[0][0]));
    } else {
        g.Insere("Leis/Decretos");
        g.AcrescentaErro(ausente);
        g.EstadoLinha(IMAGEM_DADOS_INCORRETOS);
    }
}

// A law's number in an updated document: its leading digits padded to four,
// a slash and its year; the document's own law (`propria`, "digits/year") as
// it stands. An empty number is an error written "0/<ano>"; one without
// digits or too long for a whole number an error written as stored.
inline std::string numeroLei(Secao& s, const std::string& lei, const std::string& anoLei, const std::string& ano,
                             const std::string& propria = {}) {
    if (lei.empty()) {
        s.erro("ERRO: O Numero da Lei de PPA não foi informada! Entre no módulo PPA/LDO no menu PPA > 02 - Lei do "
               "PPA e informe!");
        return "0/" + ano;
    }
    const std::string digitos = TGeracaoPlanejamento::SO_NUMEROS_INICIAL(lei);
    if (digitos.empty() || digitos.size() > 9) {
        s.erro("ERRO: NÚMERO DA LEI/DECRETO INVÁLIDO: " + lei + "/" + anoLei);
        return lei + "/" + anoLei;
    }
    if (digitos + "/" + anoLei == propria) return digitos + "/" + anoLei;
    char b[16];
    std::snprintf(b, sizeof b, "%04d", std::stoi(digitos));
    return std::string(b) + "/" + anoLei;
}

// The laws of an updated document from `leis` (number, date), each of type
// "03" numbered by numeroLei, as one section of the log; a step of the
// progress a law when `passoPorLei`.
template <class Lista>
void leisAtualizadas(TGeracaoPlanejamento& g, const plat::ResultSet& leis, Lista* legislacao, const std::string& ano,
                     const std::string& propria, bool passoPorLei) {
    g.TotalParts(int(leis.rows.size()));
    g.Insere("Legislacao");
    g.EstadoLinha(IMAGEM_GERADO);
    Secao s{g};
    for (size_t k = 0; k < leis.rows.size(); ++k) {
        auto* l = legislacao->Add();
        l->Set_Tipo("03");
        const plat::Value& dtlei = leis.at(k, "DTLEI");
        const std::string anoLei = dtlei.isNull() ? std::string() : std::to_string(dtlei.asDate().year);
        l->Set_Numero(numeroLei(s, plat::apara(texto(leis.at(k, "LEI"))), anoLei, ano, propria));
        if (passoPorLei) g.AvancaParte();
    }
    s.termina();
}

}  // namespace escritor
