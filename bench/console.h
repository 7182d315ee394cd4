#pragma once
// The benches' user: messages go to the console on one line each, and every
// question gets the answer the bench was given.

#include <iostream>
#include <string>

#include "platform/prompts.h"

namespace bench {

struct PromptsConsole : plat::Prompts {
    explicit PromptsConsole(plat::Answer resposta = plat::Answer::No) : resposta_(resposta) {}
    plat::Answer message(const std::string& caption, const std::string& text, plat::Icon, plat::Buttons) override {
        std::string t = text;
        for (char& c : t)
            if (c == '\r' || c == '\n') c = ' ';
        std::cout << "  [" << caption << "] " << t << "\n";
        return plat::Answer::Ok;
    }
    plat::Answer ask(const std::string&, const std::string&, plat::Icon, plat::Buttons, plat::Answer) override {
        return resposta_;
    }

private:
    plat::Answer resposta_;
};

}  // namespace bench
