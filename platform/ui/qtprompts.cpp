/*
 * Implements the program's prompts with Qt: message boxes, a dialog whose buttons the caller
 * names, Qt's own file dialog, opening targets, and ending the event loop. Every dialog is
 * parented to the active window and run with exec, so each call blocks until the user answers.
 * Standard buttons still showing Qt's English text are given Portuguese text. A box closed without
 * an answer is mapped to a fallback answer instead of failing.
 */
#include "platform/ui/qtprompts.h"

#include "platform/ui/floatingpanel.h"

#include <algorithm>
#include <optional>

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QScreen>
#include <QTreeView>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace plat {
namespace {

// When no window of the application is active this is null, and dialogs then open as top-level
// windows.
QWidget* owner() { return QApplication::activeWindow(); }

// Qt's untranslated texts of the standard buttons, and the program's.
struct TextoBotao {
    QDialogButtonBox::StandardButton botao;
    const char* ingles;
    const char* portugues;
};
// Only these five buttons are retexted. The ampersand marks the mnemonic letter in both languages.
constexpr TextoBotao kBotoes[] = {
    {QDialogButtonBox::Ok, "OK", "OK"},
    {QDialogButtonBox::Cancel, "Cancel", "Cancelar"},
    {QDialogButtonBox::Yes, "&Yes", "&Sim"},
    {QDialogButtonBox::No, "&No", "&Não"},
    {QDialogButtonBox::Close, "Close", "Fechar"},
};

// The program's texts break lines with a carriage return alone.
QString shown(const std::string& text) {
    QString s = QString::fromStdString(text);
    // The pair is replaced first, so "\r\n" becomes one line break rather than two. Any lone "\r"
    // is converted after.
    s.replace("\r\n", "\n");
    s.replace('\r', '\n');
    return s;
}

}  // namespace

void portugueseButtons(QDialogButtonBox& box) {
    // A button whose text already differs from the English default, such as one translated by an
    // installed Qt translation, is left alone.
    for (const TextoBotao& t : kBotoes)
        if (QPushButton* b = box.button(t.botao); b && b->text() == QLatin1String(t.ingles))
            b->setText(QString::fromUtf8(t.portugues));
}

int titleWidth(const QString& caption) {
    // Title bars draw their text in bold, beside the window's icon and its
    // three buttons.
    QFont f = QApplication::font();
    f.setBold(true);
    // Example: a caption whose bold advance is 240 pixels needs 400.
    return QFontMetrics(f).horizontalAdvance(caption) + 160;
}

void portugueseButtons(QMessageBox& box) {
    // QMessageBox and QDialogButtonBox share the values of their standard buttons, so the cast
    // through int finds the same button.
    for (const TextoBotao& t : kBotoes)
        if (QAbstractButton* b = box.button(QMessageBox::StandardButton(int(t.botao)));
            b && b->text() == QLatin1String(t.ingles))
            b->setText(QString::fromUtf8(t.portugues));
}

Answer QtPrompts::message(const std::string& caption, const std::string& text, Icon icon, Buttons buttons) {
    return show(caption, text, icon, buttons, nullptr);
}

Answer QtPrompts::ask(const std::string& caption, const std::string& text, Icon icon, Buttons buttons,
                      Answer defaultAnswer) {
    // The address of the local copy stays valid for the whole call, since show finishes before ask
    // returns.
    return show(caption, text, icon, buttons, &defaultAnswer);
}

