// The real libptolvex.so loaded with dlopen and called as a host calls it.
#include "core/PtolvexExports.h"

#include <QApplication>
#include <QWidget>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <exception>
#include <string>

namespace {

// The module and its entry points, loaded once for the whole program, as a host does.
struct Module {
    // Must stay the first member: members are initialised in the order of declaration, and every
    // entry point below is looked up through this handle.
    void* handle = dlopen(PTOLVEX_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);

    // Nothing compares Fn with the real signature. A wrong type would compile and only go wrong
    // when the function is called.
    template <typename Fn> Fn entry(const char* name) const {
        return reinterpret_cast<Fn>(dlsym(handle, name));
    }

    PtolvexPFormCreateFn PFormCreate = entry<PtolvexPFormCreateFn>("PFormCreate");
    PtolvexCambiarTamanoWFn CambiarTamanoW = entry<PtolvexCambiarTamanoWFn>("CambiarTamanoW");
    PtolvexCambiarTamanoFn CambiarTamano = entry<PtolvexCambiarTamanoFn>("CambiarTamano");
    PtolvexCambiarAlturaFn CambiarAltura = entry<PtolvexCambiarAlturaFn>("CambiarAltura");
    PtolvexGetServerTextWFn getServerPublicTW = entry<PtolvexGetServerTextWFn>("getServerPublicTW");
    PtolvexGetServerTextWFn getServerNameNetW = entry<PtolvexGetServerTextWFn>("getServerNameNetW");
    PtolvexGetServerTextWFn getServerGuidNetW = entry<PtolvexGetServerTextWFn>("getServerGuidNetW");
    PtolvexXoqLoadDllWFn XoqLoadDllW = entry<PtolvexXoqLoadDllWFn>("XoqLoadDllW");
    PtolvexGetServerTextFn getServerPublicT = entry<PtolvexGetServerTextFn>("getServerPublicT");
    PtolvexGetServerTextFn getServerNameNet = entry<PtolvexGetServerTextFn>("getServerNameNet");
    PtolvexGetServerTextFn getServerGuidNet = entry<PtolvexGetServerTextFn>("getServerGuidNet");
    PtolvexXoqUnLoadDllFn XoqUnLoadDll = entry<PtolvexXoqUnLoadDllFn>("XoqUnLoadDll");
    PtolvexXoqLoadDllFn XoqLoadDll = entry<PtolvexXoqLoadDllFn>("XoqLoadDll");
};

const Module& module() {
    // The entry points are under test, not the windows: no application server is needed.
    qputenv("PTOLVEX_PLACEHOLDER_ONLY", "1");
    // Created on the first call, after the environment variable has been set. The library is never
    // closed, so the entry points stay valid until the program ends.
    static const Module loaded;
    return loaded;
}

QString fromWide(const char16_t* text) {
    return QString::fromUtf16(text);
}

// Each test ends with an unload, so the next one starts without a window. This relies on an unload
// with nothing loaded being harmless, as some tests load nothing or have unloaded already.
class ExportsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(module().handle, nullptr) << dlerror(); }
    void TearDown() override { m().XoqUnLoadDll(); }

    static const Module& m() { return module(); }

    // Loads through the wide entry point and returns the native window id, which QWidget::find
    // turns back into the widget.
    quint32 loadW() {
        return m().XoqLoadDllW(0, u"DCOM", u"", u"localhost", u"ADMIN", u"secreto", u"1AS", u"",
                               u"14.2;2020-05-01");
    }
};

TEST_F(ExportsTest, ExportsTheThirteenEntryPointsAndNothingOfTheModuleInside) {
    for (const char* name :
         {"PFormCreate", "CambiarTamanoW", "CambiarTamano", "CambiarAltura", "getServerPublicTW",
          "getServerNameNetW", "getServerGuidNetW", "XoqLoadDllW", "getServerPublicT", "getServerNameNet",
          "getServerGuidNet", "XoqUnLoadDll", "XoqLoadDll"})
        EXPECT_NE(dlsym(m().handle, name), nullptr) << name;
    // These are mangled names of C++ methods inside the module, which dlsym must not find. If such
    // a method is renamed, its text here must follow, or the check would pass without testing
    // anything.
    EXPECT_EQ(dlsym(m().handle, "_ZN11ModuleForms11CrearFormasEv"), nullptr);
    EXPECT_EQ(dlsym(m().handle, "_ZN12TDatosSesion8instanceEv"), nullptr);
}

