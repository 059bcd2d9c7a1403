// Applies a client's delta to a provider's table: one transaction per apply, per-record errors.
//
// Rules of use: one call per request, on the request's thread and database. Order of work: check
// everything that refuses the whole apply before the transaction: log-in, table (DtsPTemporal: only
// its append tables, by insert), keys, then every record: the session's rights for its kind
// ("permiso"), integers of integer columns (whole and in range, "solicitud"), originals (keys of an
// UPDATE or DELETE and every column an UPDATE changes, "solicitud"), companies of a company-keyed
// table (old and new values among the session's, "permiso"). Then, inside the transaction, each
// record under its own savepoint: a record that fails is rolled back to its savepoint and reported,
// the others stand. When more records fail than maxErrors (>= 0) the whole transaction is rolled
// back. UPDATE and DELETE find the row by the key fields' original values and only among the
// session's companies; both also compare the originals they carry (an UPDATE those of the columns
// it changes, a DELETE all it was given, audit columns aside): a row changed meanwhile answers
// "registro_cambiado" and is not written. New rows get the
// provider's server-numbered columns (max + 1 in the group, under the engine's lock) and the audit
// columns act_usua/act_hora when the table has them; those values are sent back as assigned.
// A lock conflict retries the whole apply a few times before it is reported. An apply of one record
// that one statement writes (a modify, a delete without dependent tables, an insert without server
// numbering) runs that statement in autocommit: the engine applies it whole or not at all, and on
// PostgreSQL it is one database round trip instead of three.
#pragma once

#include "appserver/ProviderRegistry.h"
#include "platform/data/DataPacket.h"

#include <functional>

namespace appserver {

class Database;
class Session;

class ApplyService {
public:
    //! Called after each record is applied, before the commit (after it for an apply in autocommit; a
    //! seam for crash tests; empty by default).
    using RecordHook = std::function<void(int recordIndex)>;

    //! Applies the delta; throws ServerError for what refuses the whole apply.
    static platform::ApplyResult apply(Session& session, Database& db, const ProviderDef& provider,
                                       const QString& commandText, const platform::Delta& delta,
                                       int maxErrors, const RecordHook& afterRecord = {});
    //! The table a provider's applies go to (upper case); throws when it has none.
    static QString targetTable(const ProviderDef& provider, const QString& commandText,
                               const QString& deltaTable);
};

} // namespace appserver
