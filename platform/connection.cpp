/*
 * Attaches only when not yet attached, running beforeConnect first; database() opens on every
 * call.
 */
#include "platform/connection.h"

namespace plat {

void Connection::open() {
    if (db_.attached()) return;
    if (beforeConnect) beforeConnect(*this);
    db_ = Database::attach(params);
}

void Connection::close() { db_.detach(); }

Database& Connection::database() {
    open();
    return db_;
}

}  // namespace plat
