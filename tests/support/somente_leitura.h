#pragma once
// A database the engine keeps read-only (gfix -mode read_only): it reads as
// ever and refuses every write with "attempted update on read-only
// database". A box or log line that tells such a refusal gives the reason in
// Portuguese; the engine's English words stand only in the part for support.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/instalacao.h"
#include "support/testdb.h"

namespace testsupport {

inline const std::string kMotivoSomenteLeitura = "O banco de dados está em modo somente leitura";
inline const std::string kParaOSuporte = "Mensagem do banco de dados (para o suporte):";
inline const std::string kRecusaSomenteLeitura = "attempted update on read-only database";
// The reason of a refusal the program has no words of its own for.
inline const std::string kMotivoGeral = "O banco de dados recusou a operação.";

// Puts a database file nobody is attached to in read-only mode. False where
// the engine's tools are missing (the caller skips).
inline bool poeSomenteLeitura(const std::string& arquivo) {
    return std::system(("gfix -user SYSDBA -mode read_only '" + arquivo + "' >/dev/null 2>&1").c_str()) == 0;
}

// The installation's exercise database made read-only: the data module and
// the fixture's connection go first (the mode changes only with nobody
// attached), and the fixture's connection is attached again for the checks.
// The next inst.dm() is a new data module over the read-only file.
inline bool somenteLeitura(Instalacao& inst) {
    inst.fechaDm();
    inst.db().detach();
    const bool feito = poeSomenteLeitura(inst.bancoExercicio());
    inst.db() = plat::Database::attach(paramsFor(inst.bancoExercicio()));
    return feito;
}

// English words of the engine that a user must not read outside the part
// for support.
inline const char* const kPalavrasDoBanco[] = {"attempted update", "read-only database", "Dynamic SQL Error",
                                               "SQL error code", "update conflicts", "deadlock",
                                               "lock conflict"};

// Any text the user reads: the engine's words, if any, only after the
// support header.
inline ::testing::AssertionResult semPalavrasDoBanco(const std::string& texto) {
    const std::string antes = texto.substr(0, texto.find(kParaOSuporte));
    for (const char* p : kPalavrasDoBanco)
        if (antes.find(p) != std::string::npos)
            return ::testing::AssertionFailure() << "\"" << p << "\" outside the part for support: " << texto;
    return ::testing::AssertionSuccess();
}

// A text that tells an engine's refusal: the Portuguese reason, then the
// engine's words (`palavras`) for support.
inline ::testing::AssertionResult contaARecusa(const std::string& texto, const std::string& motivo,
                                               const std::string& palavras) {
    const size_t m = texto.find(motivo);
    const size_t suporte = texto.find(kParaOSuporte);
    if (m == std::string::npos) return ::testing::AssertionFailure() << "no \"" << motivo << "\": " << texto;
    if (suporte == std::string::npos || suporte < m)
        return ::testing::AssertionFailure() << "no part for support after the reason: " << texto;
    if (texto.find(palavras, suporte) == std::string::npos)
        return ::testing::AssertionFailure() << "\"" << palavras << "\" not given for support: " << texto;
    return semPalavrasDoBanco(texto);
}

// The read-only refusal told so.
inline ::testing::AssertionResult contaSomenteLeitura(const std::string& texto) {
    return contaARecusa(texto, kMotivoSomenteLeitura, kRecusaSomenteLeitura);
}

}  // namespace testsupport
