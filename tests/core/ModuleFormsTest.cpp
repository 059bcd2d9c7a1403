/*
 * Tests how ModuleForms creates the module's objects from registered factories, frees them in the
 * opposite order and resizes the module window. The fixture's factories write to one list when
 * they run and when their object is destroyed, so a test can compare the whole sequence.
 * ModuleForms keeps its objects and factories in static state, which the fixture has to empty
 * after each test.
 */
#include "core/ModuleForms.h"
#include "core/ModulePlaceholderWindow.h"
#include "platform/data/Exceptions.h"

#include <QCloseEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Events = std::vector<std::string>;

// Logs its close event, so that a test can tell closing from freeing. It keeps a reference to the
// fixture's list and must be destroyed before the fixture.
class RecordingWindow : public QWidget {
public:
    explicit RecordingWindow(Events& events) : events_(events) {}
    Q_INVOKABLE void CambiarTamano(int, int) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        events_.push_back("close frmNmIncap");
        QWidget::closeEvent(event);
    }

private:
    Events& events_;
};

class ModuleFormsTest : public ::testing::Test {
protected:
    // The unload comes first because freeing the objects writes to events, which must still exist.
    // Clearing the factories then drops lambdas that captured this fixture.
    void TearDown() override {
        ModuleForms::unload();
        ModuleForms::clearFactories();
    }

    // T has to be written out at the call, since it cannot be deduced from a lambda. The creation
    // is logged before make() runs. The destroyed handler keeps its own copy of the name, as it
    // runs long after this function has returned.
    template <typename T>
    void registerRecording(ModuleForms::Slot slot, const char* name, std::function<T*()> make) {
        ModuleForms::registerFactory(slot, [this, name, make]() -> QObject* {
            events.push_back(std::string("create ") + name);
            T* object = make();
            object->setObjectName(QLatin1String(name));
            QObject::connect(object, &QObject::destroyed,
                             [this, n = std::string(name)] { events.push_back("free " + n); });
            return object;
        });
    }

    void registerAll() {
        const auto plain = [] { return new QObject(); };
        registerRecording<QObject>(ModuleForms::Slot::DtmNmIncap, "DtmNmIncap", plain);
        registerRecording<QWidget>(ModuleForms::Slot::frmNmIncap, "frmNmIncap",
                                   [this] { return new RecordingWindow(events); });
        registerRecording<QObject>(ModuleForms::Slot::RptNmIncap, "RptNmIncap", plain);
        registerRecording<QObject>(ModuleForms::Slot::RptPtolve2, "RptPtolve2", plain);
        registerRecording<QObject>(ModuleForms::Slot::Captura, "Captura", plain);
    }

    Events events;
};

TEST_F(ModuleFormsTest, CreatesInOrderAndFreesInTheUnloadOrder) {
    registerAll();
    ModuleForms::CrearFormas();
    EXPECT_EQ(ModuleForms::gFrmModulo.data(), ModuleForms::frmNmIncap.data());
    EXPECT_NE(ModuleForms::windowHandle(), 0u);
    ModuleForms::unload();
    // The window is the one object with two entries on the way out: it gets its close event before
    // it is destroyed.
    const Events expected{"create DtmNmIncap", "create frmNmIncap", "create RptNmIncap", "create RptPtolve2",
                          "create Captura",    "free Captura",      "free RptPtolve2",   "free RptNmIncap",
                          "close frmNmIncap",  "free frmNmIncap",   "free DtmNmIncap"};
    EXPECT_EQ(events, expected);
}

TEST_F(ModuleFormsTest, RepeatedUnloadOrUnloadWithoutLoadDoesNothing) {
    // Nothing is registered or created at this point, so this covers an unload with no load before
    // it.
    ModuleForms::unload();
    registerAll();
    ModuleForms::CrearFormas();
    ModuleForms::unload();
    const std::size_t afterFirst = events.size();
    ModuleForms::unload();
    EXPECT_EQ(events.size(), afterFirst);
    EXPECT_TRUE(ModuleForms::frmNmIncap.isNull());
    EXPECT_TRUE(ModuleForms::DtmNmIncap.isNull());
}

TEST_F(ModuleFormsTest, AFailedWindowSetUpLeavesTheLaterObjectsUncreatedAndUnloadSkipsThem) {
    registerAll();
    // Registering the slot again replaces the factory that registerAll() put there.
    ModuleForms::registerFactory(ModuleForms::Slot::frmNmIncap, [this]() -> QObject* {
        events.push_back("create frmNmIncap");
        throw platform::EDatabaseError(QStringLiteral("Error al iniciar sesión: clave"));
    });
    EXPECT_THROW(ModuleForms::CrearFormas(), platform::EDatabaseError);
    EXPECT_TRUE(ModuleForms::gFrmModulo.isNull());
    EXPECT_EQ(ModuleForms::windowHandle(), 0u);
    ModuleForms::unload();
    // The window never came into being, so it has no free entry, and the three later slots have no
    // entry at all.
    const Events expected{"create DtmNmIncap", "create frmNmIncap", "free DtmNmIncap"};
    EXPECT_EQ(events, expected);
}

TEST_F(ModuleFormsTest, WithoutAWindowFactoryAPlaceholderIsTheModuleWindow) {
    // No factory is registered for any slot, and the load still has to succeed and give a window.
    ModuleForms::CrearFormas();
    auto* placeholder = qobject_cast<ModulePlaceholderWindow*>(ModuleForms::gFrmModulo.data());
    ASSERT_NE(placeholder, nullptr);
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_TRUE(placeholder->windowFlags().testFlag(Qt::FramelessWindowHint));
    // The handle, turned back into a widget, must lead to the placeholder itself.
    EXPECT_EQ(QWidget::find(WId(ModuleForms::windowHandle())), placeholder);
}

TEST_F(ModuleFormsTest, ResizeBeforeLoadDoesNothingAndAfterLoadSetsTheMaximumSize) {
    ModuleForms::CambiarTamano(600, 800);
    ModuleForms::CambiarAltura(600);
    ModuleForms::CrearFormas();
    ModuleForms::CambiarTamano(600, 800);
    // The height comes first in the call and loses 18, the width loses 2: 600 gives 582 and 800
    // gives 798. CambiarAltura treats the height the same way, so 400 gives 382.
    EXPECT_EQ(ModuleForms::gFrmModulo->maximumHeight(), 582);
    EXPECT_EQ(ModuleForms::gFrmModulo->maximumWidth(), 798);
    ModuleForms::CambiarAltura(400);
    EXPECT_EQ(ModuleForms::gFrmModulo->maximumHeight(), 382);
    ModuleForms::unload();
    ModuleForms::CambiarTamano(600, 800); // no window: nothing happens
    EXPECT_TRUE(ModuleForms::gFrmModulo.isNull());
}

} // namespace
