#pragma once
// Demo installations for the tests that run the program's work on the demo:
// gera_demo runs once per binary, schema and arguments for every test
// process, and each test gets its own copy to change.

#include <filesystem>
#include <string>

namespace testsupport {

// A copy at `destino` of the demo `geraDemo` makes with `argumentos`
// ("--journal-rows 3000 --seed 7"); its settings name `destino`. False when
// gera_demo failed.
bool copiaDemo(const std::string& geraDemo, const std::filesystem::path& destino, const std::string& argumentos);

}  // namespace testsupport
