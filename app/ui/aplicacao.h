#pragma once
// The application object: the program's title and icon, Qt's own texts in
// Portuguese, and the routing of every exception that leaves an event
// handler to the data module's handler, so that none crosses the event loop
// and the window stays usable.

#include <QApplication>
#include <exception>

class TAplicacao : public QApplication {
public:
    TAplicacao(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    static const char* const TITULO;
};

// What the program's application object sets up, also on the one of a test:
// the title (only as the application's name: a display name would be
// appended to every window and box title), the icon, the Portuguese locale
// and Qt's translations.
void PREPARA_APLICACAO(QApplication& app);

// Qt's own texts (standard buttons, file and print dialogs) from Qt's
// Portuguese translations. False when they are not installed: the program's
// few standard buttons then carry its own texts (plat::QtPrompts).
bool CARREGA_TRADUCOES_QT();

// Routes an exception caught outside the event loop the same way:
// plat::ProgramTerminated ends the event loop (the one about to run, when
// none runs yet), anything else goes to the data module's handler.
void ROTEIA_EXCECAO(std::exception_ptr e);

// Ends the event loop with `codigo`; before it runs, as soon as it does.
void ENCERRA_LACO(int codigo);
