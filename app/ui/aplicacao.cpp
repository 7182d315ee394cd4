#include "app/ui/aplicacao.h"

#include "app/dm.h"
#include "platform/prompts.h"

const char* const TAplicacao::TITULO = "Rezere (Layout 2013)";

TAplicacao::TAplicacao(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QString::fromUtf8(TITULO));
    setApplicationDisplayName(QString::fromUtf8(TITULO));
}

void ROTEIA_EXCECAO(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const plat::ProgramTerminated& t) {
        QCoreApplication::exit(t.code());
    } catch (...) {
        if (DM) {
            try {
                DM->AppException(std::current_exception());
            } catch (const plat::ProgramTerminated& t) {
                QCoreApplication::exit(t.code());
            } catch (const std::exception& again) {
                // The handler itself failed (a connection that would not
                // reopen): say so plainly rather than lose the error.
                plat::prompts().message(TAplicacao::TITULO, again.what(), plat::Icon::Error);
            } catch (...) {
                plat::prompts().message(TAplicacao::TITULO, "Erro desconhecido.", plat::Icon::Error);
            }
        }
    }
}

bool TAplicacao::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ROTEIA_EXCECAO(std::current_exception());
        return false;
    }
}
