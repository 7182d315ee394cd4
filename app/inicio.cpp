/*
 * Runs the program's first reads and gates without a screen. lendoBase wraps each read so that a
 * database the engine reports as damaged, shut down, read-only or unreachable ends the program
 * through BASE_ILEGIVEL, while any other engine error goes on to the caller's handler. CRIACAO
 * reads the event-table version, the client's name and year, and opens CdsConpla_Tce while
 * CONPLA_TCE is empty. VERIFICA_ESTRUTURA ends the program when the stored script number is too
 * low. CICLO_PPA works out the PPA cycle from the exercise year and, on a change, resetaCicloPPA
 * clears the REZERE codes and stores the new cycle in one transaction.
 */
#include "app/inicio.h"

#include "app/dm.h"
#include "app/erro_banco.h"
#include "app/trata_erro.h"
#include "platform/database.h"
#include "platform/prompts.h"

namespace {

// The start's reads: an engine that cannot read the database (a damaged,
// cut-short, shut-down or unreachable one) leaves the program nothing to work
// on. Any other error (a table of an older structure) is the handler's.
template <typename F>
auto lendoBase(F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const plat::DbError& e) {
        // Two kinds of error are rethrown to the caller: an error that MOTIVO_ERRO_BANCO gives no
        // reason for, and a deadlock or update conflict, which has a reason but is not a damaged
        // base. Every other explained error ends the program. BASE_ILEGIVEL is noreturn, so
        // nothing falls off the catch.
        if (MOTIVO_ERRO_BANCO(e.what()).empty() || ERRO_DE_DEADLOCK(e.what())) throw;
        TInicioRezere::BASE_ILEGIVEL(e.what());
    }
}

}  // namespace

void TInicioRezere::BASE_ILEGIVEL(const std::string& erroDoBanco) {
    std::string motivo = MOTIVO_ERRO_BANCO(erroDoBanco);
    // Covers a text with no known reason, so the message never shows an empty "Motivo".
    if (motivo.empty()) motivo = "O banco de dados recusou a leitura dos dados do sistema. Chame o suporte.";
    std::string texto = erroDoBanco;
    // Replaces each newline with " - " so the engine text stays on one line inside the
    // parentheses, for example "a\nb" becomes "a - b". The inserted text has no newline, so the
    // search cannot loop.
    for (size_t i = texto.find('\n'); i != std::string::npos; i = texto.find('\n', i)) texto.replace(i, 1, " - ");
    plat::prompts().message("Erro na Base de Dados",
                            "Não foi possível ler a Base de Dados do sistema !!! O Sistema será finalizado.\rMotivo: " +
                                motivo + "\r(" + texto + ")",
                            plat::Icon::Error);
    // Closing the connection may itself fail on a broken base. That error is swallowed so the
    // program still ends, with code 1.
    try {
        if (DM) DM->Conexao.close();
    } catch (...) {
    }
    plat::endProgram(1);
}

int CICLO_PPA_DO_ANO(const std::string& ano) {
    // Only exactly four ASCII digits pass. This also keeps std::stoi from throwing.
    if (ano.size() != 4) return 0;
    for (char c : ano)
        if (c < '0' || c > '9') return 0;
    int a = std::stoi(ano);
    if (a < 2006) return 0;
    // For "2013", (2013-2006)/4+1 = 2. For "2014", 8/4+1 = 3. For "2006", 1.
    return (a - 2006) / 4 + 1;
}

TInicioRezere::Criacao TInicioRezere::CRIACAO() {
    return lendoBase([] { return criacao(); });
}

TInicioRezere::Criacao TInicioRezere::criacao() {
    Criacao c;
    // The event version is read on the separate PCASP connection and stored in VERSAO_EVENTO. That
    // connection is closed again right after the read.
    DM->ConexaoPCASP.open();
    DM->CdsPCasp.close();
    DM->CdsPCasp.commandText = "SELECT NROVERSAO FROM VERSAO ";
    DM->CdsPCasp.open();
    VERSAO_EVENTO = int(DM->CdsPCasp.fieldByName("nroversao").asInteger());
    DM->CdsPCasp.close();
    DM->ConexaoPCASP.close();

    DM->QrCliente.close();
    DM->QrCliente.open();
    c.cliente = DM->QrCliente.fieldByName("CLNT1").asString();
    c.exercicio = DM->QrCliente.fieldByName("MEXER").asString();
    DM->QrCliente.close();

    DM->qrAtualiza.close();
    DM->qrAtualiza.commandText = "SELECT COUNT(BALCO) QUANTOS FROM CONPLA_TCE";
    DM->qrAtualiza.open();
    // CdsConpla_Tce is opened and closed at once, and only when CONPLA_TCE has no BALCO. Whatever
    // that open does therefore happens only for an empty table.
    if (DM->qrAtualiza.fieldByName("QUANTOS").asInteger() == 0) {
        DM->CdsConpla_Tce.open();
        DM->CdsConpla_Tce.close();
    }
    DM->qrAtualiza.close();
    return c;
}

