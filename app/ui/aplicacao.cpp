#include "app/ui/aplicacao.h"

#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QThread>
#include <QTimer>
#include <QTranslator>

#include "app/dm.h"
#include "app/erro_banco.h"
#include "app/ui/icone.h"
#include "platform/prompts.h"
#include "platform/silentabort.h"
#include "platform/ui/textos_qt.h"

const char* const TAplicacao::TITULO = "Rezere (Layout 2013)";

TAplicacao::TAplicacao(int& argc, char** argv) : QApplication(argc, argv) { PREPARA_APLICACAO(*this); }

void PREPARA_APLICACAO(QApplication& app) {
    app.setApplicationName(QString::fromUtf8(TAplicacao::TITULO));
    app.setWindowIcon(ICONE_PROGRAMA());
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    CARREGA_TRADUCOES_QT();
}

bool CARREGA_TRADUCOES_QT() {
    // Installed beside the program (a copied installation) or with Qt.
    const QStringList pastas = {QCoreApplication::applicationDirPath() + "/translations",
                                QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    for (const QString& pasta : pastas) {
        auto* t = new QTranslator(qApp);
        if (t->load(QLocale(QLocale::Portuguese, QLocale::Brazil), "qtbase", "_", pasta) &&
            QCoreApplication::installTranslator(t)) {
            // Consulted before Qt's, for the few texts Qt's lacks.
            plat::instalaTextosQtFaltantes();
            return true;
        }
        delete t;
    }
    return false;
}

void ENCERRA_LACO(int codigo) {
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(codigo);
    else
        QTimer::singleShot(0, qApp, [codigo] { QCoreApplication::exit(codigo); });
}

void ROTEIA_EXCECAO(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const plat::ProgramTerminated& t) {
        ENCERRA_LACO(t.code());
    } catch (const plat::SilentAbort&) {
        // Nothing to show, with or without a data module.
    } catch (...) {
        try {
            if (!DM) throw;
            DM->AppException(std::current_exception());
        } catch (const plat::ProgramTerminated& t) {
            ENCERRA_LACO(t.code());
        } catch (const std::exception& again) {
            // No data module yet, or its handler itself failed (a connection
            // that would not reopen): say so plainly rather than lose the error.
            plat::prompts().message(TAplicacao::TITULO, TEXTO_DO_ERRO(again), plat::Icon::Error);
        } catch (...) {
            plat::prompts().message(TAplicacao::TITULO, "Erro desconhecido.", plat::Icon::Error);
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
