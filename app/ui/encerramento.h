#pragma once
// The end of the session ends the program in order. On SIGTERM, SIGINT and
// SIGHUP (a terminal server's logout, Ctrl+C in a terminal) the event loop
// quits, so the program's main unwinds as after "Sair": the windows close,
// the open transaction rolls back and the databases are detached. A run in
// progress sees the request as a cancel.
//
// The signal handler only writes to a pipe that the event loop watches; the
// Firebird client, which handles these signals itself by shutting its engine
// down under the program, is told not to.

#include <QObject>

class QSocketNotifier;

class TEncerramento : public QObject {
    Q_OBJECT
public:
    explicit TEncerramento(QObject* parent = nullptr);  // installs the handlers
    ~TEncerramento() override;                            // restores the previous ones
    TEncerramento(const TEncerramento&) = delete;
    TEncerramento& operator=(const TEncerramento&) = delete;

    // Whether the session asked the program to end.
    static bool PEDIDO();

private:
    void pedido();
    QSocketNotifier* notificador_ = nullptr;
};
