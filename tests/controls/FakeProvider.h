// A provider for tests: answers every statement with the rows of a fixed table, records the
// statements it was asked for, and fails on demand as the server would.
#pragma once

#include "platform/data/DataPacket.h"
#include "platform/data/Exceptions.h"

#include <QStringList>

namespace controls_test {

class FakeProvider : public platform::IProvider {
public:
    platform::DataPacket packet; //!< what every open answers
    QStringList statements;      //!< every command text asked for, in order
    QString failWith;            //!< when not empty, the next open fails with this message

    platform::DataPacket getRecords(const QString&, const QString& commandText,
                                    const platform::ParamList&) override {
        statements.append(commandText);
        if (!failWith.isEmpty()) {
            const QString message = failWith;
            failWith.clear();
            throw platform::EDatabaseError(message);
        }
        return packet;
    }

    platform::ApplyResult applyUpdates(const QString&, const QString&, const platform::Delta&, int) override {
        return {};
    }

    //! The last statement asked for.
    QString last() const { return statements.isEmpty() ? QString() : statements.last(); }
};

//! A column of the incapacity table's shape.
inline platform::FieldDef column(const char* name, platform::FieldType type, int size = 0) {
    platform::FieldDef def;
    def.name = QString::fromLatin1(name);
    def.type = type;
    def.size = size;
    return def;
}

} // namespace controls_test
