#pragma once
#include <string>

// The program's file version: major.minor.release.build.
std::string VERSAO_EXE();
