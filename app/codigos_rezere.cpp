/*
 * Runs three queries in turn on the data module's qrAtualiza, each looking for rows whose
 * CODREZERE is null. The first query covers entities with budget, distribution or consolidation
 * data. The second covers budget units used by budget rows or by distribution rows with EXTRA 'N',
 * and the third covers executing units under the same conditions. The first query that returns any
 * row decides the message, so entities are reported before budget units, and budget units before
 * executing units. Null means all three came back empty.
 */
#include "app/codigos_rezere.h"

#include <utility>

#include "app/dm.h"

const char* CODIGO_REZERE_AUSENTE(TDM& dm, const char* semEntidade) {
    const std::pair<const char*, const char*> codigos[] = {
        {"select * from tabempresa where (tabempresa.empresa in (select empresa from desorc) or  tabempresa.empresa "
         "in (select empresa from desdis) or  tabempresa.empresa in (select empresa from descon)) and  "
         "tabempresa.codrezere is null",
         semEntidade},
        {"SELECT PODER||ORGAO UO,NOME,CODREZERE,PODER,ORGAO FROM TABORGAO WHERE (PODER||ORGAO IN (SELECT "
         "PODER||ORGAO FROM DESORC) OR        PODER||ORGAO IN (SELECT PODER||ORGAO FROM DESDIS WHERE EXTRA='N')) "
         "AND TABORGAO.CODREZERE IS NULL ORDER BY PODER,ORGAO",
         "Existem Unidades Orçamentárias sem especificação do codigo rezere fornecido pelo TCE. Entre na opção "
         "\"Configurações Iniciais\" e informe o codigo Rezere de cada uma das Unidades Orçamentárias existentes!"},
        {"SELECT * FROM TABUNIDADE WHERE (CODLO IN (SELECT CODLO FROM DESORC) OR CODLO IN (SELECT CODLO FROM DESDIS "
         "WHERE EXTRA='N')) AND TABUNIDADE.CODREZERE IS NULL ORDER BY PODER,ORGAO,UNIDADE",
         "Existem Unidades Executoras sem especificação do codigo rezere fornecido pelo TCE. Entre na opção "
         "\"Configurações Iniciais\" e informe o codigo Rezere de cada uma das Unidades Executoras existentes!"}};
    for (const auto& [consulta, mensagem] : codigos) {
        // qrAtualiza is shared with other statements, so it is closed and its parameters cleared
        // before each query. It is closed again after the test, leaving it closed for the next
        // user.
        dm.qrAtualiza.close();
        dm.qrAtualiza.params.clear();
        dm.qrAtualiza.commandText = consulta;
        dm.qrAtualiza.open();
        const bool encontrou = !dm.qrAtualiza.isEmpty();
        dm.qrAtualiza.close();
        if (encontrou) return mensagem;
    }
    return nullptr;
}
