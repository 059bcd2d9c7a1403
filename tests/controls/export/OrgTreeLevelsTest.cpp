// The organisation-tree levels: the chain read once per node from the server, the level names and
// code text of a row, the fitting of texts and a level number outside 1..7.
#include "controls/export/TDtmGnArbol.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Exceptions.h"
#include "platform/data/Field.h"
#include "tests/controls/export/ExportFixture.h"

#include <QMap>

#include <gtest/gtest.h>

using controls::TDtmGnArbol;

namespace {

// Answers QryNiveles from a table of nodes: key -> (parent, level, code, name).
class TreeProvider : public platform::IProvider {
public:
    // The parent is the key of the node one level up, and 0 at the top of the chain.
    struct Node {
        int parent, level, code;
        const char* name;
    };
    QMap<int, Node> nodes;
    // Counts the requests, so that a test can tell a chain read from the server from one taken
    // from the cache.
    int calls = 0;

    platform::DataPacket getRecords(const QString&, const QString&,
                                    const platform::ParamList& params) override {
        // The provider and command names are ignored; only the parameter PIN_RMT_ANIV decides the
        // answer. Without it the key stays 0, which no table here contains, so the answer has no
        // rows.
        ++calls;
        int key = 0;
        for (const platform::ParamValue& p : params) {
            if (p.name == QLatin1String("PIN_RMT_ANIV"))
                key = p.value.toInt();
        }
        platform::DataPacket packet;
        const auto def = [](const char* n, platform::FieldType t) {
            return export_test::fieldDef(QString::fromLatin1(n), t,
                                         t == platform::FieldType::String ? 90 : 0);
        };
        // The columns are sent even when the node is unknown, so the reader gets an empty result
        // with its fields in place and not a packet without structure.
        packet.fields = {
            def("RMT_ANIV", platform::FieldType::Integer),  def("RMT_ANTE", platform::FieldType::Integer),
            def("NUM_NIVE", platform::FieldType::SmallInt), def("COD_NIVE", platform::FieldType::String),
            def("IDE_NIVE", platform::FieldType::String),   def("NOM_NIVE", platform::FieldType::String)};
        if (nodes.contains(key)) {
            const Node& n = nodes[key];
            // The three blanks after the name imitate padded text. The tests expect "Uno" and not
            // "Uno   ", so the reading side has to trim it.
            packet.rows = {{key, n.parent, n.level, QString::number(n.code), QStringLiteral("X"),
                            QString::fromUtf8(n.name) + QStringLiteral("   ")}};
        }
        return packet;
    }
    platform::ApplyResult applyUpdates(const QString&, const QString&, const platform::Delta&, int) override {
        return {};
    }
};

// An export row: the seven level codes, the node, and the calculated level columns.
void exportRow(platform::ClientDataSet& ds, const QList<int>& codes, TDtmGnArbol& tree,
               TreeProvider& provider) {
    platform::DataPacket packet;
    packet.fields.append(export_test::fieldDef(QStringLiteral("RMT_NIVE"), platform::FieldType::Integer));
    // Each stored column is declared twice, as data in the packet and as a field of the dataset;
    // the two declarations must agree in name and type.
    ds.addField(QStringLiteral("RMT_NIVE"), platform::FieldType::Integer);
    // The row's node is always 17, the key at which the tests' chains start.
    QVector<QVariant> row{QVariant(17)};
    for (int n = 1; n <= 7; ++n) {
        packet.fields.append(
            export_test::fieldDef(QStringLiteral("COD_NIV%1").arg(n), platform::FieldType::Integer));
        ds.addField(QStringLiteral("COD_NIV%1").arg(n), platform::FieldType::Integer);
        row.append(codes.value(n - 1));
    }
    // The calculated columns exist only in the dataset. They have no place in the packet, and
    // their values come from OnCalcFields.
    for (int n = 1; n <= 7; ++n)
        ds.addField(QStringLiteral("DtfNmbNiv%1").arg(n), platform::FieldType::String, 90,
                    platform::FieldKind::Calculated);
    ds.addField(QStringLiteral("DtfCodNiveles"), platform::FieldType::String, 20,
                platform::FieldKind::Calculated);
    // The handler keeps references to the tree and the provider, so both must outlive the dataset;
    // the tests declare them before it. It is set before setData so that it is in place when the
    // rows arrive.
    ds.OnCalcFields = [&tree, &provider](platform::DataSet& d) {
        tree.PGn_LlenarNiveles(&provider, d, d.FieldByName(QStringLiteral("RMT_NIVE")).AsInteger(),
                               QStringLiteral("1"));
    };
    // Two equal rows: the first has to read the chain, the second can be served from the cache.
    packet.rows = {row, row};
    ds.setData(std::move(packet));
}

// A full chain, from node 17 at level 7 through each parent up to node 11 at level 1, whose parent
// 0 ends it. From level 1 down the codes are 9, 1, 12, 5, 7, 3 and 45.
TreeProvider sevenLevels() {
    TreeProvider p;
    p.nodes = {{17, {16, 7, 45, "Siete"}}, {16, {15, 6, 3, "Seis"}},  {15, {14, 5, 7, "Cinco"}},
               {14, {13, 4, 5, "Cuatro"}}, {13, {12, 3, 12, "Tres"}}, {12, {11, 2, 1, "Dos"}},
               {11, {0, 1, 9, "Uno"}}};
    return p;
}

TEST(OrgTreeLevels, FillsTheNamesOfTheMatchingLevelsAndTheCodeText) {
    TreeProvider provider = sevenLevels();
    TDtmGnArbol tree;
    platform::ClientDataSet ds;
    exportRow(ds, {9, 1, 99, 5, 7, 3, 45}, tree, provider); // level 3's code differs from the chain's
    ds.First();
    QStringList names;
    for (int n = 1; n <= 7; ++n)
        names << ds.FieldByName(QStringLiteral("DtfNmbNiv%1").arg(n)).AsString();
    // A name is filled only where the row's code equals the chain's. At level 3 the row has 99 and
    // the chain 12, so that name stays empty while the levels around it are filled.
    EXPECT_EQ(names, (QStringList{"Uno", "Dos", "", "Cuatro", "Cinco", "Seis", "Siete"}));
    // The text joins the chain's codes of levels 2 to 7, padded with zeros to widths 2, 3, 2, 2, 3
    // and 3: 01, 012, 05, 07, 003, 045. Level 1's code 9 is not in it, and level 3 gives the
    // chain's 12 although the row says 99.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("DtfCodNiveles")).AsString(), QStringLiteral("01012050700"
                                                                                         "3045"));
    // Nodes 17 down to 11 make seven requests; parent 0 ends the walk without an eighth.
    EXPECT_EQ(provider.calls, 7) << "one round trip per level";
    ds.Next();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("DtfNmbNiv7")).AsString(), QStringLiteral("Siete"));
    EXPECT_EQ(provider.calls, 7) << "a resolved chain comes from the cache";
}

