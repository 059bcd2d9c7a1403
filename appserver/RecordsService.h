// Runs a provider's statement for "get records" and streams the packet (metadata, then rows).
//
// Rules of use: one call per request, on the request's thread and database. The statement is the
// provider's fixed statement, or else the client's command text, which must be exactly one read
// statement; every placeholder needs an assigned parameter; a company-keyed provider answers only
// rows of the session user's companies. Refusals are thrown as ServerError.
#pragma once

#include "appserver/ProviderRegistry.h"
#include "platform/data/DataPacket.h"

#include <cstddef>
#include <functional>
#include <string>

namespace appserver {

class Database;
class Session;

class RecordsService {
public:
    //! Takes the packet's bytes written so far (it empties the string); false when nobody takes them.
    using Flush = std::function<bool(std::string& bytes)>;
    //! Bytes of packet a streamed reply gathers before handing them on.
    static constexpr std::size_t kFlushBytes = 128 * 1024;

    //! Writes the packet of the provider's rows into body; answers the number of rows. With flush,
    //! every kFlushBytes of rows are handed to it as they are written (body then holds only the
    //! rest); when flush answers false the statement stops and ServerError is thrown.
    static int getRecords(Session& session, Database& db, const ProviderDef& provider,
                          const QString& commandText, const platform::ParamList& params, std::string& body,
                          const Flush& flush = {});

    //! The statement a provider runs for a command text (fixed statement, or the checked client text).
    static QString statementFor(const ProviderDef& provider, const QString& commandText);
    //! The named parameters of a statement as bound values; throws for a missing or unassigned one.
    static QVariantMap bindParameters(const QString& statement, const platform::ParamList& params);
};

} // namespace appserver
