#pragma once
// Database and platform errors turned into Portuguese message boxes.
//
// TRATA_ERRO serves the error events of the datasets that write (post,
// reconcile, provider update errors); TRATA_EXCECAO is the body of the
// application-wide exception handler (TDM.AppException forwards to it).
// Every box goes through plat::prompts().

#include <exception>
#include <functional>
#include <string>

// Captions of the boxes.
inline constexpr const char* CAPTION_ERRO = "Erro";
inline constexpr const char* CAPTION_ATENCAO = "Atenção";
inline constexpr const char* CAPTION_ESTRUTURA = "ERRO DE ESTRUTURA";
inline constexpr const char* CAPTION_INFORMACAO = "Informação";  // the information dialog
inline constexpr const char* TITULO_APLICACAO = "Rezere (Layout 2013)";  // the simple box
// The product family's web site, named in the structure hints.
inline constexpr const char* ENDERECO_SITE = "www.quorvane.example";

// Shows the translated message(s) of a database error text and returns true.
// A deadlock shows its box, then the other matching boxes, and ends the
// program (plat::endProgram, which throws plat::ProgramTerminated); nothing
// else escapes.
bool TRATA_ERRO(const std::string& ErrorMessage);

// A line feed, then the characters of `texto` from the byte offset
// `posicao` (0-based) up to and including the next double quote, or to the
// end of the text when there is none.
std::string EXTRAI_RESTRICAO(const std::string& texto, size_t posicao);

// Shows one unhandled exception. plat::DataSetError is the dataset family,
// std::invalid_argument the conversion errors (the texts "'x' is not a valid
// integer value" and its siblings), everything else (plat::DbError among
// them) the generic branch. `reabreConexao` closes and reopens the main
// connection after a lost-connection text; without it nothing is reopened.
// plat::ProgramTerminated is not an error to show: it is rethrown;
// plat::SilentAbort shows nothing.
void TRATA_EXCECAO(const std::exception& E, const std::function<void()>& reabreConexao = {});
void TRATA_EXCECAO(std::exception_ptr E, const std::function<void()>& reabreConexao = {});
