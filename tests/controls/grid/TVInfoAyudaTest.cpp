/*
 * Checks how labels beside data-bound edits become links: the key text kept for a label, the SQL
 * filter built from the current record, and the program or web address that a press opens. The
 * fixture puts two records in a ClientDataSet, joins one DataSource to three DBEdits and makes
 * each edit the buddy of a label, so a label reaches its field through its buddy. Moving the
 * dataset with First or Next therefore changes the filter. Started programs are recorded in a list
 * instead of being run, so a test can compare the whole command line.
 */
#include "controls/infoayuda/TVInfoAyuda.h"
#include "controls/grid/LinkParameter.h"
#include "platform/data/ClientDataSet.h"
#include "platform/sys/DesktopOpener.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DataSource.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using controls::TVInfoAyuda;
using namespace platform;

namespace {

// Q_OBJECT gives this class a meta-object of its own; without it, metaObject() would still answer
// as QLabel and the class could not be told apart by name at run time.
class DerivedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
};

class TVInfoAyudaTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(home.path() + QStringLiteral("/lib")));
        qputenv("VELMOR_HOME", home.path().toLocal8Bit());
        qputenv("XOQ_STUB_LOG", (home.path() + QStringLiteral("/calls.log")).toLocal8Bit());
        qputenv("XOQ_STUB_NO_DIALOG", "1");
        DataPacket packet;
        auto def = [](const char* name, FieldType type, int size) {
            FieldDef d;
            d.name = QString::fromLatin1(name);
            d.type = type;
            d.size = size;
            return d;
        };
        packet.fields = {def("cod_empr", FieldType::SmallInt, 0), def("nro_cont", FieldType::SmallInt, 0),
                         def("cod_empl", FieldType::String, 12), def("num_dias", FieldType::Float, 0)};
        // The blanks around 1020 show trimming in the filters, and the second record supplies a
        // null key, an apostrophe to be doubled and a null number.
        packet.rows.append({5, 3, QStringLiteral(" 1020 "), 2.5});
        packet.rows.append({5, nullValue(), QStringLiteral("O'NEIL"), nullValue()});
        data.setData(packet);
        source.setDataSet(&data);
        for (QLabel* label : {&contract, &employee, &days}) {
            auto* edit = new DBEdit(&window);
            edit->setDataSource(&source);
            label->setParent(&window);
            label->setBuddy(edit);
        }
        static_cast<DBEdit*>(contract.buddy())->setDataField(QStringLiteral("nro_cont"));
        static_cast<DBEdit*>(employee.buddy())->setDataField(QStringLiteral("cod_empl"));
        static_cast<DBEdit*>(days.buddy())->setDataField(QStringLiteral("num_dias"));
        // The starter captures the fixture, so TearDown resets it before the fixture is destroyed.
        // Each start becomes one list, the program first and its arguments after it.
        DesktopOpener::setProgramStarter([this](const QString& program, const QStringList& args) {
            started << (QStringList{program} + args);
            return SysResult::success();
        });
    }
    void TearDown() override {
        DesktopOpener::reset();
        qunsetenv("VELMOR_HOME");
        qunsetenv("XOQ_STUB_LOG");
    }

    QStringList calls() const {
        QFile file(home.path() + QStringLiteral("/calls.log"));
        return file.open(QIODevice::ReadOnly)
                   ? QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                   : QStringList();
    }

    QTemporaryDir home;
    ClientDataSet data;
    DataSource source;
    // The labels are members and also children of this window. Members die in reverse order, so
    // the labels detach themselves first; if the window went first, it would delete children that
    // were not allocated with new.
    QWidget window;
    QLabel contract{QStringLiteral("Nro. Contrato")};
    QLabel employee{QStringLiteral("Identificación")};
    QLabel days{QStringLiteral("Días")};
    TVInfoAyuda info;
    QList<QStringList> started;
};

TEST_F(TVInfoAyudaTest, KeyTextsPairTheTwoListsAndOnlyPlainLabelsGetThem) {
    info.CrearLlavesInformacion(QStringLiteral("nro_cont;cod_empl"), QStringLiteral("nro_cont;cod_empl"),
                                &contract);
    EXPECT_EQ(info.keyText(&contract), QStringLiteral("nro_cont,nro_cont;cod_empl,cod_empl;"));
    // Pairs stop at the shorter list: a goes with x, b with y, and c has no partner and is left
    // out.
    info.CrearLlavesInformacion(QStringLiteral("a;b;c"), QStringLiteral("x;y"), &employee);
    EXPECT_EQ(info.keyText(&employee), QStringLiteral("a,x;b,y;"));
    DerivedLabel derived;
    info.CrearLlavesInformacion(QStringLiteral("a"), QStringLiteral("x"), &derived);
    EXPECT_TRUE(info.keyText(&derived).isEmpty());
    // The derived label is skipped along with its own target, so one link remains, for days.
    info.AsignarEventosMouseDown({&derived, &days}, {QStringLiteral("/opt/a"), QStringLiteral("/opt/b")});
    ASSERT_EQ(info.links().size(), 1);
    EXPECT_EQ(info.links().first().ObjetoLabel, &days);
    // the counts must agree, else nothing links (and earlier links are gone)
    info.AsignarEventosMouseDown({&days}, {QStringLiteral("/opt/a"), QStringLiteral("/opt/b")});
    EXPECT_TRUE(info.links().isEmpty());
}

