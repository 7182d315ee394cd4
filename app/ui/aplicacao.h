#pragma once
// The application object: the program's title, and the routing of every
// exception that leaves an event handler to the data module's handler, so
// that none crosses the event loop and the window stays usable.

#include <QApplication>

class TAplicacao : public QApplication {
public:
    TAplicacao(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    static const char* const TITULO;
};

// Routes an exception caught outside the event loop the same way.
void ROTEIA_EXCECAO(std::exception_ptr e);
