#pragma once
// The engine's failures that staff meet, told in Portuguese (the bodies live
// with the error translator, app/trata_erro.cpp).

#include <exception>
#include <string>

// Another program changing the same rows, rows erased meanwhile, a read-only,
// shut-down, damaged or unreachable database: what failed and what the user
// can do. Empty for any other text.
std::string MOTIVO_ERRO_BANCO(const std::string& texto);
// That reason (or, for any other text, that the database refused the
// operation), then the engine's own text for support.
std::string MENSAGEM_ERRO_BANCO(const std::string& texto);
// The text a user reads for a caught exception: an engine error (plat::DbError)
// gives MENSAGEM_ERRO_BANCO, its reason then the engine's text for support; the
// program's own messages pass unchanged. Every catch that shows or logs an
// error goes through it.
std::string TEXTO_DO_ERRO(const std::exception& e);
std::string TEXTO_DO_ERRO(std::exception_ptr e);
// Whether the engine's text reports a deadlock or an update conflict.
bool ERRO_DE_DEADLOCK(const std::string& texto);
// The database error translator (app/trata_erro.h), for the callers that
// tell a deadlock as it does.
bool TRATA_ERRO(const std::string& ErrorMessage);
