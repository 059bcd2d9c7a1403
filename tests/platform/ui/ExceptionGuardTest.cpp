/*
 * Checks that exceptions thrown in guarded code end in a handler instead of reaching the caller.
 * The cases throw through guarded(), guardedSlot() or a posted event, then compare what the
 * scripted dialogs or a recording handler received. The handler is shared by the whole process, so
 * the fixture resets it before each case and restores it afterwards. The posted-event case has no
 * guard of its own and relies on the running application object.
 */
#include "platform/ui/ExceptionGuard.h"
#include "platform/data/Exceptions.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace platform;

namespace {

class ExceptionGuardTest : public ::testing::Test {
protected:
    void SetUp() override { saved = ExceptionGuard::setHandler({}); }
    void TearDown() override { ExceptionGuard::setHandler(saved); }
    ScriptedDialogs::FailureReporter reporter() {
        return [](const QString& f) { ADD_FAILURE() << f.toStdString(); };
    }
    ExceptionGuard::Handler saved;
};

// An object whose event handler throws, as a careless slot would.
class ThrowingObject : public QObject {
public:
    bool event(QEvent* e) override {
        // Only the User event throws. Other events take the normal QObject path, so the object
        // otherwise behaves as usual.
        if (e->type() == QEvent::User)
            throw EDatabaseError("Registro bloqueado por otro usuario");
        return QObject::event(e);
    }
};

TEST_F(ExceptionGuardTest, TheDefaultHandlerShowsTheMessageAndNothingForAnAbort) {
    ScriptedDialogs dialogs(reporter());
    // Three messages are expected from five calls, because EAbort and the empty lambda show
    // nothing. The thrown 42 is no std::exception and carries no text, so unknownError() stands in
    // for it.
    dialogs.expectMessage("Fecha Desde No Válida")
        .expectMessage("fallo técnico")
        .expectMessage(uimsg::unknownError());
    EXPECT_FALSE(guarded([] { throw Exception("Fecha Desde No Válida"); }));
    EXPECT_FALSE(guarded([] { throw EAbort(); }));
    EXPECT_FALSE(guarded([] { throw std::runtime_error("fallo técnico"); }));
    EXPECT_FALSE(guarded([] { throw 42; }));
    EXPECT_TRUE(guarded([] {}));
    // This has to be an ASSERT, since the next line reads element 0 and must not run on an empty
    // list.
    ASSERT_EQ(dialogs.requests().size(), 3u);
    EXPECT_EQ(dialogs.requests()[0].type, mtError);
}

TEST_F(ExceptionGuardTest, AReplacedHandlerGetsTheExceptionObject) {
    QStringList seen;
    ExceptionGuard::setHandler([&](const std::exception* e) {
        // A null pointer means the thrown object was not a std::exception, as with throw 1, which
        // records "G". Without this test it would fall through both casts to "X".
        if (!e)
            seen << "G";
        else if (dynamic_cast<const EDatabaseError*>(e))
            seen << "D";
        else if (dynamic_cast<const EConvertError*>(e))
            seen << "C";
        else
            seen << "X";
    });
    guarded([] { throw EDatabaseError("a"); });
    guarded([] { throw EConvertError("b"); });
    guarded([] { throw std::logic_error("c"); });
    guarded([] { throw 1; });
    EXPECT_EQ(seen, QStringList({"D", "C", "X", "G"}));
}

TEST_F(ExceptionGuardTest, AHandlerThatThrowsFallsBackToTheDefault) {
    ScriptedDialogs dialogs(reporter());
    // The text expected is the one the handler throws, not "original", because the default handler
    // reports the handler's own failure.
    dialogs.expectMessage("el manejador falló");
    ExceptionGuard::setHandler([](const std::exception*) { throw Exception("el manejador falló"); });
    EXPECT_NO_THROW(guarded([] { throw Exception("original"); }));
}

TEST_F(ExceptionGuardTest, GuardedSlotsKeepExceptionsOutOfSignals) {
    QStringList seen;
    ExceptionGuard::setHandler([&](const std::exception* e) { seen << QString::fromUtf8(e->what()); });
    QAction action;
    QObject::connect(&action, &QAction::triggered, &action,
                     guardedSlot([](bool) { throw Exception("desde un slot"); }));
    EXPECT_NO_THROW(action.trigger());
    EXPECT_EQ(seen, QStringList({"desde un slot"}));
}

TEST_F(ExceptionGuardTest, TheApplicationCatchesWhatAnEventHandlerLetsOut) {
    QStringList seen;
    ExceptionGuard::setHandler([&](const std::exception* e) { seen << QString::fromUtf8(e->what()); });
    ThrowingObject target;
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    // Delivery happens inside this call and is limited to the target's User events, so the list is
    // already filled when the next line reads it.
    EXPECT_NO_THROW(QCoreApplication::sendPostedEvents(&target, QEvent::User));
    EXPECT_EQ(seen, QStringList({"Registro bloqueado por otro usuario"}));
}

} // namespace