void TInicioRezere::VERIFICA_ESTRUTURA() {
    // Only the read runs inside lendoBase. The warning and endProgram come after it, so the
    // ProgramTerminated they raise is never treated as a database error.
    const int64_t script = lendoBase([] {
        DM->qrAtualiza.close();
        DM->qrAtualiza.commandText = "SELECT NROSCRIPT FROM VERSAO";
        DM->qrAtualiza.open();
        const int64_t n = DM->qrAtualiza.fieldByName("NROSCRIPT").asInteger();
        DM->qrAtualiza.close();
        return n;
    });
    // Any NROSCRIPT below 3711 ends the program with code 0 after telling the user how to update.
    if (script < 3711) {
        plat::prompts().message("ATENÇÃO",
                                "Script desatualizado!!!\rEntre no Módulo Principal > Menu Atualização > Atualizar "
                                "e efetue o download da Tabela de Definições (TABDEF)!!!\r\rO sistema será finalizado...",
                                plat::Icon::Warning);
        DM->Conexao.close();
        plat::endProgram(0);
    }
}

void TInicioRezere::CICLO_PPA() {
    // Only the open is guarded. The field reads after it use the QrCliente row left open here.
    lendoBase([] {
        DM->QrCliente.close();
        DM->QrCliente.open();
    });
    CGC_MUNICIPIO = DM->QrCliente.fieldByName("cgc").asString();
    const int ciclo = CICLO_PPA_DO_ANO(DM->QrCliente.fieldByName("mexer").asString());
    try {
        // A reset happens only when the year gives a cycle (not 0) and that cycle differs from the
        // stored CICLO_PPA.
        if (ciclo != 0 && ciclo != DM->QrCliente.fieldByName("CICLO_PPA").asInteger()) resetaCicloPPA(ciclo);
    } catch (const plat::ProgramTerminated&) {
        throw;
    } catch (const std::exception& e) {
        // A failed reset leaves nothing pending: the transaction is rolled back and the three sets
        // are untagged and closed. Only then is the error shown and passed to AppException.
        TRANSACAO.rollbackQuietly();
        for (plat::ClientDataSet* ds : {&DM->CdsEntidade, &DM->CDS_UO, &DM->CDS_UE}) {
            ds->tag = 0;
            ds->close();
        }
        plat::prompts().message("Atenção", "Ocorreu o seguinte erro: " + TEXTO_DO_ERRO(e), plat::Icon::Error);
        DM->AppException(std::current_exception());
    }
}

void TInicioRezere::resetaCicloPPA(int ciclo) {
    plat::ClientDataSet* conjuntos[] = {&DM->CdsEntidade, &DM->CDS_UO, &DM->CDS_UE};
    DM->CdsEntidade.close();
    DM->CdsEntidade.open();
    // Tag 1 marks each set reopened for the reset. Every path, success or failure, sets the tags
    // back to 0.
    DM->CdsEntidade.tag = 1;
    // A transaction is started only when the connection has none open.
    if (!DM->Conexao.inTransaction()) TRANSACAO = DM->Conexao.database().startTransaction();
    for (plat::ClientDataSet* ds : conjuntos) {
        // CdsEntidade was already reopened above, so only the other two sets are reopened here.
        if (ds != &DM->CdsEntidade) {
            ds->close();
            ds->open();
            ds->tag = 1;
        }
        // Clears CODREZERE on every row. The changes stay cached in the set until applyUpdates.
        for (ds->first(); !ds->eof(); ds->next()) {
            ds->edit();
            ds->fieldByName("CODREZERE").clear();
            ds->post();
        }
    }
    int erros = 0;
    for (plat::ClientDataSet* ds : conjuntos)
        if (ds->changeCount() > 0) erros += ds->applyUpdates(-1);
    DM->qrAtualiza.close();
    // The statement has no WHERE, so every CADCLI row gets the new cycle. It runs inside the same
    // transaction, so a rollback below also keeps the old cycle, and the next CICLO_PPA tries the
    // reset again.
    DM->qrAtualiza.commandText = "UPDATE CADCLI SET CICLO_PPA = ?";
    DM->qrAtualiza.params = {ciclo};
    DM->qrAtualiza.execSQL();
    DM->qrAtualiza.params.clear();
    if (erros == 0) {
        TRANSACAO.commit();
        plat::prompts().message("Atenção", "Devido a mudança de PPA efetue novamente a Classificação Orçamentária!!!",
                                plat::Icon::Information);
    } else {
        TRANSACAO.rollback();
        plat::prompts().message("Atenção", "Erro ao analisar a Classificação Orçamentária", plat::Icon::Error);
    }
    for (plat::ClientDataSet* ds : conjuntos) {
        ds->tag = 0;
        ds->close();
    }
}
