// The class registry of the application servers: which class identifier belongs to which program
// identifier, the stand-in for the system's class registry that the connection's second identity reads.
//
// Rules of use: the registry is one small registry key of the suite folder ("\CLASSES", the file
// <suite folder>/registry/CLASSES.reg), one string value per server: the program identifier names the
// value, the braced class identifier is its text. Program identifiers match case-insensitively.
// Reading never creates anything; registerServer() is for installation and tests.
#pragma once

#include "platform/sys/SysResult.h"

#include <QString>
#include <QUuid>

#include <optional>

class AppServerClassRegistry {
public:
    AppServerClassRegistry() = delete;

    //! The registry key of the class registry ("\CLASSES").
    static QString keyPath();
    //! The class identifier registered for a program identifier, or nullopt when none is.
    static std::optional<QUuid> classIdOf(const QString& programId);
    //! The program identifier registered for a class identifier, or nullopt when none is.
    static std::optional<QString> programIdOf(const QUuid& classId);
    //! Registers (or re-registers) a server under its program identifier.
    static platform::SysResult registerServer(const QString& programId, const QUuid& classId);
};