TEST_F(ExportsTest, HandsOutTheSecondServerIdentityWithoutALoad) {
    EXPECT_STREQ(m().getServerNameNet(), "VPtolvexBD.VPtolvex");
    const std::string guid = m().getServerGuidNet();
    // 32 digits, 4 hyphens and 2 braces make 38 characters. The size is asserted first because
    // front() and back() need a text that is not empty.
    ASSERT_EQ(guid.size(), 38u);
    EXPECT_EQ(guid.front(), '{');
    EXPECT_EQ(guid.back(), '}');
    const std::string token = m().getServerPublicT();
    EXPECT_EQ(token.size(), 16u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);

    const char16_t* first = nullptr;
    const char16_t* second = nullptr;
    m().getServerGuidNetW(&first);
    m().getServerGuidNetW(&second);
    // The same pointer twice means that the module keeps the text itself and makes no copy for
    // each call, so the caller must not free it.
    EXPECT_EQ(first, second);
    EXPECT_EQ(fromWide(first), QString::fromStdString(guid));
    m().getServerNameNetW(&first);
    EXPECT_EQ(fromWide(first), QStringLiteral("VPtolvexBD.VPtolvex"));
    m().getServerPublicTW(&first);
    EXPECT_EQ(fromWide(first), QString::fromStdString(token));
}

TEST_F(ExportsTest, ResizeBeforeALoadDoesNothing) {
    // Nothing to resize yet: no window appears and no window's size limits change.
    const QWidgetList before = QApplication::topLevelWidgets();
    // Filled in the order of the list before, so that the same index finds each window's old limit
    // again after the calls.
    std::vector<QSize> limits;
    for (QWidget* w : before)
        limits.push_back(w->maximumSize());
    EXPECT_NO_THROW(m().CambiarTamano(600, 800));
    EXPECT_NO_THROW(m().CambiarAltura(600));
    EXPECT_NO_THROW(m().CambiarTamanoW(u"600", u"800"));
    EXPECT_EQ(QApplication::topLevelWidgets(), before);
    for (std::size_t i = 0; i < limits.size(); ++i)
        EXPECT_EQ(before[int(i)]->maximumSize(), limits[i]);
}

TEST_F(ExportsTest, LoadReturnsTheHandleOfAVisibleBorderlessWindowOfThisProcess) {
    const quint32 handle = loadW();
    ASSERT_NE(handle, 0u);
    // find() knows only the widgets of its own process and Qt library, so a result shows that
    // module and host share both.
    QWidget* window = QWidget::find(WId(handle));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
}

TEST_F(ExportsTest, WideResizeBehavesExactlyAsTheIntegerResize) {
    QWidget* window = QWidget::find(WId(loadW()));
    ASSERT_NE(window, nullptr);
    m().CambiarTamano(600, 800);
    const QSize byIntegers = window->maximumSize();
    // Another size in between, so that the wide call has to restore the limits by itself and
    // cannot pass by doing nothing.
    m().CambiarTamano(100, 100);
    m().CambiarTamanoW(u"600", u"800");
    EXPECT_EQ(window->maximumSize(), byIntegers);
    // The first argument is the height and the second the width. The limit is 2 less than the
    // width and 18 less than the height: 800 gives 798 and 600 gives 582. In the same way a height
    // of 500 gives 482 below.
    EXPECT_EQ(byIntegers, QSize(798, 582));
    m().CambiarAltura(500);
    EXPECT_EQ(window->maximumHeight(), 482);
}

// The error leaves the entry point as a C++ exception, so a host has to be ready to catch it. The
// window keeps the limits it had before the call.
TEST_F(ExportsTest, WideResizeWithATextThatIsNotAnIntegerRaisesTheConversionError) {
    QWidget* window = QWidget::find(WId(loadW()));
    ASSERT_NE(window, nullptr);
    m().CambiarTamano(600, 800);
    try {
        m().CambiarTamanoW(u"600", u"ancho");
        FAIL() << "no error";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "'ancho' no es un valor entero válido");
    }
    EXPECT_EQ(window->maximumSize(), QSize(798, 582));
}

// The window is gone as soon as the unload returns, not at some later turn of the event loop.
// After a second unload and a resize without effect, the module can still be loaded again.
TEST_F(ExportsTest, UnloadFreesTheWindowAndASecondUnloadDoesNothing) {
    const quint32 handle = m().XoqLoadDll(0, "DCOM", "", "localhost", "ADMIN", "secreto", "1AS", "", "14.2");
    ASSERT_NE(QWidget::find(WId(handle)), nullptr);
    m().XoqUnLoadDll();
    EXPECT_EQ(QWidget::find(WId(handle)), nullptr);
    m().XoqUnLoadDll();
    m().CambiarTamano(600, 800); // after an unload there is nothing to resize
    const quint32 again = loadW();
    EXPECT_NE(QWidget::find(WId(again)), nullptr);
}

TEST_F(ExportsTest, PFormCreateReturnsTheBareMasterForm) {
    PtolvexForm* form = m().PFormCreate(42);
    ASSERT_NE(form, nullptr);
    // The host sees only an opaque type; the cast relies on the pointer being that of the QWidget
    // itself.
    auto* widget = reinterpret_cast<QWidget*>(form);
    EXPECT_EQ(widget->objectName(), QStringLiteral("frmFormaMaestro"));
    // The form belongs to the caller, who has to delete it.
    delete widget;
}

} // namespace