TEST_F(TVInfoAyudaTest, FiltersFollowTheFieldTypesAndANullSmallKeyDropsWhatCameBefore) {
    // The two labels get the same keys in opposite order, because the order decides what a null
    // small integer wipes out.
    info.CrearLlavesInformacion(QStringLiteral("nro_cont;cod_empl"), QStringLiteral("nro_cont;cod_empl"),
                                &contract);
    info.CrearLlavesInformacion(QStringLiteral("cod_empl;nro_cont"), QStringLiteral("cod_empl;nro_cont"),
                                &employee);
    data.First();
    bool found = false;
    EXPECT_EQ(info.GenerarFiltro(&contract, found),
              QStringLiteral(" AND nro_cont =  3 AND  UPPER(cod_empl) = UPPER ('1020')"));
    EXPECT_TRUE(found);
    data.Next();
    // the null small integer empties the filter; the following entry still appends
    EXPECT_EQ(info.GenerarFiltro(&contract, found),
              QStringLiteral(" AND  UPPER(cod_empl) = UPPER ('O''NEIL')"));
    // Here cod_empl is added first and the null nro_cont then empties the filter, so nothing is
    // left; in the other order cod_empl came after the null and stayed.
    EXPECT_EQ(info.GenerarFiltro(&employee, found), QString());
    // without a key text the label's own field makes the filter
    EXPECT_EQ(info.GenerarFiltro(&days, found), QString());
    EXPECT_FALSE(found);
    data.First();
    // A number goes in unquoted, 2.5 as it stands, and a null field gives an empty filter rather
    // than a comparison with null.
    EXPECT_EQ(info.labelFilter(&days), QStringLiteral("AND num_dias = 2.5"));
    data.Next();
    EXPECT_EQ(info.labelFilter(&days), QString());
}

TEST_F(TVInfoAyudaTest, PressingALinkedLabelWithAnyButtonUpdatesAndStartsTheProgramWithTheFilter) {
    ASSERT_TRUE(QFile::copy(QStringLiteral(PTOLVEX_SUITE_LIB_DIR "/libxoqsrlocal.so"),
                            home.path() + QStringLiteral("/lib/libxoqsrlocal.so")));
    // The target is split at blanks: the first piece is the program, A and B are its own
    // arguments, and the filter follows as one last argument.
    info.AsignarEventosMouseDown({&employee}, {QStringLiteral("/opt/P/prog A B")});
    EXPECT_EQ(employee.cursor().shape(), Qt::PointingHandCursor);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    data.First();
    QTest::mouseClick(&employee, Qt::MiddleButton);
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started.first(),
              (QStringList{QStringLiteral("/opt/P/prog"), QStringLiteral("A"), QStringLiteral("B"),
                           QStringLiteral("AND UPPER(cod_empl) = UPPER('1020')")}));
    const QStringList log = calls();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.first().contains(QStringLiteral("actprogserv"))) << log.first().toStdString();
    EXPECT_TRUE(log.first().contains(QStringLiteral("A")) &&
                log.first().contains(QStringLiteral("/opt/P/prog")));
    // without the update library the program still starts
    QFile::remove(home.path() + QStringLiteral("/lib/libxoqsrlocal.so"));
    TVInfoAyuda fresh;
    fresh.AsignarEventosMouseDown({&days}, {QStringLiteral("/opt/P/other")});
    QTest::mouseClick(&days, Qt::LeftButton);
    EXPECT_EQ(started.size(), 2);
}

TEST_F(TVInfoAyudaTest, AWebLabelPutsTheRecordsCompanyIntoTheParameter) {
    ASSERT_TRUE(QFile::copy(QStringLiteral(PTOLVEX_SUITE_LIB_DIR "/libXoqParams.so"),
                            home.path() + QStringLiteral("/lib/libXoqParams.so")));
    QList<QUrl> opened;
    DesktopOpener::setOpener([&](const QUrl& url) {
        opened << url;
        return SysResult::success();
    });
    // Encoding and decoding must use the same scheme, or the text read back at the end would not
    // match.
    const controls::LinkParameter::Scheme scheme{};
    info.AsignarEventosMouseDown(
        {&days}, {QStringLiteral("http://x/p?K=") +
                  controls::LinkParameter::CodificarParametro(QStringLiteral("U&P&1"), scheme)});
    data.First();
    // Called directly, so the window need not be shown. The third part of the parameter, 1, is
    // replaced by the record's cod_empr, 5, and the filter of days is added in double quotes as a
    // fourth part.
    info.LabelMouseDown(&days);
    ASSERT_EQ(opened.size(), 1);
    const QString url = opened.first().toString();
    EXPECT_EQ(
        controls::LinkParameter::DecodificarParametro(url.mid(url.indexOf(QLatin1String("K=")) + 2), scheme),
        QStringLiteral("U&P&5&\"AND num_dias = 2.5\""));
}

} // namespace

#include "TVInfoAyudaTest.moc"
