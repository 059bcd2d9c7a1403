#include "appserver/Engine.h"

#include "appserver/postgres/PostgresEngine.h"
#include "appserver/sqlite/SqliteEngine.h"

namespace appserver {

std::unique_ptr<Engine> Engine::create(Dialect dialect) {
    if (dialect == Dialect::PostgreSQL)
        return std::make_unique<PostgresEngine>();
    return std::make_unique<SqliteEngine>();
}

} // namespace appserver