Answer QtPrompts::show(const std::string& caption, const std::string& text, Icon icon, Buttons buttons,
                       const Answer* defaultAnswer) {
    QMessageBox box(owner());
    box.setWindowTitle(QString::fromStdString(caption));
    box.setText(shown(text));
    switch (icon) {
        case Icon::Information: box.setIcon(QMessageBox::Information); break;
        case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
        case Icon::Error: box.setIcon(QMessageBox::Critical); break;
        case Icon::Question: box.setIcon(QMessageBox::Question); break;
        case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    }
    switch (buttons) {
        case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case Buttons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
    }
    // Must follow setStandardButtons, since the buttons exist only from then.
    portugueseButtons(box);
    // A short text makes a narrow box: the caption is kept whole all the same
    // (the box sets its own fixed size from its layout).
    if (auto* grade = qobject_cast<QGridLayout*>(box.layout()))
        grade->addItem(new QSpacerItem(titleWidth(box.windowTitle()), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                       grade->rowCount(), 0, 1, grade->columnCount());
    // With no default answer, QMessageBox picks its own default button.
    if (defaultAnswer) {
        switch (*defaultAnswer) {
            case Answer::Yes: box.setDefaultButton(QMessageBox::Yes); break;
            case Answer::No: box.setDefaultButton(QMessageBox::No); break;
            case Answer::Cancel: box.setDefaultButton(QMessageBox::Cancel); break;
            case Answer::Ok: box.setDefaultButton(QMessageBox::Ok); break;
        }
    }
    switch (box.exec()) {
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        case QMessageBox::Cancel: return Answer::Cancel;
        case QMessageBox::Ok: return Answer::Ok;
        default:
            // Closed without an answer (the program is ending): the answer
            // that goes no further.
            switch (buttons) {
                case Buttons::Ok: return Answer::Ok;
                case Buttons::YesNo: return Answer::No;
                case Buttons::OkCancel:
                case Buttons::YesNoCancel: return Answer::Cancel;
            }
            // Reached only for a Buttons value outside the four cases above.
            return Answer::Cancel;
    }
}

// Buttons report i + 1 through done, so 0, which is what Esc and closing give, means no choice.
// Example: with three buttons, clicking the second gives 2 and returns index 1; Esc gives 0 and
// returns buttons.cancel().
int QtPrompts::choose(const std::string& caption, const std::string& text, Icon icon, const NamedButtons& buttons) {
    QDialog box(owner());
    box.setWindowTitle(QString::fromStdString(caption));
    box.setMinimumWidth(titleWidth(box.windowTitle()));
    auto* coluna = new QVBoxLayout(&box);
    // The column has no side margins so the button row's left edge is the box's, as the callers'
    // left offsets assume. The top row sets its own margins.
    coluna->setContentsMargins(0, 0, 0, 12);
    auto* topo = new QHBoxLayout;
    topo->setContentsMargins(14, 14, 14, 10);
    topo->setSpacing(14);
    std::optional<QStyle::StandardPixmap> simbolo;
    switch (icon) {
        case Icon::Information: simbolo = QStyle::SP_MessageBoxInformation; break;
        case Icon::Warning: simbolo = QStyle::SP_MessageBoxWarning; break;
        case Icon::Error: simbolo = QStyle::SP_MessageBoxCritical; break;
        case Icon::Question: simbolo = QStyle::SP_MessageBoxQuestion; break;
        case Icon::None: break;
    }
    if (simbolo) {
        // The message box's own icon: the application's style at its size.
        QStyle* estilo = QApplication::style();
        const int lado = estilo->pixelMetric(QStyle::PM_MessageBoxIconSize);
        auto* figura = new QLabel;
        figura->setObjectName("icone");
        // Drawn at the screen's pixel ratio so the icon stays sharp on high-density screens.
        figura->setPixmap(estilo->standardIcon(*simbolo).pixmap(QSize(lado, lado), qApp->devicePixelRatio()));
        figura->setAlignment(Qt::AlignTop);
        topo->addWidget(figura);
    }
    auto* mensagem = new QLabel(shown(text));
    mensagem->setObjectName("texto");
    // Plain text, so text that looks like markup is shown as written.
    mensagem->setTextFormat(Qt::PlainText);
    topo->addWidget(mensagem, 1);
    coluna->addLayout(topo);

    // The buttons stand where the caller placed them: a row without a layout
    // whose left edge is the box's.
    auto* linha = new QWidget;
    linha->setObjectName("botoes");
    // Buttons are positioned only when there is at least one button and each has a left offset.
    // Extra offsets are ignored. With fewer offsets, the buttons fall back to a row pushed right
    // by a stretch.
    const bool posicionados = buttons.left.size() >= buttons.texts.size() && !buttons.texts.empty();
    QHBoxLayout* fila = nullptr;
    if (!posicionados) {
        fila = new QHBoxLayout(linha);
        fila->setContentsMargins(14, 0, 14, 0);
        fila->addStretch(1);
    }
    int direita = 0, altura = 0;
    for (size_t i = 0; i < buttons.texts.size(); ++i) {
        auto* b = new QPushButton(QString::fromStdString(buttons.texts[i]), linha);
        if (buttons.handCursor) b->setCursor(Qt::PointingHandCursor);
        const QSize dica = b->sizeHint();
        const int largura = buttons.width > 0 ? buttons.width : dica.width();
        if (posicionados) {
            // Each button sits at its caller's offset on the row's top edge. Its width is
            // buttons.width when positive, else its own size hint.
            b->setGeometry(buttons.left[i], 0, largura, dica.height());
            direita = std::max(direita, buttons.left[i] + largura);
            altura = std::max(altura, dica.height());
        } else {
            if (buttons.width > 0) b->setFixedWidth(largura);
            fila->addWidget(b);
        }
        // The first button is the default, so Enter picks index 0.
        if (i == 0) b->setDefault(true);
        // Capturing box by reference holds because the buttons can only be clicked while exec runs
        // below.
        QObject::connect(b, &QPushButton::clicked, &box, [&box, i] { box.done(int(i) + 1); });
    }
    if (posicionados) {
        linha->setFixedHeight(altura);
        // A row without a layout must be sized by hand. Example: buttons at 20 and 130, each 100
        // wide, give direita 230 and a minimum width of 244.
        linha->setMinimumWidth(direita + 14);
    }
    coluna->addWidget(linha);
    // Closed without a choice (Esc, the title bar, the program ending):
    // the caller's cancel.
    const int escolha = box.exec();
    if (escolha <= 0 || escolha > int(buttons.texts.size())) return buttons.cancel();
    return escolha - 1;
}

namespace {

// The file list's dates as the program writes dates (the default locale),
// where Qt's model writes them in the system's.
class DatasDoPrograma : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Only the display text of column 3, QFileSystemModel's modification-date column, is
    // rewritten. Invalid dates and every other role pass through unchanged.
    QVariant data(const QModelIndex& i, int role) const override {
        if (role == Qt::DisplayRole && i.column() == 3)
            if (auto* fs = qobject_cast<QFileSystemModel*>(sourceModel())) {
                const QDateTime quando = fs->lastModified(mapToSource(i));
                if (quando.isValid()) return QLocale().toString(quando, QLocale::ShortFormat);
            }
        return QIdentityProxyModel::data(i, role);
    }
};

// Qt's own dialog, the same wherever the program runs: in the detailed
// view, wide enough for the court's long file names (which differ only in
// their month), its name column as wide as the longest name of the folder.
std::optional<QString> escolheArquivo(const std::string& caption, const std::string& start, const std::string& filter,
                                      QFileDialog::FileMode modo, QFileDialog::AcceptMode aceitacao) {
    // A dialog of the desktop's would be no widget the panels see being shown.
    FloatingPanel::stepAsideAll();
    QFileDialog dialogo(owner(), QString::fromStdString(caption), QString::fromStdString(start),
                        QString::fromStdString(filter));
    dialogo.setObjectName("dialogoArquivos");
    // Qt's own dialog is needed for setProxyModel and for finding its file list below. A native
    // dialog uses neither.
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setFileMode(modo);
    dialogo.setAcceptMode(aceitacao);
    if (modo == QFileDialog::Directory) dialogo.setOption(QFileDialog::ShowDirsOnly);
    dialogo.setViewMode(QFileDialog::Detail);
    dialogo.setProxyModel(new DatasDoPrograma(&dialogo));
    // Used when there is neither an owner's screen nor a primary screen.
    QRect tela(0, 0, 1024, 768);
    if (QScreen* s = (owner() ? owner()->screen() : QGuiApplication::primaryScreen())) tela = s->availableGeometry();
    // Example: an available area of 1920 by 1040 gives min(1728, 980) by min(832, 600), which is
    // 980 by 600. An area of 1024 by 768 gives 921 by 600.
    dialogo.resize(std::min(tela.width() * 9 / 10, 980), std::min(tela.height() * 8 / 10, 600));
    // When no such child is found, the columns keep the widths the dialog gives them.
    if (auto* lista = dialogo.findChild<QTreeView*>("treeView")) {
        auto* fs = dialogo.findChild<QFileSystemModel*>();
        auto larguraDosNomes = [lista] {
            // The name whole, the other columns as they need.
            lista->resizeColumnToContents(0);
            for (int c = 1; c < lista->header()->count(); ++c) lista->resizeColumnToContents(c);
        };
        // directoryLoaded fires once a folder's contents have been read in the background, and
        // layoutChanged after sorting. Using lista as the context drops both connections with the
        // list.
        if (fs) QObject::connect(fs, &QFileSystemModel::directoryLoaded, lista, larguraDosNomes);
        QObject::connect(lista->model(), &QAbstractItemModel::layoutChanged, lista, larguraDosNomes);
    }
    if (dialogo.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList escolhidos = dialogo.selectedFiles();
    // An empty first entry counts as no choice.
    if (escolhidos.isEmpty() || escolhidos.front().isEmpty()) return std::nullopt;
    return escolhidos.front();
}

}  // namespace

std::optional<std::string> QtPrompts::chooseFolder(const std::string& caption, const std::string& start) {
    // The empty filter sets no name filter on the dialog.
    auto d = escolheArquivo(caption, start, "", QFileDialog::Directory, QFileDialog::AcceptOpen);
    if (!d) return std::nullopt;
    return d->toStdString();
}

std::optional<std::string> QtPrompts::openFile(const std::string& caption, const std::string& filter,
                                               const std::string& start) {
    auto f = escolheArquivo(caption, start, filter, QFileDialog::ExistingFile, QFileDialog::AcceptOpen);
    if (!f) return std::nullopt;
    return f->toStdString();
}

std::optional<std::string> QtPrompts::saveFile(const std::string& caption, const std::string& filter,
                                               const std::string& start) {
    auto f = escolheArquivo(caption, start, filter, QFileDialog::AnyFile, QFileDialog::AcceptSave);
    if (!f) return std::nullopt;
    return f->toStdString();
}

bool QtPrompts::launch(const std::string& target, const std::string& arguments, const std::string& workingDir) {
    QString t = QString::fromStdString(target);
    // Web addresses go to the desktop's handler for URLs.
    if (t.startsWith("http://") || t.startsWith("https://")) return QDesktopServices::openUrl(QUrl(t));
    QFileInfo info(t);
    // Executables other than batch files run as detached processes. Their arguments are split by
    // QProcess::splitCommand, which honours quotes. Arguments are not passed to targets sent to
    // the desktop's opener.
    if (info.isFile() && info.isExecutable() && !t.endsWith(".bat", Qt::CaseInsensitive)) {
        QStringList args;
        if (!arguments.empty()) args = QProcess::splitCommand(QString::fromStdString(arguments));
        return QProcess::startDetached(t, args, QString::fromStdString(workingDir));
    }
    // Documents, folders and the court's batch files go to the desktop's opener.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(t));
}

void QtPrompts::terminating(int code) {
    // Before the event loop runs (a refusal at start-up) the end waits for it.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(code);
    else
        QTimer::singleShot(0, qApp, [code] { QCoreApplication::exit(code); });
}

}  // namespace plat
