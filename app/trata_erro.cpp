/*
 * Turns error texts from the database, the datasets and the platform into Portuguese message
 * boxes. TRATA_ERRO runs an error text through a series of independent checks, each able to show
 * its own box, and falls back to a generic box built by MENSAGEM_ERRO_BANCO when none handled it.
 * TRATA_EXCECAO sorts an exception by its dynamic type: dataset errors go to erroDataSet's chain
 * of first-match cases, and other kinds go to structure, deadlock or generic boxes.
 * MOTIVO_ERRO_BANCO and TEXTO_DO_ERRO supply the plain-language reasons that both paths show.
 */
#include "app/trata_erro.h"
#include "app/erro_banco.h"

#include <QCoreApplication>

#include <new>
#include <stdexcept>

#include "app/configuracao.h"
#include "app/dm.h"
#include "app/rotinas.h"
#include "platform/clientdataset.h"
#include "platform/database.h"
#include "platform/paths.h"
#include "platform/prompts.h"
#include "platform/silentabort.h"
#include "platform/text.h"

namespace {

constexpr size_t npos = std::string::npos;
const std::string Q = "\"";

// Lets the screen repaint before a box comes up.
void processaMensagens() {
    // Event processing needs an application object, so it is skipped when the code runs without
    // one.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void caixaErro(const std::string& texto) {
    processaMensagens();
    plat::prompts().message(CAPTION_ERRO, texto, plat::Icon::Error, plat::Buttons::Ok);
}

bool contem(const std::string& s, const std::string& p) { return s.find(p) != npos; }

// The text from `inicio` up to the next line feed or the end.
std::string ateQuebra(const std::string& s, size_t inicio) {
    if (inicio >= s.size()) return {};
    size_t lf = s.find('\n', inicio);
    return s.substr(inicio, lf == npos ? npos : lf - inicio);
}

// Copy(s, inicio1, quantos) with 1-based start, as the positional rules of the
// dataset texts are written.
std::string copia(const std::string& s, long inicio1, long quantos) {
    // A start below 1 counts from the first character. A start past the end, or a count of zero or
    // less, gives an empty text. Example: copia("abcdef", 2, 3) is "bcd".
    if (inicio1 < 1) inicio1 = 1;
    if (quantos <= 0 || size_t(inicio1) > s.size()) return {};
    return s.substr(size_t(inicio1 - 1), size_t(quantos));
}

// Pos(p, s): 1-based, 0 when absent.
long pos(const std::string& p, const std::string& s) {
    size_t i = s.find(p);
    // Example: pos("b", "abc") is 2, and pos("z", "abc") is 0.
    return i == npos ? 0 : long(i) + 1;
}

const std::string kAtualize = "Atualize a estrutura dos arquivos!!!";
const std::string kComo = "Como: " + Q + "Módulo Principal" + Q + "- Menu " + Q + "Utilitarios" + Q + "-" + Q +
                          "Atualização da Base de Dados" + Q + " !!!";
const std::string kDefinicao = "Caso a atualização não resolver o problema, atualize a " + Q +
                               "Definição das tabelas" + Q;
const std::string kDownloads = Q + ENDERECO_SITE + Q + " - " + Q + "Downloads" + Q + ".";

// Four wordings of the same hint about updating the table definitions, each used by a different
// kind of box below.
std::string dica1() {
    return kDefinicao + "-" + Q + "TABDEF" + Q + " pelo " + Q + "ATUALIZADOR AUTOMÁTICO" + Q +
           " ou pela internet no site " + kDownloads;
}
std::string dica2() { return kDefinicao + " pela internet no site " + kDownloads; }
std::string dica3() {
    return kDefinicao + "-" + Q + "TABDEF" + Q + " pelo atualizador automático ou pela internet no site " +
           kDownloads + " ";
}
std::string dica4() {
    return kDefinicao + "-" + Q + "TABDEF" + Q + " através do módulo " + Q + "atualizador automático via internet" +
           Q + " ou pelo site " + kDownloads;
}

void caixaEstrutura(const std::string& texto) {
    plat::prompts().message(CAPTION_ESTRUTURA, texto, plat::Icon::Information, plat::Buttons::Ok);
}
void dialogo(const std::string& texto) {
    plat::prompts().message(CAPTION_INFORMACAO, texto, plat::Icon::Information, plat::Buttons::Ok);
}
void caixaSimples(const std::string& texto) {
    plat::prompts().message(TITULO_APLICACAO, texto, plat::Icon::None, plat::Buttons::Ok);
}

// The name after "Table unknown" and its line feed. The server's text may
// carry other lines before it ("Dynamic SQL Error", the SQL code), so the
// name is taken after the words wherever they stand.
std::string mensagemTabela(const std::string& texto) {
    // The search runs on the upper-cased copy, but the name is cut from the original text, since
    // the offsets match. 14 skips "TABLE UNKNOWN" (13 characters) and the line feed after it.
    size_t p = MAIUSCULAS(texto).find("TABLE UNKNOWN");
    std::string nome = ateQuebra(texto, p + 14);
    return "A Tabela " + Q + nome + Q + " não foi encontrada no banco de dados !! " + "\r" + kAtualize + "\r" +
           kComo + "\r" + "\r" + dica3();
}

std::string mensagemColuna(const std::string& texto) {
    // 8 skips "UNKNOWN" (7 characters) and the line feed that follows, so the name is the next
    // line.
    size_t p = MAIUSCULAS(texto).find("UNKNOWN");
    std::string nome = ateQuebra(texto, p + 8);
    return "O Campo " + Q + nome + Q + " não foi encontrado na tabela !! " + "\r" + kAtualize + "\r" + kComo +
           "\r" + "\r" + dica4();
}

// "<value> is not a valid value for field '<name>'. The allowed range is <low> to <high>"
std::string mensagemFaixa(const std::string& m) {
    const std::string marca = "is not a valid value for field";
    size_t p = m.find(marca);
    // Everything before the marker is the rejected value; the field name is the text between the
    // next pair of single quotes.
    std::string valor = m.substr(0, p);
    std::string nome;
    size_t a1 = m.find('\'', p + marca.size());
    if (a1 != npos) {
        size_t a2 = m.find('\'', a1 + 1);
        nome = m.substr(a1 + 1, a2 == npos ? npos : a2 - a1 - 1);
    }
    std::string baixo, alto;
    const std::string faixa = "The allowed range is";
    size_t f = m.find(faixa, p);
    if (f != npos) {
        size_t inicio = f + faixa.size();
        size_t to = m.find("to", inicio);
        // Example: after "The allowed range is" the text " 0 to 100" splits at "to" into " 0 " and
        // " 100", both trimmed below.
        baixo = m.substr(inicio, to == npos ? npos : to - inicio);
        if (to != npos) alto = m.substr(to + 2);
    }
    nome = plat::aparaBrancos(nome);
    // Two field names get a readable Portuguese label; any other name is shown as it stands.
    if (nome == "PercConsumo") nome = "Percentual de Consumo";
    else if (nome == "PercPerda") nome = "Percentual da Perda";
    return "O Valor Informado de: <" + plat::aparaBrancos(valor) + "%> é Inválido!!  O Valor do Campo  <" + nome +
           ">  deve estar entre  <" + plat::aparaBrancos(baixo) + ">  e  <" + plat::aparaBrancos(alto) + "%>";
}

// Maps one dataset error text to one box. The cases are tried in order and only the first match
// shows, so the exact "Key violation" case above the looser substring case further down wins for
// that exact text.
void erroDataSet(const std::string& M, const std::function<void()>& reabreConexao) {
    const std::string U = MAIUSCULAS(M);
    // The search is case-sensitive and the result is 1-based, 0 when absent, so "pField > 0" means
    // the text holds "Field".
    const long pField = pos("Field", M);

    if (pField > 0 && contem(U, "NOT FOUND")) {
        // The owner is the text before "Field" less two characters. Example: in "T: Field 'X' not
        // found", pField is 4 and one character, "T", is taken.
        std::string dono = copia(M, 1, pField - 3);
        std::string campo;
        // a1 is the 0-based index six past the start of "Field", where the opening quote stands in
        // "Field 'X'". The name runs to the next quote. In the example, a1 is 9 and the closing
        // quote is at 11, so the name is "X".
        size_t a1 = size_t(pField - 1 + 6);
        if (a1 < M.size()) {
            size_t a2 = M.find('\'', a1 + 1);
            campo = M.substr(a1 + 1, a2 == npos ? npos : a2 - a1 - 1);
        }
        caixaEstrutura("O Campo " + Q + campo + Q + " não foi encontrado na tabela " + dono + "!! " + "\r" +
                       kAtualize + "\r" + kComo + "\r" + "\r" + dica1());
    } else if (pField > 0 && contem(U, "IS NOT OF THE EXPECTED TYPE")) {
        std::string campo;
        size_t a1 = size_t(pField - 1 + 6);
        if (a1 < M.size()) {
            size_t a2 = M.find('\'', a1 + 1);
            campo = M.substr(a1 + 1, a2 == npos ? npos : a2 - a1 - 1);
        }
        caixaEstrutura("O Tipo do Campo " + Q + campo + Q + " foi modificado !!  " + "\r" + kAtualize + "\r" +
                       "Entre no " + Q + "Módulo Principal" + Q + "- Menu " + Q + "Utilitarios" + Q + "-" + Q +
                       "Correção da Base de Dados" + Q + " - " + Q + "Correção da Estrutura" + Q + "!!!" + "\r" +
                       "\r" + dica2());
    } else if (M == "Key violation") {
        dialogo("Não foi possível inserir este Registro. Violação de Chave!!");
    } else if (M == "Master has detail records. Cannot delete or modify.") {
        dialogo("Não é possivel deletar este registro.\rEstá sendo utilizado em outro(s) cadastro(s).\r\r"
                "Verifique e tente novamente...");
    } else if (contem(M, "a valid date")) {
        dialogo("Data inválida, favor redigitá-la.");
    } else if (contem(M, "must have a value")) {
        // Example: for "Field 'Nome' must have a value" the position is 14, so six characters from
        // the 7th are taken, "'Nome'", quotes included.
        dialogo("O Campo " + copia(M, 7, pos("must have a value", M) - 8) + " deve ser preenchido!!");
    } else if (contem(M, "Record locked by another user")) {
        dialogo("Acesso ao registro foi negado.\r\rO mesmo esta em uso por outro usuário.\r\r"
                "Verifique, ou tente mais tarde.");
    } else if (M == "Record/Key deleted") {
        dialogo("Este registro foi excluído por outro usuário!!");
    } else if (contem(M, "Field value required")) {
        long p = pos("Field:", M);
        dialogo("O Campo " + copia(M, p + 7, p + 27) + " deve ser preenchido!!");
    } else if (M == "Cannot perform this operation on a closed dataset") {
        dialogo("Um Arquivo utilizado por esta janela não está Aberto!!");
    } else if (contem(M, "There is no default printer currently selected")) {
        dialogo("ATENÇÃO! Não existe impressora instala ou definida como padrão.");
    } else if (contem(M, "Table does not exist")) {
        // Takes everything after "File: " to the end of the text; copia stops at the text's end.
        dialogo("O Arquivo não existe. -> " + copia(M, pos("File:", M) + 6, long(M.size())));
    } else if (contem(M, "Dataset not in edit or insert mode")) {
        dialogo("O Arquivo não está em modo edição ou inserção!!");
    } else if (contem(M, "Cannot focus a disable")) {
        dialogo("Não é possível focar uma janela invisível ou inexistente!!");
    } else if (contem(M, "empty dataset")) {
        dialogo("Operação inválida em uma tabela vazia!!");
    } else if (contem(M, "Circular datalinks are not")) {
        dialogo("Ocorreu um Circular Datalink!!");
    } else if (contem(M, "is not a valid floating point")) {
        dialogo("Número inválido favor redigitá-lo!");
    } else if (contem(M, "Key violation")) {
        dialogo("Violação de chave primária! Código já existe! Verifique! \r" + M);
    } else if (contem(M, "Invalid input value.")) {
        dialogo("Conteúdo do campo informado Inválido!! Após [Ok], Pressione [Esc] para retornar o conteúdo "
                "anterior");
    } else if (contem(M, "is not a valid value for field")) {
        dialogo(mensagemFaixa(M));
    } else if (contem(U, "TABLE UNKNOWN")) {
        caixaEstrutura(mensagemTabela(M));
    } else if (contem(U, "COLUMN UNKNOWN")) {
        // The column message belongs to the driver's errors; here nothing.
    } else if (contem(U, "UNABLE TO COMPLETE")) {
        // The raw text is appended straight after the heading so the user sees the driver's
        // wording.
        caixaSimples("FALHA DE CONEXÃO. TENTE NOVAMENTE!!" + M);
        // The main connection is reopened only when the caller supplied a callback.
        if (reabreConexao) reabreConexao();
    } else if (!M.empty()) {
        // Any other nonempty text is shown unchanged; an empty text shows nothing.
        dialogo(M);
    }
}

// The blocked-database check over a connection of its own. Shows its box and
// returns true; false (nothing shown) when any step fails.
bool verificaBancoBloqueado(const std::string& texto) {
    try {
        const std::string ano = LE_CONFIGURACAO("Ano");
        (void)LE_CONFIGURACAO("DLL");  // the client on Linux is always the installed libfbclient
        // The yearly database file name is built from the configured year, in the folder
        // RETORNA_DIRETORIO gives for "B".
        const std::string banco = RETORNA_DIRETORIO("B") + "ZORV" + ano + ".FDB";
        plat::Database db = plat::Database::attach(PARAMETROS_CONEXAO(banco));
        plat::ResultSet rs = db.select("SELECT BLOQBANCO, BLOQNOME, BLOQMSG FROM CADCLI");
        // The connection is released as soon as the rows are read; the lambda below only reads the
        // stored result set.
        db.detach();
        // An empty CADCLI gives empty fields, so the check sees no block and the plain box is
        // shown.
        auto campo = [&](const char* nome) { return rs.empty() ? std::string() : rs.at(0, nome).asString(); };
        if (campo("BLOQBANCO") == "S") {
            caixaErro("Atenção!!! \r\rOperação não permitida, banco de dados bloqueado para manutenção!\r\r"
                      "A Operação será cancelada.\r\rUsuário responsável pelo bloqueio: " +
                      campo("BLOQNOME") + "\r" + "Mensagem do usuário: " + campo("BLOQMSG") + "\r" + "\r" +
                      "Erro:" + texto);
        } else {
            caixaErro(texto);
        }
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

// Returns a plain-language reason for known engine texts, or an empty text when none matches. The
// tests run in order and the first match decides. A text holding both a deadlock and a connection
// phrase gets the deadlock reason.
std::string MOTIVO_ERRO_BANCO(const std::string& texto) {
    const std::string U = MAIUSCULAS(texto);
    if (ERRO_DE_DEADLOCK(texto))
        return "Outro usuário ou programa está alterando os mesmos dados neste momento. Aguarde que ele termine e "
               "repita a operação.";
    if (contem(U, "CANNOT UPDATE ERASED RECORD") || contem(U, "ERASED RECORD"))
        return "Os dados que esta operação alteraria foram excluídos ao mesmo tempo por outro usuário ou programa "
               "(por exemplo, o mesmo arquivo carregado em dois computadores). Nada foi gravado: repita a operação "
               "quando o outro terminar.";
    if (contem(U, "READ-ONLY DATABASE"))
        return "O banco de dados está em modo somente leitura e nada pôde ser gravado. Peça ao responsável pelo "
               "banco de dados que o coloque em modo de leitura e gravação.";
    // A local file has no network: its attachment is shut down only by the
    // keeper's shutdown of the database, told below.
    const bool local = DM && !plat::isServerLocation(DM->Conexao.params.database);
    // "Connection shutdown" on a remote database, or when no data module exists, counts as a lost
    // connection. On a local file it falls through to the SHUTDOWN test below, which matches it.
    if (contem(U, "UNABLE TO COMPLETE NETWORK REQUEST") || (contem(U, "CONNECTION SHUTDOWN") && !local) ||
        contem(U, "CONNECTION LOST") || contem(U, "ERROR WRITING DATA TO THE CONNECTION") ||
        contem(U, "ERROR READING DATA FROM THE CONNECTION"))
        return "A conexão com o servidor de banco de dados foi perdida. Confira a rede e o servidor e abra o sistema "
               "de novo.";
    if (contem(U, "SHUTDOWN"))
        return "O banco de dados está desligado para manutenção (shutdown). Aguarde o fim da manutenção, ou peça ao "
               "responsável pelo banco de dados que o religue, e abra o sistema de novo.";
    if (contem(U, "FILE SIZE IS LESS THAN EXPECTED") || contem(U, "I/O ERROR") ||
        contem(U, "DATABASE FILE APPEARS CORRUPT") || contem(U, "WRONG PAGE TYPE") || contem(U, "IS NOT A VALID DATABASE"))
        return "O arquivo do banco de dados está danificado ou incompleto e não pôde ser lido. Restaure a última "
               "cópia de segurança do banco de dados e chame o suporte.";
    return {};
}

// The reason, or a generic refusal when there is none, is always followed by the engine's raw text
// for support.
std::string MENSAGEM_ERRO_BANCO(const std::string& texto) {
    std::string motivo = MOTIVO_ERRO_BANCO(texto);
    if (motivo.empty())
        motivo = "O banco de dados recusou a operação. Repita-a e, se o problema persistir, chame o suporte.";
    return motivo + "\r\rMensagem do banco de dados (para o suporte):\r" + texto;
}

// Database errors get the translated message and an allocation failure gets a fixed text. Any
// other exception shows its own what() text.
std::string TEXTO_DO_ERRO(const std::exception& e) {
    if (dynamic_cast<const plat::DbError*>(&e)) return MENSAGEM_ERRO_BANCO(e.what());
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return "Não há memória suficiente para concluir a operação. Feche outros programas e repita-a.";
    return e.what();
}

// The stored exception is rethrown to reach it. A null pointer gives an empty text, and an
// exception not derived from std::exception gives a fixed generic text.
std::string TEXTO_DO_ERRO(std::exception_ptr e) {
    if (!e) return {};
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return TEXTO_DO_ERRO(x);
    } catch (...) {
        return "Ocorreu um erro não identificado. Repita a operação e, se o problema persistir, chame o suporte.";
    }
}

// Update conflicts and no-wait lock conflicts also count as deadlocks. The test runs on the
// upper-cased text, so case does not matter.
bool ERRO_DE_DEADLOCK(const std::string& texto) {
    const std::string U = MAIUSCULAS(texto);
    return contem(U, "DEADLOCK") || contem(U, "UPDATE CONFLICTS WITH CONCURRENT UPDATE") ||
           contem(U, "LOCK CONFLICT ON NO WAIT TRANSACTION");
}

std::string EXTRAI_RESTRICAO(const std::string& texto, size_t posicao) {
    // A position at or past the end, npos included, gives just the line feed.
    if (posicao >= texto.size()) return "\n";
    size_t aspas = texto.find('"', posicao);
    // The length keeps the closing quote. Example: in `on "FK_A" x` with posicao 4, the quote is
    // at 8, so five characters, `FK_A"`, follow the line feed.
    return "\n" + texto.substr(posicao, aspas == npos ? npos : aspas - posicao + 1);
}

// Unlike erroDataSet, the checks here are independent: one text can match several and show a box
// for each. The program is ended only after all of them have run.
bool TRATA_ERRO(const std::string& ErrorMessage) {
    // Upper-casing touches a to z only, so offsets in U are offsets in the text.
    const std::string U = MAIUSCULAS(ErrorMessage);
    bool tratado = false;
    bool finalizar = false;

    // A deadlock shows its warning first and marks the program for ending, but the remaining
    // checks still run.
    if (contem(U, "DEADLOCK")) {
        processaMensagens();
        plat::prompts().message(CAPTION_ATENCAO,
                                "Ocorreram Problemas e o sistema será finalizado!\r\rTente novamente! Se persistir o "
                                "problema entre em contato com seu representante ou suporte técnico, informando o "
                                "problema abaixo.\r\rDescrição do problema: \r" +
                                    MENSAGEM_ERRO_BANCO(ErrorMessage),
                                plat::Icon::Warning, plat::Buttons::Ok);
        finalizar = true;
        tratado = true;
    }
    // The offset found in the upper-cased copy also indexes the original, so the constraint name
    // is cut from the original text.
    if (size_t p = U.find("VALOR_MENOR_ANULADO"); p != npos) {
        caixaErro("Atenção!!! \r\rErro de checagem! Com essa alteração o valor poderá ficar negativo devido já "
                  "existir uma anulação! \rA Operação será cancelada.\r\r Checagem:" +
                  EXTRAI_RESTRICAO(ErrorMessage, p));
        tratado = true;
    }
    if (size_t p = U.find("FK_"); p != npos) {
        caixaErro("Atenção!!! \r\rExistem Registros que dependem do Registro que você está tentando alterar ou "
                  "excluir...\rA Operação será cancelada.\r\r Erro de chave estrangeira:" +
                  EXTRAI_RESTRICAO(ErrorMessage, p));
        tratado = true;
    }
    // Any unique index or "PK_" text shows the primary-key box with the upper-cased text appended,
    // not the original.
    if (contem(U, "UNIQUE INDEX") || contem(U, "PK_")) {
        caixaErro("Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\rA Operação será cancelada.\r" +
                  U);
        tratado = true;
    }
    if (contem(U, "MUST HAVE A VALUE")) {
        caixaErro("Atenção!!! \r\rCampo de Preencimento Obrigatório!!!\r\rFavor Informar um Valor");
        tratado = true;
    }
    if (contem(U, "COLUMN UNKNOWN")) {
        caixaErro("Atenção!!! \r\rCampo não encontrado na Tabela do Banco de Dados...\rEfetuar Atualização do "
                  "TABDEF...\r\rPode ser Necessário Atualizar o Banco do Exercicio Anterior\r\rErro Campo Não "
                  "Encontrado:" +
                  U);
        tratado = true;
    }
    // The accented letters stay lower case in the pattern because upper-casing touches only a to
    // z, so this mixed form is what the copy holds.
    if (contem(U, "OPERAçãO NãO PERMITIDA, BANCO DE DADOS BLOQUEADO!") || contem(U, "FALHA CATASTRóFICA")) {
        // A failed check leaves the error unhandled, whatever matched before.
        tratado = verificaBancoBloqueado(ErrorMessage);
    }
    // This is reached when nothing matched, or when the blocked-database check failed. An empty
    // text shows the heading alone.
    if (!tratado) {
        // The engine's refusal gets its reason in Portuguese first.
        caixaErro("Ocorreram Problemas...\r" + (ErrorMessage.empty() ? ErrorMessage : MENSAGEM_ERRO_BANCO(ErrorMessage)));
    }
    // endProgram throws plat::ProgramTerminated, so after a deadlock the return below is not
    // reached.
    if (finalizar) plat::endProgram();
    return true;
}

void TRATA_EXCECAO(const std::exception& E, const std::function<void()>& reabreConexao) {
    // The termination passes through as plat::ProgramTerminated so that outer handlers still end
    // the program.
    if (auto* fim = dynamic_cast<const plat::ProgramTerminated*>(&E)) throw *fim;
    // The task said what it had to before it stopped.
    if (dynamic_cast<const plat::SilentAbort*>(&E)) return;
    const std::string M = E.what();
    // Dataset errors are sorted by their text in erroDataSet and never reach the checks below.
    if (dynamic_cast<const plat::DataSetError*>(&E)) {
        erroDataSet(M, reabreConexao);
        return;
    }
    if (dynamic_cast<const std::invalid_argument*>(&E)) {
        caixaSimples("Data ou Número Inválido.\r Verifique se os dados digitados estão dentro da faixa permitida! O "
                     "seguinte Erro Ocorreu:" +
                     M);
        return;
    }
    const std::string U = MAIUSCULAS(M);
    const bool doBanco = dynamic_cast<const plat::DbError*>(&E) != nullptr;
    // Table and column structure texts are tested on any remaining exception type before the
    // deadlock test. Only a plat::DbError can reach TRATA_ERRO, and through it the ending of the
    // program.
    if (contem(U, "TABLE UNKNOWN")) caixaEstrutura(mensagemTabela(M));
    else if (contem(U, "COLUMN UNKNOWN")) caixaEstrutura(mensagemColuna(M));
    // The database's translator tells a deadlock, and ends the program.
    else if (doBanco && ERRO_DE_DEADLOCK(M)) TRATA_ERRO(M);
    else caixaSimples("O seguinte erro ocorreu.\rErro:" + TEXTO_DO_ERRO(E));
}

// ProgramTerminated is rethrown unchanged. An exception not derived from std::exception shows the
// generic heading with no text.
void TRATA_EXCECAO(std::exception_ptr E, const std::function<void()>& reabreConexao) {
    if (!E) return;
    try {
        std::rethrow_exception(E);
    } catch (const plat::ProgramTerminated&) {
        throw;
    } catch (const std::exception& e) {
        TRATA_EXCECAO(e, reabreConexao);
    } catch (...) {
        caixaSimples("O seguinte erro ocorreu.\rErro:");
    }
}
