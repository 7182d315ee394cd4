#pragma once
// The one guard of the windows' handlers. Qt leaves an exception that
// leaves a slot undefined, so every handler runs inside GUARDA and its
// exception goes to the application's handler (ROTEIA_EXCECAO), which shows
// it or, for plat::ProgramTerminated, ends the event loop. Windows connect
// their signals with CONECTA, which puts the guard around the handler.

#include <QObject>
#include <cstddef>
#include <exception>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "app/ui/aplicacao.h"

template <typename F>
void GUARDA(F&& f) noexcept {
    try {
        std::forward<F>(f)();
    } catch (...) {
        ROTEIA_EXCECAO(std::current_exception());
    }
}

namespace guarda_detalhe {

// How many of the signal's leading arguments the handler takes (Qt lets a
// handler take fewer than the signal gives).
template <typename F, typename Tupla, std::size_t N>
constexpr bool aceita() {
    return []<std::size_t... I>(std::index_sequence<I...>) {
        return std::is_invocable_v<F&, std::tuple_element_t<I, Tupla>...>;
    }(std::make_index_sequence<N>{});
}

template <typename F, typename Tupla, std::size_t N = std::tuple_size_v<Tupla>>
constexpr std::size_t aridade() {
    if constexpr (aceita<F, Tupla, N>()) {
        return N;
    } else {
        static_assert(N > 0, "the handler cannot take the signal's arguments");
        return aridade<F, Tupla, N - 1>();
    }
}

template <typename F, typename... A>
void chama(F& f, A&... a) {
    using Tupla = std::tuple<A&...>;
    Tupla t(a...);
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        std::invoke(f, std::get<I>(t)...);
    }(std::make_index_sequence<aridade<F, Tupla>()>{});
}

}  // namespace guarda_detalhe

// connect(emissor, sinal, contexto, funcao) with the guard around `funcao`;
// `contexto` ends the connection when destroyed, as in QObject::connect.
template <typename Emissor, typename Sinal, typename Funcao>
QMetaObject::Connection CONECTA(const Emissor* emissor, Sinal sinal, const QObject* contexto, Funcao funcao) {
    return QObject::connect(emissor, sinal, contexto, [funcao = std::move(funcao)](auto&&... args) mutable -> void {
        GUARDA([&] { guarda_detalhe::chama(funcao, args...); });
    });
}

// A member function of `receptor` as the handler.
template <typename Emissor, typename Sinal, typename Receptor, typename Classe, typename R, typename... P>
    requires std::is_base_of_v<Classe, Receptor>
QMetaObject::Connection CONECTA(const Emissor* emissor, Sinal sinal, Receptor* receptor, R (Classe::*metodo)(P...)) {
    return CONECTA(emissor, sinal, receptor, [receptor, metodo](P... p) { (receptor->*metodo)(p...); });
}
