/*
 * Builds each loaded entity's monthly trial balances. It reads the year from the parameter row and
 * rolls each posting account up through the chart's levels. It sums the entity's ordinary journal
 * entries per account into an opening slot and twelve month slots. Then, for each month, it writes
 * one balance row per account and one descriptor row. Everything is written in a single
 * transaction that is committed only after every entity's twelve months balance.
 */
#include "tools/demo/mensal.h"

#include <algorithm>
#include <array>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/database.h"
#include "platform/money.h"
#include "platform/text.h"

using plat::Date;
using plat::Money;
using plat::Value;

namespace demo {

namespace {

// Index 0 is the opening (entries before 2 January), 1 to 12 the months.
struct Movimento {
    std::array<Money, 13> debito{}, credito{};
    // 13 means no entry yet. Every account placed in the map receives at least one entry, so its
    // value ends between 0 and 12.
    int primeiro = 13;  // first index with an entry
};

struct ContaPlano {
    bool analitica = false;
    std::vector<std::string> caminho;  // every account the entry counts for, itself included
};

}  // namespace

int64_t balancetesCarregados(plat::Database& db) {
    const std::string mexer = plat::apara(db.scalar("SELECT MEXER FROM CADCLI").asString());
    // The year is the first four characters of MEXER. std::stoi throws if they are not numeric.
    // The full trimmed MEXER is later written as EXERC.
    const int ano = std::stoi(mexer.substr(0, 4));

    // The entities whose trial balance the joint package takes from their
    // loaded files: the driver's "não foi carregado" rule.
    std::vector<int64_t> entidades;
    for (const auto& r : db.select("SELECT EMPRESA FROM TABEMPRESA WHERE TIPO <> 1 AND "
                                   "COALESCE(GERA_REZERE, '') <> 'S' AND EMPRESA NOT IN (SELECT EMPRESA FROM CADCLI) "
                                   "ORDER BY EMPRESA")
                             .rows)
        entidades.push_back(r[0].asInt());
    // With no such entity, no transaction is opened and nothing is written.
    if (entidades.empty()) return 0;

    // Each posting account counts for every account enclosing it, as the
    // generating entity's own balance calculation rolls it up.
    std::unordered_map<std::string, ContaPlano> plano;
    {
        plat::Cursor c = db.open("SELECT BALCO, TIPO, N1, N2, N3, N4, N5, N6, N7 FROM CONPLA_TCE");
        while (c.next()) {
            const std::string balco = plat::apara(c.getString(0));
            ContaPlano p;
            p.analitica = !c.isNull(1) && c.getString(1) == "A";
            for (size_t k = 2; k < 9; ++k) {
                if (c.isNull(k)) continue;
                std::string n = plat::apara(c.getString(k));
                // Empty and repeated levels are skipped, so an entry counts once for each
                // enclosing account.
                if (!n.empty() && std::find(p.caminho.begin(), p.caminho.end(), n) == p.caminho.end())
                    p.caminho.push_back(std::move(n));
            }
            // The account itself ends the path when no level already names it.
            if (std::find(p.caminho.begin(), p.caminho.end(), balco) == p.caminho.end()) p.caminho.push_back(balco);
            plano.emplace(balco, std::move(p));
        }
    }

    plat::Transaction tx = db.startTransaction();
    plat::Statement ins = db.prepare(
        "INSERT INTO CONPLA_TCE_MES (MES, UG, BALCO, ISF, SALDO_INICIAL, CREDI, DEBIT, SALDO_FINAL) "
        "VALUES (?, ?, ?, NULL, ?, ?, ?, ?)");
    plat::Statement desc =
        db.prepare("INSERT INTO DESCRITOR (ENTIDADE_ZORV, MES, EXERC, TIPO) VALUES (?, ?, ?, 'CONTABIL')");
    const Date segundo{ano, 1, 2}, fim{ano, 12, 31};
    int64_t linhas = 0;

    for (const int64_t ug : entidades) {
        // The ordinary entries of the year (closings 32 to 34 belong to the
        // periods 13 and 14), per account and day.
        std::map<std::string, Movimento> contas;
        plat::Cursor c = db.open("SELECT BALCO, DATAE, SUM(DEBIT), SUM(CREDI) FROM CONDIA_TCE "
                                 "WHERE UG = ? AND IE < 32 AND DATAE <= ? GROUP BY BALCO, DATAE",
                                 {ug, fim}, &tx);
        while (c.next()) {
            const std::string balco = plat::apara(c.getString(0));
            const Date data = c.value(1).asDate();
            // A 1 January entry falls in slot 0, the opening. A 2 January entry falls in slot 1,
            // and a 15 March entry in slot 3.
            const size_t k = data < segundo ? 0 : size_t(data.month);
            const Money d = c.isNull(2) ? Money() : c.getMoney(2), cr = c.isNull(3) ? Money() : c.getMoney(3);
            auto it = plano.find(balco);
            const std::vector<std::string> proprio{balco};
            // An account missing from the chart counts only for itself.
            for (const std::string& conta : it == plano.end() ? proprio : it->second.caminho) {
                Movimento& m = contas[conta];
                m.debito[k] += d;
                m.credito[k] += cr;
                m.primeiro = std::min(m.primeiro, int(k));
            }
        }
        c.close();

        for (int mes = 1; mes <= 12; ++mes) {
            Money totalInicial, totalDebito, totalCredito;
            for (const auto& [balco, m] : contas) {
                // A row from the month of the account's first entry on.
                if (m.primeiro > mes) continue;
                Money inicial;
                // The opening balance sums debit minus credit over every earlier slot, slot 0
                // included. For example, an opening debit of 100 and a January credit of 30 give
                // February an opening of 70. Credit balances come out negative.
                for (int k = 0; k < mes; ++k) inicial += m.debito[size_t(k)] - m.credito[size_t(k)];
                const Money debito = m.debito[size_t(mes)], credito = m.credito[size_t(mes)];
                // Credit precedes debit here, matching the CREDI, DEBIT column order.
                ins.execute({mes, ug, balco, inicial, credito, debito, inicial + debito - credito}, &tx);
                ++linhas;
                auto it = plano.find(balco);
                // Only posting accounts enter the totals, because the synthetic ones repeat their
                // sums.
                if (it != plano.end() && it->second.analitica) {
                    totalInicial += inicial;
                    totalDebito += debito;
                    totalCredito += credito;
                }
            }
            // Throwing here leaves the transaction uncommitted, so no month of any entity is kept.
            if (!totalInicial.isZero() || totalDebito != totalCredito)
                throw std::logic_error("the trial balance of entity " + std::to_string(ug) + ", month " +
                                       std::to_string(mes) + ", does not balance");
            // The month is written as two digits, so 3 becomes "03".
            desc.execute({ug, std::string(mes < 10 ? "0" : "") + std::to_string(mes), mexer}, &tx);
        }
    }
    tx.commit();
    return linhas;
}

}  // namespace demo
