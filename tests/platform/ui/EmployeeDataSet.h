// A small in-memory employee dataset for the user-interface tests, plus the scripted dialogs and a
// recording exception handler every case starts with.
#pragma once

#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/ExceptionGuard.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

//! Readable QString and QStringList values in GoogleTest messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '[' << list.join(", ").toStdString() << ']';
}

//! A field definition of a test packet.
inline platform::FieldDef fieldDef(const QString& name, platform::FieldType type, int size = 0,
                                   bool required = false) {
    platform::FieldDef def;
    def.name = name;
    def.type = type;
    def.size = size;
    def.required = required;
    return def;
}

class EmployeeDataSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        dialogs = std::make_unique<platform::ScriptedDialogs>(
            [](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });
        // The empty handler leaves the guard's default in force. The call hands back the handler
        // it replaces, which TearDown() reinstalls so that one case cannot change the next.
        savedHandler = platform::ExceptionGuard::setHandler({});
        // The three rows (ANA, LUIS, MARTA) are loaded before the source is attached, so the
        // source gets a dataset that already has fields and data.
        open(3);
        source.setDataSet(&employees);
    }

    void TearDown() override {
        // Undoes SetUp() in reverse, so the source lets go of the dataset while the scripted
        // dialogs still exist to report a failure.
        source.setDataSet(nullptr);
        platform::ExceptionGuard::setHandler(savedHandler);
        dialogs.reset();
    }

    //! Opens the dataset on rows employees 1..count (names "ANA", "LUIS", "MARTA", ...).
    void open(int count) {
        using platform::FieldType;
        platform::DataPacket packet;
        packet.fields = {
            fieldDef("cod_empl", FieldType::Integer, 0, true), fieldDef("nom_empl", FieldType::String, 10),
            fieldDef("ind_prga", FieldType::String, 1), fieldDef("est_inca", FieldType::String, 1)};
        packet.keyFields = {"cod_empl"};
        // The three arrays are read with the same index, so each needs as many entries as the
        // modulus in the loop, five.
        static const char* names[] = {"ANA", "LUIS", "MARTA", "PEDRO", "SOFIA"};
        static const char* flags[] = {"S", "N", "S", "N", "S"};
        static const char* states[] = {"A", "I", "X", "A", "I"};
        // The key is i + 1 and stays unique, while the other columns repeat after five rows. For
        // example, i = 6 gives key 7 with "LUIS", "N" and "I".
        for (int i = 0; i < count; ++i)
            packet.rows.append({i + 1, QString(names[i % 5]), QString(flags[i % 5]), QString(states[i % 5])});
        employees.setData(packet);
    }

    platform::Field& field(const char* name) { return employees.FieldByName(name); }

    platform::ClientDataSet employees;
    platform::DataSource source;
    std::unique_ptr<platform::ScriptedDialogs> dialogs;
    platform::ExceptionGuard::Handler savedHandler;
};
