/*
 * Shows a small frameless, always-on-top wait panel and tracks nested steps on it. TFrmAguarde
 * keeps a stack of outer step texts: beginStep saves the current text and sets a new one, and
 * endStep restores the saved text, hiding the panel when the stack empties. A text change is
 * stored as pending and painted only when the repaint clock says a repaint is due. TPainelAguarde
 * creates the panel on the first step, publishes it in FrmAguarde, and deletes it when the last
 * step ends.
 */
#include "app/ui/Aguarde.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>

// This points at the panel of the current outermost step, or is null. The panel's destructor
// clears it when it still points at that panel.
TFrmAguarde* FrmAguarde = nullptr;

const char* const TFrmAguarde::TEXTO_INICIAL = "Calculando...";

namespace {

const QColor FUNDO(33, 52, 66);

QPixmap fundo() {
    QPixmap p(238, 51);
    QPainter pintor(&p);
    QLinearGradient g(0, 0, 0, 51);
    g.setColorAt(0, QColor(51, 98, 115));
    g.setColorAt(1, FUNDO);
    pintor.fillRect(p.rect(), g);
    return p;
}

QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto, QRect onde, Qt::Alignment alinhamento) {
    auto* l = new QLabel(texto, pai);
    l->setObjectName(nome);
    l->setGeometry(onde);
    l->setAlignment(alinhamento);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(pal);
    return l;
}

}  // namespace

TFrmAguarde::TFrmAguarde(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("FrmAguarde");
    // The panel must not take the keyboard from the window working under it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(238, 51);
    setWindowOpacity(220.0 / 255.0);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, FUNDO);
    setPalette(pal);
    setAutoFillBackground(true);

    Img = new QLabel(this);
    Img->setObjectName("Img");
    Img->setGeometry(0, 0, 238, 51);
    Img->setScaledContents(true);
    Img->setPixmap(fundo());

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(2, 2, 48, 48);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(48, 48));

    Label2 = rotulo(this, "Label2", "Aguarde...", QRect(56, 1, 178, 15), Qt::AlignRight | Qt::AlignTop);
    QFont negrito = Label2->font();
    negrito.setBold(true);
    Label2->setFont(negrito);

    Label1 = rotulo(this, "Label1", QString::fromUtf8(TEXTO_INICIAL), QRect(56, 14, 178, 25), Qt::AlignCenter);
    QFont f("Tahoma");
    f.setPixelSize(13);
    f.setBold(true);
    f.setItalic(true);
    Label1->setFont(f);

    label_detalhe = rotulo(this, "label_detalhe", "", QRect(56, 37, 178, 13), Qt::AlignCenter);
    LARQ = rotulo(this, "LARQ", "", QRect(56, 60, 178, 13), Qt::AlignCenter);

    progresso = new QProgressBar(this);
    progresso->setObjectName("progresso");
    progresso->setGeometry(0, 45, 238, 6);
    progresso->setRange(0, 100);
    progresso->setTextVisible(false);
    progresso->hide();
}

TFrmAguarde::~TFrmAguarde() {
    if (FrmAguarde == this) FrmAguarde = nullptr;
}

void TFrmAguarde::MOSTRA() {
    // A text held back by the repaint clock is put in place first, even when the panel then stays
    // hidden.
    if (temPendente_) {
        Label1->setText(QString::fromStdString(pendente_));
        temPendente_ = false;
    }
    // A box still showing keeps the panel out of its way.
    if (!mayComeBack()) return;
    QScreen* tela = parentWidget() ? parentWidget()->screen() : nullptr;
    if (!tela) tela = QGuiApplication::primaryScreen();
    if (tela) move(tela->availableGeometry().center() - rect().center());
    show();
    raise();
    repaint();
    // A new window is painted once the window system has shown it: let
    // those events in, and nothing the user typed or clicked meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The repaint time is recorded so that setText waits for the clock before painting again.
    clock_.mark(plat::RepaintClock::Clock::now());
}

void TFrmAguarde::volta() {
    // The panel reappears only inside a step, and only when steppedAside and mayComeBack both
    // allow it.
    if (steppedAside() && !outer_.empty() && mayComeBack()) {
        show();
        raise();
    }
}

void TFrmAguarde::pinta() {
    if (temPendente_) {
        Label1->setText(QString::fromStdString(pendente_));
        temPendente_ = false;
    }
    volta();
    if (isVisible()) Label1->repaint();
    clock_.mark(plat::RepaintClock::Clock::now());
}

void TFrmAguarde::setText(const std::string& text) {
    pendente_ = text;
    temPendente_ = true;
    // Quick successive calls only store the text. The latest one is painted once the clock says a
    // repaint is due.
    if (clock_.due(plat::RepaintClock::Clock::now())) pinta();
}

void TFrmAguarde::beginStep(const std::string& text) {
    // The text saved for the outer step is the pending one when it was never painted, so restoring
    // it loses nothing.
    outer_.push_back(temPendente_ ? pendente_ : Label1->text().toStdString());
    pendente_ = text;
    temPendente_ = true;
    try {
        // The first step positions and shows the panel; inner steps only repaint it.
        if (outer_.size() == 1)
            MOSTRA();
        else
            pinta();
    } catch (...) {
        // When showing fails, the step is undone before rethrowing so the stack stays balanced.
        endStep();
        throw;
    }
}

void TFrmAguarde::endStep() noexcept {
    // An endStep with no open step does nothing.
    if (outer_.empty()) return;
    pendente_ = std::move(outer_.back());
    temPendente_ = true;
    outer_.pop_back();
    // Painting errors are swallowed here, since endStep must not throw.
    try {
        if (outer_.empty()) {
            // On the outermost end the panel is hidden and the text is set directly, so the next
            // MOSTRA starts from it.
            hide();
            Label1->setText(QString::fromStdString(pendente_));
            temPendente_ = false;
        } else {
            pinta();
        }
    } catch (...) {
    }
}

// ---------------------------------------------------------------------------

TPainelAguarde::~TPainelAguarde() { delete painel_.data(); }

void TPainelAguarde::setText(const std::string& text) {
    if (painel_) painel_->setText(text);
}

void TPainelAguarde::beginStep(const std::string& text) {
    // Only the first of nested steps makes a panel. Every call counts in the depth, even when the
    // panel is already gone.
    if (profundidade_ == 0) {
        auto* painel = new TFrmAguarde(owner_);
        painel_ = painel;
        FrmAguarde = painel;
        try {
            painel->beginStep(text);
        } catch (...) {
            // A panel that failed to show is deleted and the depth is left unchanged, so the next
            // beginStep creates a new one.
            delete painel;
            throw;
        }
    } else if (painel_) {
        painel_->beginStep(text);
    }
    ++profundidade_;
}

void TPainelAguarde::endStep() noexcept {
    if (profundidade_ == 0) return;
    --profundidade_;
    // The depth still counts down when the panel is already gone, keeping it paired with
    // beginStep.
    if (!painel_) return;
    painel_->endStep();
    // The panel is deleted when the last step ends; its destructor clears FrmAguarde.
    if (profundidade_ == 0) delete painel_.data();
}
