// The records and changes that travel between a client dataset and its provider, as plain values.
//
// A DataPacket is what a provider answers to "get records": the field definitions (with types,
// sizes, required and provider flags, key fields) and the rows, each row one value per field kept in
// a compact typed layout (PacketRows, CompactRow).
// A Delta is what a client dataset sends to "apply updates": one DeltaRecord per changed record,
// with the original and the new values. IProvider is the transport between the two; the real one
// talks to the application server (platform/remote), tests may plug in their own.
#pragma once

#include "platform/data/FieldType.h"
#include "platform/data/PacketRows.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

namespace platform {

//! One field of a packet, as the provider describes it.
struct FieldDef {
    QString name; //!< column name as the statement returns it (lower case in this module)
    FieldType type = FieldType::String;
    int size = 0; //!< characters for text types, 0 otherwise
    bool required = false;
    bool readOnly = false;
    ProviderFlags providerFlags = pfDefault;
    QString originTable; //!< upper-case table the column comes from, empty for expressions
};

//! A typed parameter of a statement.
enum class ParamDirection { Input, Output, InputOutput };
struct ParamValue {
    QString name; //!< without the leading ':'
    FieldType type = FieldType::Unknown;
    QVariant value; //!< unassigned is an error on the server ("missing parameter")
    ParamDirection direction = ParamDirection::Input;
};
using ParamList = QVector<ParamValue>;

//! What "get records" answers.
struct DataPacket {
    QVector<FieldDef> fields;
    QStringList keyFields; //!< field names of the primary key, in order
    PacketRows rows;       //!< rows[r][f], one value per field
};

//! The status of one record in a change log or a delta.
enum class UpdateKind { Modify, Insert, Delete };

//! One changed record. oldValues holds the values as read (empty for an insert);
//! newValues the values now (empty for a delete); in a modify an unassigned new value
//! means "not changed".
struct DeltaRecord {
    UpdateKind kind = UpdateKind::Modify;
    QVector<QVariant> oldValues;
    QVector<QVariant> newValues;
};

//! What "apply updates" sends.
struct Delta {
    QString tableName; //!< the table changes go to (the dataset's main table)
    QVector<FieldDef> fields;
    QStringList keyFields;
    QVector<DeltaRecord> records;
};

//! A record the provider rejected.
struct ApplyError {
    int recordIndex = -1;            //!< index into Delta::records
    QString code;                    //!< stable error code (see the message catalogue)
    QString message;                 //!< Spanish user text
    QString detail;                  //!< technical detail, never shown as the user's message
    QVector<QVariant> currentValues; //!< the row as it is now, one value per field of the client's delta
                                     //!< (unassigned for a field that is no column; empty when gone)
    //! The row as it is now, every column of the table by name (empty when gone): what the server
    //! answers, since a delta carries only the fields its records need; the client maps it onto its
    //! own fields as currentValues.
    QVector<QPair<QString, QVariant>> currentRow;
};

//! Values the server assigned to a record it applied (a new key, audit columns).
struct AssignedValues {
    int recordIndex = -1;
    QVector<QPair<QString, QVariant>> values; //!< field name, value
};

//! What "apply updates" answers.
struct ApplyResult {
    int errorCount = 0;
    QVector<ApplyError> errors;
    QVector<AssignedValues> assigned;
};

//! The transport between a client dataset and a named provider.
//! Failures of the transport itself (connection lost, unknown provider) are thrown as
//! platform exceptions carrying the Spanish message; per-record rejections come back in ApplyResult.
class IProvider {
public:
    virtual ~IProvider() = default;
    //! Runs the provider's statement (commandText when not empty) with the parameters.
    virtual DataPacket getRecords(const QString& providerName, const QString& commandText,
                                  const ParamList& params) = 0;
    //! Applies the delta in one transaction; maxErrors -1 means no limit.
    virtual ApplyResult applyUpdates(const QString& providerName, const QString& commandText,
                                     const Delta& delta, int maxErrors) = 0;
};

} // namespace platform
