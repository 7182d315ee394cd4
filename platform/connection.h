#pragma once
// A named connection that attaches on first use, after running its
// before-connect handler (which sets the database file and may refuse).

#include <functional>
#include <string>

#include "platform/database.h"

namespace plat {

class Connection {
public:
    explicit Connection(std::string name = "") : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    ConnectParams params;
    // Runs before every attach; it may change `params` or throw to refuse.
    std::function<void(Connection&)> beforeConnect;

    bool connected() const { return db_.attached(); }
    void open();
    void close();
    // The attached database, attaching first when needed.
    Database& database();

    bool inTransaction() const { return db_.attached() && db_.inTransaction(); }

private:
    std::string name_;
    Database db_;
};

}  // namespace plat
