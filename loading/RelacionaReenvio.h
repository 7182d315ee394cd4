#pragma once
// The re-send mark of the other entities' loaded registers (column REENVIO of
// the ADP_CAD_ tables): the list of a kind's rows marked for a month, the
// columns a search may look in, the search, and the mark put or taken away.
// The table always comes from the fixed kind list and the search column from
// the table's own columns; every value is bound.

#include <array>
#include <string>
#include <vector>

#include "platform/value.h"

namespace plat {
class ClientDataSet;
class Database;
}  // namespace plat

namespace relaciona_reenvio {

struct TipoCadastro {
    const char* item;    // COMBOTIPO's text
    const char* tabela;  // the table it stands for
};
const std::array<TipoCadastro, 9>& TIPOS();
// RzMes's items; index i stands for month i + 1 ("Encerramento" is 13).
const std::array<const char*, 13>& MESES();

// "01" to "13" for a month index; empty when none is chosen.
std::string MES_TEXTO(int mesIndice);
// The table of a kind index; empty when none is chosen.
std::string TABELA(int tipoIndice);
bool TABELA_CONHECIDA(const std::string& tabela);

// The rows of every entity marked for the month, by EXERC and MES.
void LISTA(plat::ClientDataSet& ds, const std::string& tabela, const std::string& mes);
// The columns a search may look in, led by an empty item: the table's own
// columns by name, without REENVIO, MES, EXERC, ENTIDADE_REZERE and OPERACAO.
std::vector<std::string> COLUNAS(plat::Database& db, const std::string& tabela);
// The whole table, or the rows whose column holds the text anywhere ("%" and
// "_" typed keep their LIKE meaning). A column outside `colunas`, the empty
// item or a blank text list the whole table.
void PESQUISA(plat::ClientDataSet& ds, const std::string& tabela, const std::vector<std::string>& colunas,
              const std::string& coluna, const std::string& texto);
// Marks a row for the month, replacing an earlier mark, or takes its mark
// away; each change committed by itself.
void MARCA(plat::Database& db, const std::string& tabela, const plat::Value& codigo, const std::string& mes);
void DESMARCA(plat::Database& db, const std::string& tabela, const plat::Value& codigo);

}  // namespace relaciona_reenvio
