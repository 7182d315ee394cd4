#pragma once
// The product family's configuration file "ZORV.INI" (section "ZORV") and the
// folder resolver built on its keys.
//
// The folders come back in the Windows form the family's configuration is
// written in ("C:\ZORV_8\DADOS\ARQ2013\", "srv:/dados/ARQ2013/"); they turn
// into local paths only through platform/paths.h when a folder is tested or
// created or a file opened.

#include <string>

#include "platform/database.h"

// The configuration file's name as the family writes it, and its section.
inline constexpr const char* ARQUIVO_ZORV_INI = "ZORV.INI";
inline constexpr const char* SECAO_ZORV = "ZORV";

// The program's own folder, with its trailing "/": the folder of the running
// executable unless set (tests point it at a folder of their own; an empty
// text restores the default).
void DEFINE_DIRETORIO_PROGRAMA(const std::string& pasta);
std::string DIRETORIO_PROGRAMA();

// The folder (with its trailing separator) in which to open `FileName`:
// beside the program, or the per-user copy under APPDATA on terminal servers.
std::string DIRETORIO_INI(const std::string& FileName, bool Force);

// The environment variable's value; empty when it is not set.
std::string VARIAVEL_AMBIENTE(const std::string& Nome);

// Local path of the configuration file that DIRETORIO_INI finds, and of the
// copy beside the program (which the data module always reads its year from).
std::string ARQUIVO_CONFIGURACAO();
std::string ARQUIVO_CONFIGURACAO_PROGRAMA();
// A key of section "ZORV" of the file that DIRETORIO_INI finds, read afresh.
std::string LE_CONFIGURACAO(const std::string& chave, const std::string& padrao = "");

// The folder of a location code ("D", "B", "BA2", "TD", ...). Throws
// std::runtime_error "Não é possível criar o diretório: " + folder when a
// folder it must create cannot be, and std::invalid_argument
// "'x' is not a valid integer value" when a year offset meets a year (or a
// code suffix) that is not a number.
std::string RETORNA_DIRETORIO(const std::string& Codigo);

// True when the database `NomeArquivo` in the folder of `Codigo` (its first
// "D" read as "B") can be opened. Connection failures are only false; a
// configuration error (a year that is not a number) still throws.
bool TESTA_BANCO(const std::string& NomeArquivo, const std::string& Codigo);

// Where drive letter X of the family's Windows paths lies on this machine:
// the folder in the environment variable REZERE_DRIVE_X, or "/" when it is
// not set. Installed for platform/paths.h when this library is linked.
std::string RAIZ_UNIDADE(char letra);

// The product's login on the family's databases.
inline constexpr const char* USUARIO_PRODUTO = "OVQKDTM5";
inline constexpr const char* SENHA_PRODUTO = "mvto";

// The family's connection parameters for a database location as the
// resolver gives it (converted for the Firebird layer here).
plat::ConnectParams PARAMETROS_CONEXAO(const std::string& banco);

// Text to integer in the platform's manner: leading blanks, a sign, decimal
// digits or "$"/"0x" hexadecimal; anything else throws std::invalid_argument
// "'text' is not a valid integer value".
int STR_TO_INT(const std::string& texto);
