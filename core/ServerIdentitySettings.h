// The built-in identities of the module's two application servers, read from the deployment settings.
//
// Rules of use: the class identifiers and the public-key token are deployment settings: they must equal
// the values under which the servers are registered. They are read from the ini file
// <suite folder>/Version/ptolvex.ini, group [Servidor], keys ServerGUID, ServerGUIDNet and PublicKeyToken;
// a missing or empty key takes the default below. The program identifiers are fixed. The values are read
// once per process and then kept, so the getServer* exports hand out stable texts without a load.
#pragma once

#include <QString>

class ServerIdentitySettings {
public:
    //! Default class identifier of the DCOM server.
    static constexpr const char* kDefaultServerGUID = "{6A1C3F52-0D4B-4E8A-9B21-7F3C2E5A9D10}";
    //! Default class identifier of the second server.
    static constexpr const char* kDefaultServerGUIDNet = "{B84E2D17-5C69-4A3F-8E0D-2C71F9A6B345}";
    //! Default public-key token of the second server.
    static constexpr const char* kDefaultPublicKeyToken = "3f9a7c21d4e8b605";
    //! Program identifier of the DCOM server.
    static constexpr const char* kServerName = "VPtolvex.VPtolvexDmr";
    //! Program identifier of the second server.
    static constexpr const char* kServerNameNet = "VPtolvexBD.VPtolvex";

    //! The values of this process (read from the settings on first use).
    static const ServerIdentitySettings& current();
    //! Reads the values from the settings file now (used by current() and by tests).
    static ServerIdentitySettings read();
    //! The settings file the values come from.
    static QString settingsFile();

    //! Class identifier of the DCOM server.
    QString serverGUID;
    //! Program identifier of the DCOM server.
    QString serverName;
    //! Class identifier of the second server.
    QString serverGUIDNet;
    //! Program identifier of the second server.
    QString serverNameNet;
    //! Public-key token of the second server.
    QString publicKeyToken;
};
