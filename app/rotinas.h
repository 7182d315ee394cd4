#pragma once
// General routines shared by every window and generator: text, numbers,
// dates, folders and SQL filter builders. Text is UTF-8 throughout.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/money.h"

namespace plat {
class ClientDataSet;
class Database;
}

// The program's own upper-casing: only the letters a to z change; accented
// letters stay as they are (text comparisons elsewhere rely on it).
std::string MAIUSCULAS(std::string_view texto);

// Brazilian currency text with two decimals: 1234.5 gives "1.234,50",
// -0.5 gives "-0,50"; a value that rounds to zero has no sign.
std::string FORMATA_MOEDA(plat::Money valor);

// Every blank replaced by "_".
std::string TROCA_ESPACOS(const std::string& texto);

// One line of a check list as the window shows it.
struct ItemChecklist {
    std::string texto;
    bool marcado = false;
};

// "(  F = 'a' or   F IS NULL)" over the checked items, in list order; empty
// when nothing is checked. Apostrophes in an item are doubled.
std::string FILTRO_CHECKLIST(const std::vector<ItemChecklist>& checkList, const std::string& fieldName);

// Brings a running tool to the front, or starts ExeName from the program's
// folder (DIRETORIO_PROGRAMA) with the parameter "ok", or tells the user that the file is missing.
// True when the tool was brought to the front or started.
bool ABRE_PROGRAMA_EXTERNO(const std::string& exeName, const std::string& windowClass);
// Looking for a top-level window by class is the desktop's business: the
// program installs a finder that brings such a window to the front (shown
// maximised when hidden) and says whether there was one. None by default.
void DEFINE_ATIVADOR_JANELAS(std::function<bool(const std::string& windowClass)> ativador);

// True when every character is 0 to 9 (also for the empty text).
bool E_NUMERICO(const std::string& texto);

// An entity number or a court code as it may stand in a quoted SQL
// literal: once trimmed, decimal digits of a 32-bit number and nothing
// else; none otherwise.
std::optional<int> NUMERO_DE_ENTIDADE(const std::string& texto);

// Opens `q` on the entity `numero` (EMPRESA, NOME) when it generates REZERE
// files or is the client's own; empty otherwise. The parameters are cleared
// again, the data set is left open.
void ABRE_ENTIDADE_GERADORA(plat::ClientDataSet& q, int numero);

// A LIKE filter over the ";"-separated parts of the user's text: the first
// part a prefix match, the others anywhere, joined with AND. Apostrophes in
// the text are doubled.
std::string FILTRO_LIKE(const std::string& fieldName, const std::string& text);

// The ";"-separated parts of the user's filter text, each without blanks and
// control characters at its ends but the last, which stays as typed.
std::vector<std::string> partesDoFiltro(const std::string& text);

// Where the LDO's year lies within the PPA: "CAMPO" gives the year column
// ("ANO1".."ANO4", "0000" without a PPA law), "META" the target column,
// "EXERC" the exercise and "LEI" the LDO law as decimal text.
std::string CAMPO_ANO_LDO(plat::Database& db, const std::string& what);

// Whether the folder exists; with criar, missing levels are created first.
// The result is whether the folder exists after the attempt.
bool VERIFICA_DIRETORIO(const std::string& path, bool criar);

// Rounded to `decimais` decimals, half away from zero.
plat::Money ARREDONDA(plat::Money valor, int decimais);

// The last character upper-cased; empty for the empty text.
std::string ULTIMA_LETRA(const std::string& texto);

// "0" put in front until the text has `largura` characters.
std::string ZEROS_ESQUERDA(int largura, const std::string& texto);

// Day number of the month's last day. Months 12 and above give 31 (the
// closing periods 13 and 14), month 0 the previous December's 31. Throws
// std::invalid_argument for a negative month or a year out of 1..9999.
int ULTIMO_DIA_MES(int mes, int ano);

// The character table of the two routines below: special signs become
// blanks, "&" becomes "E", the diaereses lose their dots; TIRA_ACENTOS also
// takes the accents off. Characters outside the table are kept, except that
// TIRA_ACENTOS turns characters that Windows-1252 lacks into blanks.
std::string TIRA_CARACTERES_ESPECIAIS(const std::string& texto);
std::string TIRA_ACENTOS(const std::string& texto);

// Only the characters 0 to 9, in order.
std::string SO_NUMEROS(const std::string& texto);

// Replaces the dataset's index definitions with "idx" + field + "Asc" and
// "idx" + field + "Dec" and selects the ascending one.
void CRIA_INDICES(plat::ClientDataSet& ds, const std::string& FieldName);
// A grid's title click: sorts by the column's field, ascending first, then
// toggling on every click of the same column. Nothing when the dataset is
// missing or closed.
void ORDENA_GRID(plat::ClientDataSet* ds, const std::string& columnField);

