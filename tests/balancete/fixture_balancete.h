/*
 * Builds a Google Test fixture for the trial-balance calculation over a small accounting database.
 * SetUp creates the client installation and registers entity 1 with code 10 before calling
 * inst.dm(). Chart accounts get their N1..N6 ancestor codes by keeping each mask prefix of the
 * nine-digit code and padding it with zeros. A set of inserted codes lets callers add the same
 * account or ancestor again without writing a duplicate row. Journal rows, preexisting month rows
 * and parameters go straight to the database; calcula runs the engine, and linhas reads the
 * month's rows back.
 */
#pragma once
// A small accounting database for the balance calculation: chart accounts
// under the mask 9.9.9.99.99.99, journal entries, entities, and the rows of
// CONPLA_TCE_MES read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <tuple>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/dm.h"
#include "balancete/UBalanceteREZERE.h"
#include "support/instalacao.h"
#include "support/scripted_prompts.h"
#include "tools/referencia/referencia_balancete.h"

namespace referencia {
// Lets Google Test print a Linha in failure messages, found by argument-dependent lookup in
// Linha's namespace, with the amounts shown to two decimals.
inline void PrintTo(const Linha& l, std::ostream* os) {
    *os << "{" << l.balco << ", " << l.ug << ", " << l.isf << ", SI " << l.saldoInicial.toString(2) << ", C "
        << l.credito.toString(2) << ", D " << l.debito.toString(2) << ", SF " << l.saldoFinal.toString(2) << "}";
}
}  // namespace referencia

namespace balancete_teste {

using referencia::Linha;

// Digits of the account code up to each level of the mask.
inline constexpr int kDigitos[] = {1, 2, 3, 5, 7, 9};

// Keeps the first kDigitos[k-1] digits and pads to nine characters: ancestral("512010100", 3) is
// "512" plus six zeros, "512000000".
inline std::string ancestral(const std::string& balco, int k) {
    return balco.substr(0, kDigitos[k - 1]) + std::string(9 - kDigitos[k - 1], '0');
}

// The level is the first k whose ancestor equals the code: "512010100" differs at k = 1..4 and
// matches at 5. A code longer than nine digits never matches and falls through to 6.
inline int nivel(const std::string& balco) {
    for (int k = 1; k <= 6; ++k)
        if (ancestral(balco, k) == balco) return k;
    return 6;
}

inline Linha L(const std::string& balco, int64_t ug, const std::string& isf, const char* si, const char* c,
               const char* d, const char* sf) {
    return {balco, ug, isf, plat::Money::parse(si), plat::Money::parse(c), plat::Money::parse(d),
            plat::Money::parse(sf)};
}

struct BalanceteFixture : ::testing::Test {
    testsupport::ScriptedPrompts prompts;
    testsupport::Instalacao inst;
    // Codes already written to CONPLA_TCE; conta consults it so that sibling accounts can share
    // their ancestors.
    std::set<std::string> contas;

    void SetUp() override {
        inst.cliente();
        empresa(1, "PREFEITURA MUNICIPAL DE TESTE", 10);
        inst.dm();
    }

    plat::Database& db() { return inst.db(); }

    void empresa(int numero, const std::string& nome, std::optional<int> codrezere) {
        db().execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODREZERE) VALUES (?, ?, ?)",
                     {numero, nome, codrezere ? plat::Value(*codrezere) : plat::Value()});
    }

    void parametros(const std::string& est, const std::string& tipoBalanc) {
        db().execute("UPDATE CADCLI SET EST = ?, ADP_TIPOBALANC = ?", {est, tipoBalanc});
    }

    // One chart account with N1..N6 along the mask (N<k> null past its level).
    void conta(const std::string& balco, char tipo, const char* isf = nullptr) {
        // For a repeated code, insert reports false and nothing is written, so a later call's tipo
        // or isf is ignored.
        if (!contas.insert(balco).second) return;
        plat::Params p{balco, "CONTA " + balco, std::string(1, tipo), isf ? plat::Value(isf) : plat::Value()};
        const int n = nivel(balco);
        // For "512000000" (level 3): N1 "500000000", N2 "510000000", N3 "512000000", and N4..N6
        // null.
        for (int k = 1; k <= 6; ++k) p.push_back(k <= n ? plat::Value(ancestral(balco, k)) : plat::Value());
        db().execute("INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO, IDENTIFICADOR_SUP_FINAN, N1, N2, N3, N4, N5, N6) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     p);
    }

    // A posting account and every synthetic account enclosing it.
    void analitica(const std::string& balco, const char* isf = nullptr) {
        // Encloses levels 1 to nivel-1 as synthetic 'S' accounts, and ancestors already present
        // are skipped by conta.
        for (int k = 1; k < nivel(balco); ++k) conta(ancestral(balco, k), 'S');
        conta(balco, 'A', isf);
    }

    void lanc(int ug, const std::string& balco, plat::Date data, int ie, const char* debito, const char* credito,
              const char* isf = nullptr) {
        db().execute("INSERT INTO CONDIA_TCE (UG, BALCO, DATAE, IE, DEBIT, CREDI, ISF) VALUES (?, ?, ?, ?, ?, ?, ?)",
                     {ug, balco, data, ie, debito ? plat::Value(plat::Money::parse(debito)) : plat::Value(),
                      credito ? plat::Value(plat::Money::parse(credito)) : plat::Value(),
                      isf ? plat::Value(isf) : plat::Value()});
    }

    // A row as another program (the loader) leaves it.
    void linhaGravada(int mes, int ug, const std::string& balco, const char* saldo) {
        // The loader's shape: both balances equal saldo, with zero credit and debit.
        db().execute("INSERT INTO CONPLA_TCE_MES (MES, UG, BALCO, SALDO_INICIAL, CREDI, DEBIT, SALDO_FINAL) "
                     "VALUES (?, ?, ?, ?, 0, 0, ?)",
                     {mes, ug, balco, plat::Money::parse(saldo), plat::Money::parse(saldo)});
    }

    std::vector<Linha> linhas(int mes) { return referencia::linhasGravadas(db(), mes); }

    // The call as the trial-balance writer makes it.
    TCalculoBalancete calcula(int mes, const std::string& entidade, plat::Progress* progresso = nullptr) {
        TfrmBalanceteREZERE f(nullptr, progresso);
        f.Tag = TAG_BALANCETE_GERACAO;
        // The engine is reached through the global pointer, which is set only for the duration of
        // this call.
        frmBalanceteREZERE = &f;
        TCalculoBalancete r = f.CALCULA_BALANCETE(mes, BALANCETE_ISOLADO, entidade);
        frmBalanceteREZERE = nullptr;
        return r;
    }
};

}  // namespace balancete_teste
