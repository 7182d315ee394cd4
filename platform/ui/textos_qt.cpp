/*
 * Supplies Portuguese for a few of Qt's own texts through a QTranslator subclass that answers from
 * a fixed table. instalaTextosQtFaltantes gives one instance to the application object as its
 * parent and installs it, at most once per application.
 */
#include "platform/ui/textos_qt.h"

#include <QCoreApplication>
#include <QTranslator>
#include <cstring>

namespace plat {
namespace {

struct Texto {
    const char* contexto;
    const char* original;
    const char* portugues;
};

// The kinds of entry the file dialogs list; "%1 File" is a file of extension %1.
constexpr Texto kTextos[] = {
    {"QAbstractFileIconProvider", "Folder", "Pasta"},
    {"QAbstractFileIconProvider", "File", "Arquivo"},
    {"QAbstractFileIconProvider", "%1 File", "Arquivo %1"},
    {"QAbstractFileIconProvider", "Drive", "Unidade"},
    {"QAbstractFileIconProvider", "Alias", "Atalho"},
    {"QAbstractFileIconProvider", "Shortcut", "Atalho"},
};

class TextosFaltantes : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    // Needs an exact match of both context and source text. The disambiguation and plural count
    // are ignored, so "%1 File" comes back with %1 still in it for the caller to fill. A miss
    // returns a null string, which lets Qt go on to its other translators.
    QString translate(const char* contexto, const char* original, const char*, int) const override {
        if (!contexto || !original) return {};
        for (const Texto& t : kTextos)
            if (std::strcmp(t.contexto, contexto) == 0 && std::strcmp(t.original, original) == 0)
                return QString::fromUtf8(t.portugues);
        return {};
    }
};

}  // namespace

bool instalaTextosQtFaltantes() {
    if (!QCoreApplication::instance()) return false;
    const QString nome = QStringLiteral("textosQtFaltantes");
    if (QCoreApplication::instance()->findChild<QTranslator*>(nome, Qt::FindDirectChildrenOnly)) return true;
    auto* t = new TextosFaltantes(QCoreApplication::instance());
    t->setObjectName(nome);
    if (QCoreApplication::installTranslator(t)) return true;
    delete t;
    return false;
}

}  // namespace plat
