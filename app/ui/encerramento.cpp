/*
 * Installs the end-of-session handlers for each platform. On Windows a console control handler
 * queues ENCERRA_LACO onto the event loop. Elsewhere SIGTERM, SIGINT and SIGHUP write one byte to
 * a non-blocking pipe, and a QSocketNotifier on its read end calls pedido() inside the event loop.
 * Both paths set the shared flag that PEDIDO reports. The destructor restores the previous
 * handlers and closes the pipe.
 */
#include "app/ui/encerramento.h"

#include <ibase.h>

#include <QSocketNotifier>
#include <atomic>
#include <mutex>

#include "app/ui/aplicacao.h"
#include "app/ui/guarda.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

namespace {

// Atomic because the Windows console handler sets it from another thread, while the main thread
// reads it.
std::atomic<bool> pedidoFeito{false};

// The embedded engine shuts down on the first of these signals unless the
// program declines; the program ends on its own, detaching first.
int recusaFimPorSinal(const int motivo, const int, void*) { return motivo == fb_shutrsn_signal ? 1 : 0; }

void recusaFimDoMotorPorSinal() {
    // Registers the Firebird shutdown callback once per process, even when several TEncerramento
    // are constructed.
    static std::once_flag uma;
    std::call_once(uma, [] {
        ISC_STATUS status[ISC_STATUS_LENGTH] = {};
        fb_shutdown_callback(status, recusaFimPorSinal, fb_shut_confirmation, nullptr);
    });
}

#ifdef Q_OS_WIN

BOOL WINAPI controleConsole(DWORD evento) {
    switch (evento) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            // Another thread: the request reaches the event loop queued.
            pedidoFeito = true;
            QMetaObject::invokeMethod(qApp, [] { ENCERRA_LACO(0); }, Qt::QueuedConnection);
            // TRUE tells Windows the event was handled here.
            return TRUE;
        default:
            return FALSE;
    }
}

#else

int tubo[2] = {-1, -1};
constexpr int kSinais[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction anteriores[std::size(kSinais)];

// Only async-signal-safe work runs here: one write, with errno saved and restored so the
// interrupted code sees its own value.
void aoSinal(int sinal) {
    const int salvo = errno;
    const char c = char(sinal);
    [[maybe_unused]] const ssize_t n = ::write(tubo[1], &c, 1);
    errno = salvo;
}

#endif

}  // namespace

TEncerramento::TEncerramento(QObject* parent) : QObject(parent) {
    // A new instance starts with no stale request.
    pedidoFeito = false;
    recusaFimDoMotorPorSinal();
#ifdef Q_OS_WIN
    SetConsoleCtrlHandler(controleConsole, TRUE);
#else
    // Non-blocking, so neither the handler nor the draining read ever blocks. Close-on-exec keeps
    // child processes from inheriting the pipe.
    if (::pipe2(tubo, O_CLOEXEC | O_NONBLOCK) != 0) {
        // Without a pipe no handler is installed, and the destructor skips its cleanup because
        // tubo[0] is negative.
        tubo[0] = tubo[1] = -1;
        return;
    }
    notificador_ = new QSocketNotifier(tubo[0], QSocketNotifier::Read, this);
    CONECTA(notificador_, &QSocketNotifier::activated, this, [this] { pedido(); });
    for (size_t i = 0; i < std::size(kSinais); ++i) {
        struct sigaction a {};
        a.sa_handler = aoSinal;
        sigemptyset(&a.sa_mask);
        // Interrupted system calls resume instead of failing with EINTR.
        a.sa_flags = SA_RESTART;
        sigaction(kSinais[i], &a, &anteriores[i]);
    }
#endif
}

TEncerramento::~TEncerramento() {
#ifdef Q_OS_WIN
    SetConsoleCtrlHandler(controleConsole, FALSE);
#else
    if (tubo[0] >= 0) {
        for (size_t i = 0; i < std::size(kSinais); ++i) sigaction(kSinais[i], &anteriores[i], nullptr);
        // The notifier goes before the descriptor it watches is closed.
        delete notificador_;
        ::close(tubo[0]);
        ::close(tubo[1]);
        tubo[0] = tubo[1] = -1;
    }
#endif
}

bool TEncerramento::PEDIDO() { return pedidoFeito; }

void TEncerramento::pedido() {
#ifndef Q_OS_WIN
    char lidos[16];
    // Drains every pending byte, so three quick signals still make one request.
    while (::read(tubo[0], lidos, sizeof lidos) > 0) {
    }
#endif
    pedidoFeito = true;
    ENCERRA_LACO(0);
}
