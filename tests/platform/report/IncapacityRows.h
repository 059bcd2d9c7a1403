// A plain client dataset with the columns of the incapacity record set that the listings print
// (stored columns plus the employee names the data module calculates), filled from a small table of
// rows or generated in bulk for benchmarks. No server is involved.
#pragma once

#include "platform/data/ClientDataSet.h"
#include "platform/data/DataPacket.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <ostream>
#include <string>
#include <vector>

//! Readable QString values in GoogleTest messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace reporttest {

//! One incapacity of the fixture.
struct IncapacityRow {
    double codEmpl;
    const char* nomEmpl;
    const char* apeEmpl;
    QDate desde;
    QDate hasta;
    double dias;
    double base;
    double valor;
    const char* tipo;    //!< tip_inca
    const char* reso;    //!< num_reso
    const char* susPatr; //!< SUS_PATR; nullptr: Null
};

inline platform::FieldDef incapacityColumn(const char* name, platform::FieldType type, int size = 0) {
    platform::FieldDef def;
    def.name = QString::fromLatin1(name);
    def.type = type;
    def.size = size;
    return def;
}

//! The field definitions, in the record set's order (the calculated names last).
inline QVector<platform::FieldDef> incapacityColumns() {
    using platform::FieldType;
    return {incapacityColumn("cod_empr", FieldType::SmallInt),
            incapacityColumn("rmt_inca", FieldType::Integer),
            incapacityColumn("cod_empl", FieldType::Float),
            incapacityColumn("nro_cont", FieldType::String, 12),
            incapacityColumn("ind_pago", FieldType::String, 1),
            incapacityColumn("num_reso", FieldType::String, 20),
            incapacityColumn("num_dias", FieldType::Float),
            incapacityColumn("tip_inca", FieldType::String, 3),
            incapacityColumn("fec_desd", FieldType::DateTime),
            incapacityColumn("fec_hast", FieldType::DateTime),
            incapacityColumn("bas_liqu", FieldType::Float),
            incapacityColumn("val_inca", FieldType::Float),
            incapacityColumn("fec_inic", FieldType::DateTime),
            incapacityColumn("fec_radi", FieldType::DateTime),
            incapacityColumn("num_radi", FieldType::String, 10),
            incapacityColumn("act_usua", FieldType::String, 8),
            incapacityColumn("act_hora", FieldType::DateTime),
            incapacityColumn("act_esta", FieldType::String, 1),
            incapacityColumn("COD_DIAR", FieldType::FixedChar, 12),
            incapacityColumn("NUM_IREC", FieldType::String, 20),
            incapacityColumn("SUS_PATR", FieldType::FixedChar, 1),
            incapacityColumn("DtfNomEmpl", FieldType::String, 30),
            incapacityColumn("DtfApeEmpl", FieldType::String, 30)};
}

inline QVariant dateValue(const QDate& date) {
    return QVariant(QDateTime(date, QTime(0, 0)));
}

//! The packet of rows (company 1; sequence numbers from 1).
inline platform::DataPacket incapacityPacket(const std::vector<IncapacityRow>& rows) {
    platform::DataPacket packet;
    packet.fields = incapacityColumns();
    packet.keyFields = {QStringLiteral("cod_empr"), QStringLiteral("rmt_inca")};
    int sequence = 0;
    for (const IncapacityRow& r : rows) {
        ++sequence;
        const QVariant null = QVariant::fromValue(nullptr);
        packet.rows.append({1,
                            sequence,
                            r.codEmpl,
                            QStringLiteral("C-%1").arg(qint64(r.codEmpl)),
                            QStringLiteral("S"),
                            QString::fromLatin1(r.reso),
                            r.dias,
                            QString::fromLatin1(r.tipo),
                            dateValue(r.desde),
                            dateValue(r.hasta),
                            r.base,
                            r.valor,
                            dateValue(r.desde),
                            dateValue(r.hasta.addDays(2)),
                            QStringLiteral("R%1").arg(sequence),
                            QStringLiteral("ADMIN"),
                            QVariant(QDateTime(QDate(2024, 5, 2), QTime(10, 30))),
                            QStringLiteral("A"),
                            QStringLiteral("A09"),
                            null,
                            r.susPatr ? QVariant(QString::fromLatin1(r.susPatr)) : null,
                            QString::fromUtf8(r.nomEmpl),
                            QString::fromUtf8(r.apeEmpl)});
    }
    return packet;
}

//! The small fixture: ANA PEREZ (1001) with 3 and 4.5 days, LUIS GÓMEZ (2002) with 2 days, given out of
//! employee order (1001, 2002, 1001) so that a listing must group them.
inline std::vector<IncapacityRow> smallIncapacities() {
    return {
        {1001, "ANA", "PEREZ", QDate(2024, 3, 1), QDate(2024, 3, 3), 3, 1500000, 150000, "LMA", "INC-001",
         "S"},
        {2002, "LUIS", "GÓMEZ", QDate(2024, 4, 10), QDate(2024, 4, 11), 2, 980000.5, 65366.7, "IGE",
         "INC-002", nullptr},
        {1001, "ANA", "PEREZ", QDate(2024, 6, 5), QDate(2024, 6, 9), 4.5, 1234567.89, 185185.18, "ATR",
         "INC-003", "N"},
    };
}

//! count generated incapacities, five per employee, employees in order, types in turn.
inline std::vector<IncapacityRow> manyIncapacities(int count) {
    static const char* types[] = {"IGE", "IGH", "LMA", "EPR", "ATR", "XXX"};
    static const char* names[] = {"ANA", "LUIS", "MARTA", "PEDRO", "SOFIA", "JUAN", "ELENA"};
    static const char* surnames[] = {"PEREZ", "GOMEZ", "RUIZ", "DIAZ", "TORRES", "ROJAS"};
    static std::vector<std::string> numbers;
    numbers.clear();
    numbers.reserve(std::size_t(count));
    std::vector<IncapacityRow> rows;
    rows.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        numbers.push_back("INC-" + std::to_string(i + 1));
        const int employee = i / 5;
        const QDate from = QDate(2024, 1, 1).addDays(i % 300);
        rows.push_back({double(10000 + employee), names[employee % 7], surnames[employee % 6], from,
                        from.addDays(i % 7), double(1 + i % 7), 1000000.0 + i, 33333.33 * (1 + i % 7),
                        types[i % 6], numbers.back().c_str(), (i % 2) ? "S" : "N"});
    }
    return rows;
}

} // namespace reporttest
