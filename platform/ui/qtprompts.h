#pragma once
// The prompts of a running program: Qt message boxes and dialogs, and the
// desktop's opener for documents, pages and programs.

#include "platform/prompts.h"

class QDialogButtonBox;
class QString;
class QMessageBox;
class QWidget;

namespace plat {

// The few standard buttons the program uses (OK, Cancelar, Sim, Não,
// Fechar) in Portuguese when Qt's own translations are not installed: a
// button still reading Qt's English default gets the program's text.
void portugueseButtons(QDialogButtonBox& box);
void portugueseButtons(QMessageBox& box);

// The width a window needs for its caption to read whole in its title bar.
int titleWidth(const QString& caption);

class QtPrompts : public Prompts {
public:
    Answer message(const std::string& caption, const std::string& text, Icon icon, Buttons buttons) override;
    Answer ask(const std::string& caption, const std::string& text, Icon icon, Buttons buttons,
               Answer defaultAnswer) override;
    int choose(const std::string& caption, const std::string& text, Icon icon, const NamedButtons& buttons) override;
    std::optional<std::string> chooseFolder(const std::string& caption, const std::string& start) override;
    std::optional<std::string> openFile(const std::string& caption, const std::string& filter,
                                        const std::string& start) override;
    std::optional<std::string> saveFile(const std::string& caption, const std::string& filter,
                                        const std::string& start) override;
    bool launch(const std::string& target, const std::string& arguments, const std::string& workingDir) override;
    void terminating(int code) override;

private:
    Answer show(const std::string& caption, const std::string& text, Icon icon, Buttons buttons,
                const Answer* defaultAnswer);
};

}  // namespace plat