TEST(OrgTreeLevels, AnUnknownNodeLeavesTheNamesEmptyAndIsNotCached) {
    TreeProvider provider;
    TDtmGnArbol tree;
    platform::ClientDataSet ds;
    exportRow(ds, {1, 2, 3, 4, 5, 6, 7}, tree, provider);
    ds.First();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("DtfNmbNiv1")).AsString(), QString());
    // A null result means that nothing was stored for the node, so a failed lookup does not pass
    // for a resolved chain.
    EXPECT_EQ(tree.cached(17), nullptr);
}

TEST(OrgTreeLevels, RefusesALevelNumberOutsideOneToSeven) {
    // 0 and 8 are the nearest values outside the range; -1 and 300 stand for a negative number and
    // one far too large.
    for (int level : {0, 8, -1, 300}) {
        TreeProvider provider;
        // The bad level sits on the first node read, so the error must leave no partly read chain
        // in the cache.
        provider.nodes = {{17, {16, level, 1, "Malo"}}};
        TDtmGnArbol tree;
        EXPECT_THROW(tree.PGn_CargarNiveles(&provider, QStringLiteral("1"), 17), platform::EDatabaseError)
            << level;
        EXPECT_EQ(tree.cached(17), nullptr) << level;
    }
}

TEST(OrgTreeLevels, RellenarTextoFitsATextToAWidth) {
    struct Case {
        int width;
        const char* text;
        const char* pad;
        const char* cut;
        const char* expected;
    };
    // For padding, "D" puts the zeros on the left (7 becomes 007) and "I" on the right (700). For
    // cutting, "D" drops characters at the right end (12345 becomes 123) and "I" at the left
    // (345). A text that already has the width is unchanged.
    for (const Case& c :
         {Case{3, "12345", "D", "D", "123"}, Case{3, "12345", "D", "I", "345"}, Case{3, "7", "D", "D", "007"},
          Case{3, "7", "I", "D", "700"}, Case{2, "45", "D", "D", "45"}}) {
        QString result;
        TDtmGnArbol::RellenarTexto(c.width, QString::fromLatin1(c.text), result, QString::fromLatin1(c.pad),
                                   u'0', QString::fromLatin1(c.cut));
        EXPECT_EQ(result, QString::fromLatin1(c.expected)) << c.text << c.pad << c.cut;
    }
}

} // namespace
