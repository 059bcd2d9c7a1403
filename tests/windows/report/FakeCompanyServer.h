// A stand-in for the application server's temporary provider as the master report uses it: it
// answers the default-company query and the company header query, and records every statement.
#pragma once

#include "platform/data/DataPacket.h"
#include "platform/data/Exceptions.h"

#include <QBuffer>
#include <QImage>
#include <QStringList>

// Answers the two queries a report makes for its company header from fixed data and keeps a text
// trace of the calls. getRecords writes the trace first, then either throws or tells the queries
// apart by the text EMP_DEFA, and builds a packet with the columns and zero or one row. Tests
// steer it through the public fields between runs and read calls afterwards; the list keeps
// growing until a test clears it.
class FakeCompanyServer : public platform::IProvider {
public:
    QVariant defaultCompany = 1; //!< COD_EMPR of the EMP_DEFA row; invalid: no such row
    bool fail = false;           //!< every call raises the server's error
    QStringList calls;           //!< "provider|statement|param=value" per call

    platform::DataPacket getRecords(const QString& providerName, const QString& commandText,
                                    const platform::ParamList& params) override {
        // With one parameter the entry reads provider|statement|CODEMPR=1, so a test can compare a
        // whole call as one string.
        QString call = providerName + QLatin1Char('|') + commandText;
        for (const platform::ParamValue& param : params)
            call += QStringLiteral("|%1=%2").arg(param.name, param.value.toString());
        // Recorded before the fail check, so a call that throws still shows up in the list.
        calls << call;
        if (fail)
            throw platform::EDatabaseError(QStringLiteral("No hay conexión con el servidor de aplicaciones"));
        platform::DataPacket packet;
        if (commandText.contains(QLatin1String("EMP_DEFA"))) {
            packet.fields = {field("cod_empr", platform::FieldType::SmallInt)};
            // With an invalid defaultCompany the packet still carries its column but no row, as a
            // query that finds nothing would.
            if (defaultCompany.isValid())
                packet.rows.append({defaultCompany});
            return packet;
        }
        packet.fields = {field("nom_empr", platform::FieldType::String, 60),
                         field("nit_empr", platform::FieldType::String, 20),
                         field("bmp_repo", platform::FieldType::Blob)};
        // first() needs a non-empty list, hence the guard; -1 matches no company and gives an
        // empty result.
        const int company = params.isEmpty() ? -1 : params.first().value.toInt();
        // Company 1 is the one that exists. Any other number, such as 0, gets the three columns
        // without a row.
        if (company == 1)
            packet.rows.append(
                {QStringLiteral("COMPAÑÍA DEMOSTRACIÓN S.A."), QStringLiteral("900.123.456-7"), logo()});
        return packet;
    }

    platform::ApplyResult applyUpdates(const QString&, const QString&, const platform::Delta&, int) override {
        return {};
    }

private:
    static platform::FieldDef field(const char* name, platform::FieldType type, int size = 0) {
        platform::FieldDef def;
        def.name = QString::fromLatin1(name);
        def.type = type;
        def.size = size;
        return def;
    }

    static QByteArray logo() {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor(30, 90, 160));
        for (int x = 8; x < 56; ++x)
            for (int y = 20; y < 28; ++y)
                image.setPixelColor(x, y, Qt::white);
        QByteArray bytes;
        // The buffer writes straight into bytes, which therefore has to be declared before it and
        // outlive it.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
};
