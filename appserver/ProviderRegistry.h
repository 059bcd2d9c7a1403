// The providers of the server, by name: what each one reads and where its changes go.
//
// Rules of use: fill once at start-up (Registration.h), then only read. A provider with a
// fixedStatement runs that statement and ignores the client's command text; otherwise the client's
// command text runs, and only when it is exactly one read statement (SELECT or WITH); every
// placeholder needs a parameter. Applies go only to mainTable (an empty mainTable refuses applies),
// UPDATE and DELETE find the row by keyFields. A `temporal` provider ("DtsPTemporal") has no fixed
// table: its applies go only to the one table its statement reads, and only when that table is one
// of its appendTables (the logs the client writes through it), by insert. Applies of a provider
// with programRights need the session's rights (edit, insert, delete flags). Provider names are
// matched case-sensitively, as the client spells them.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace appserver {

//! A column the server numbers on insert: max + 1 within the group (e.g. rmt_inca per cod_empr).
struct ServerNumbering {
    QString column;           //!< lower case, e.g. "rmt_inca"
    QStringList groupColumns; //!< lower case, e.g. {"cod_empr"}; empty numbers the whole table
};

struct ProviderDef {
    QString name;              //!< "DtsPNmIncap"
    QString mainTable;         //!< upper case, "NM_INCAP"; empty: read only
    QStringList keyFields;     //!< lower case; empty: taken from the table's primary key
    bool companyKeyed = false; //!< rows limited to the session user's companies
    QString companyColumn = QStringLiteral("cod_empr"); //!< the column companyKeyed filters on
    QList<ServerNumbering> numbering;                   //!< columns the server assigns on insert
    QString fixedStatement; //!< server-side statement replacing the client's command text
    bool temporal = false;  //!< applies go to the table the statement reads
    QStringList
        appendTables; //!< temporal: the only tables (upper case) its applies may write, by insert only
    bool programRights = true; //!< applies need the edit/insert/delete flags of the session's rights string
    bool requiresLogin = true; //!< refused for a session that has not logged in
    //! Tables (upper case) whose rows sharing the deleted row's key columns are deleted with it, in
    //! the same transaction (a note's mail details go with the note).
    QStringList cascadeDeletes;
    //! The placeholder of fixedStatement that stands for the session's own user code: the server binds
    //! it to Session::userCode whatever value the client sends (private notes reach only their owner).
    QString sessionUserParameter;
    //! A condition every UPDATE and DELETE of the provider adds to the key, where :own_user stands for
    //! the session's user code: a row outside it is not found (another user's private note).
    QString ownRowsCondition;
};

class ProviderRegistry {
public:
    //! Registers (or replaces) a provider.
    void add(const ProviderDef& def);
    //! The provider of that name, or nullptr.
    const ProviderDef* find(const QString& name) const;
    //! Names of every provider, sorted.
    QStringList names() const;

private:
    QHash<QString, ProviderDef> providers_;
};

} // namespace appserver
