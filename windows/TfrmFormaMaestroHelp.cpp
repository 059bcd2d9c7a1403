// The master form's smaller services: the program's help, the grid colour menu and the saving of its
// colours, the hint line, the about box and the scaling of windows opened from a workflow task.
#include "windows/TfrmFormaMaestro.h"

#include "controls/about/TFrmGnAcerc.h"
#include "controls/grid/TVelmorDBgrid.h"
#include "core/QClientDataSet.h"
#include "core/TDatosSesion.h"
#include "windows/MasterFormGlobals.h"
#include "windows/MasterToolsMessages.h"

#include "platform/data/Exceptions.h"
#include "platform/sys/DesktopOpener.h"
#include "platform/sys/IniFile.h"
#include "platform/sys/SuiteFolder.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExceptionGuard.h"
#include "platform/ui/TColor.h"

#include <QColorDialog>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStatusTipEvent>
#include <QStringEncoder>

namespace {

// The name is joined to the version folder with a forward slash, so "help.ini" becomes that folder
// followed by /help.ini. No check is made that the file exists.
QString versionIni(const char* name) {
    return platform::SuiteFolder::versionFolder() + QLatin1Char('/') + QLatin1String(name);
}

// The ini is read anew on each call, so a changed Fabricante shows the next time the hint line is
// reset. The built-in text stands in when the key is missing.
QString makerLabel() {
    return platform::IniFile(versionIni("textos.ini"))
        .ReadString(QStringLiteral("GENERAL"), QStringLiteral("Fabricante"),
                    MasterToolsText::etiquetaFabricante());
}

// Hover and click of the controls whose hint goes to the hint line (and of the product picture, whose
// click opens the about box).
class ControlHooks : public QObject {
public:
    // The hook becomes a child of its control, so Qt deletes it together with the control and
    // nobody has to keep the pointer made in addHoverHint.
    ControlHooks(TfrmFormaMaestro& form, QWidget& control)
        : QObject(&control), form_(form), control_(control) {
        control.installEventFilter(this);
    }

protected:
    // The hook only watches: the base filter's answer is returned, so the control still gets its
    // enter, leave and release events. The calls into the form go through platform::guarded
    // because an exception must not escape from a Qt event handler.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &control_) {
            // A QLabel has no clicked signal, so for the picture the release of a mouse button
            // stands for the click. The comparison with ImgVelmor keeps the other hooked controls
            // from opening the about box.
            if (event->type() == QEvent::Enter)
                platform::guarded([this] { form_.ObjectMouseEnter(&control_); });
            else if (event->type() == QEvent::Leave)
                platform::guarded([this] { form_.ObjectMouseLeave(); });
            else if (event->type() == QEvent::MouseButtonRelease && &control_ == form_.ImgVelmor)
                platform::guarded([this] { form_.ImgVelmorClick(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Neither reference is owned: the hook dies with its control, and the form has to outlive the
    // controls it hooks.
    TfrmFormaMaestro& form_;
    QWidget& control_;
};

// Gives null both for a null grid and for a grid of another class, so the colour methods need a
// single test before they work.
controls::TVelmorDBgrid* suiteGrid(platform::DBGrid* grid) {
    return dynamic_cast<controls::TVelmorDBgrid*>(grid);
}

} // namespace

// --- help -------------------------------------------------------------------------------------------

void TfrmFormaMaestro::Ayuda1Click() {
    // The default "ERROR" doubles as the mark for a missing ServidorWeb entry and sends the search
    // to the suite's own help folder.
    const QString server =
        platform::IniFile(versionIni("help.ini"))
            .ReadString(QStringLiteral("AYUDAS"), QStringLiteral("ServidorWeb"), QStringLiteral("ERROR"));
    const bool web = server.contains(QLatin1String("://"));
    // Three cases: no server entry takes the local help folder, a server with "://" is a web
    // address and gets "/Ayudas", and anything else is a Windows path. For instance, srv\docs
    // becomes srv\docs\Ayudas and is then mapped to a path of this platform.
    const QString folder = server == QLatin1String("ERROR") ? platform::SuiteFolder::helpFolder()
                           : web                            ? server + QStringLiteral("/Ayudas")
                                 : platform::SuiteFolder::mapWindowsPath(server + QStringLiteral("\\Ayudas"));
    // CdsTemporal is shared with the column sum and the dynamic menus, so it is closed before it
    // gets a new statement, and a field of it must not be kept across calls to those methods.
    QClientDataSet& scratch = *CdsTemporal;
    scratch.Close();
    // The statement goes in before the parameter is looked up by name, since the parameters come
    // from its text. Taking upper() on both sides lets the program code match in whatever case it
    // was stored.
    scratch.setCommandText(
        QStringLiteral(" select * from gn_progr  where upper (cod_prog) = upper(:P_COD_PROG) "));
    scratch.Params().ParamByName(QStringLiteral("P_COD_PROG")).setDataType(platform::FieldType::String);
    scratch.Params().ParamByName(QStringLiteral("P_COD_PROG")).setValue(gStCodProg);
    scratch.Open();
    const platform::Field* file = scratch.FindField(QStringLiteral("rtf_help"));
    // A missing rtf_help column, an empty result and a blank name all end as an empty string,
    // which means that there is no help for this program.
    const QString help = file == nullptr || scratch.IsEmpty() ? QString() : file->AsString().trimmed();
    if (help.isEmpty()) {
        EscribirPaginaErrorAyuda(QString());
        return;
    }
    // The same join serves both cases; the web flag found above must also choose the opener, as a
    // URL and a file path are opened by different calls.
    const QString path = folder + QLatin1Char('/') + help;
    const platform::SysResult opened =
        web ? platform::DesktopOpener::openUrl(path) : platform::DesktopOpener::openFile(path);
    if (!opened)
        platform::ShowMessage(MasterToolsText::ayudaNoAbre(path));
}

void TfrmFormaMaestro::EscribirPaginaErrorAyuda(const QString& Mensaje) {
    const QStringList lines{QStringLiteral("<html>"),
                            QStringLiteral("\t<head>"),
                            QStringLiteral("\t\t<title>Brannoc </title>"),
                            QStringLiteral("\t</head>"),
                            QStringLiteral("\t<body BGCOLOR=\"#cbdbea\">"),
                            QStringLiteral("\t  <H1><font face=\"Arial\" size=\"3\"><b>") +
                                MasterToolsText::ayudaNoLocalizada() + QStringLiteral("</b></font></H1>"),
                            QStringLiteral("\t  <p><font face=\"Arial\" size=\"2\">") + Mensaje +
                                QStringLiteral("</font>"),
                            QStringLiteral("\t</body>"),
                            QStringLiteral("</html>")};
    // The file name is fixed, so each call replaces the page written before it.
    const QString folder = platform::SuiteFolder::localFolder();
    QFile page(folder + QStringLiteral("/errayuda.html"));
    // the page is read by the suite's browsers of old, which take it in the Latin code page
    QStringEncoder latin(QStringConverter::Latin1);
    // The lines are joined with CR LF and the last one is closed with it too. Encoding happens
    // before writing, so the length check below compares bytes with bytes and not with characters.
    const QByteArray bytes = latin(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // The folder has to come first, because opening a file does not create missing directories. A
    // short write counts as a failure just like a failed open, and both end in the same exception.
    if (!platform::SuiteFolder::ensureFolder(folder) ||
        !page.open(QIODevice::WriteOnly | QIODevice::Truncate) || page.write(bytes) != bytes.size())
        throw platform::Exception(
            QStringLiteral("Error de entrada/salida al escribir %1.").arg(page.fileName()),
            page.errorString());
}

// --- grid colours ---------------------------------------------------------------------------------------

std::function<std::optional<QColor>(QWidget*, const QColor&)>& TfrmFormaMaestro::colourChooser() {
    // Returned by reference, so assigning to it replaces the colour dialog for all master forms of
    // the process. It must stay callable, as CustomColor calls it without a test.
    static std::function<std::optional<QColor>(QWidget*, const QColor&)> chooser =
        [](QWidget* parent, const QColor& initial) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(initial, parent);
        // QColorDialog answers a cancelled dialog with an invalid colour, which becomes an empty
        // optional here.
        return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
    };
    return chooser;
}

// The letter picks the colour: F is the focus, A the first row colour, and any other letter is
// read as row B. The same letter is passed on to the grid.
void TfrmFormaMaestro::CustomColor(QChar item) {
    controls::TVelmorDBgrid* grid = suiteGrid(DBGFrm);
    if (grid == nullptr)
        return;
    const platform::TColor current = item == QLatin1Char('F')   ? grid->ColorFoco()
                                     : item == QLatin1Char('A') ? grid->ColorFilaA()
                                                                : grid->ColorFilaB();
    // The dialog starts from the colour in use; cancelling leaves both the grid and
    // gBoColoresGrilla untouched.
    const std::optional<QColor> chosen = colourChooser()(this, platform::toQColor(current));
    if (!chosen)
        return;
    grid->EstablecerColores(false, item, int(platform::RGB(chosen->red(), chosen->green(), chosen->blue())));
    gBoColoresGrilla = true;
}

void TfrmFormaMaestro::DesactivarColores1Click() {
    // With G and the null value no single colour is given; the first argument alone tells this
    // call, which passes true, from the one in ColoresDefault1Click, which passes false.
    if (controls::TVelmorDBgrid* grid = suiteGrid(DBGFrm))
        grid->EstablecerColores(true, QLatin1Char('G'), platform::nullValue());
    gBoColoresGrilla = true;
}

void TfrmFormaMaestro::ColoresDefault1Click() {
    if (controls::TVelmorDBgrid* grid = suiteGrid(DBGFrm))
        grid->EstablecerColores(false, QLatin1Char('G'), platform::nullValue());
    gBoColoresGrilla = true;
}

void TfrmFormaMaestro::GuardarColoresGrilla() {
    controls::TVelmorDBgrid* grid = suiteGrid(DBGFrm);
    if (grid == nullptr)
        return;
    platform::IniFile ini(versionIni("textos.ini"));
    const QString section = QStringLiteral("GRILLA");
    // The first failed key throws and ends the loop, so the keys before it in this order have
    // already been written with their new values.
    for (const auto& [key, colour] : {std::pair{QStringLiteral("ColorFilaA"), grid->ColorFilaA()},
                                      std::pair{QStringLiteral("ColorFilaB"), grid->ColorFilaB()},
                                      std::pair{QStringLiteral("ColorFoco"), grid->ColorFoco()}}) {
        const platform::SysResult written = ini.WriteString(section, key, platform::ColorToString(colour));
        if (!written)
            throw platform::Exception(
                QStringLiteral("Error de entrada/salida al escribir %1.").arg(ini.fileName()),
                written.error());
    }
}

// --- hint line ----------------------------------------------------------------------------------------

void TfrmFormaMaestro::MostrarAyuda(const QString& hint) {
    // Qt sends an empty tip when the pointer leaves an action, so an empty hint brings the maker's
    // label back.
    PD->setText(hint.isEmpty() ? makerLabel() : hint);
}

void TfrmFormaMaestro::ObjectMouseEnter(QWidget* Sender) {
    // A control without a tool tip leaves the line as it stands instead of blanking it.
    if (Sender != nullptr && !Sender->toolTip().isEmpty())
        PD->setText(Sender->toolTip());
}

void TfrmFormaMaestro::ObjectMouseLeave() {
    PD->setText(makerLabel());
}

// Call it once per control: a second call adds a second hook, and two of them on the picture would
// open the about box twice for one click.
void TfrmFormaMaestro::addHoverHint(QWidget* control) {
    if (control != nullptr)
        new ControlHooks(*this, *control);
}

bool TfrmFormaMaestro::event(QEvent* event) {
    // The event type guarantees the cast. Answering true ends the event here, so the base class
    // does not handle the tip as well.
    if (event->type() == QEvent::StatusTip) {
        platform::guarded([&] { MostrarAyuda(static_cast<QStatusTipEvent*>(event)->tip()); });
        return true;
    }
    return TFrmCliAncestro::event(event);
}

// --- about box and scaling ------------------------------------------------------------------------------

std::function<void(QDialog&)>& TfrmFormaMaestro::modalRunner() {
    // Works like colourChooser: the reference lets the way of running the box be replaced. The
    // runner must be done with the box when it returns, because ImgVelmorClick keeps it on the
    // stack.
    static std::function<void(QDialog&)> runner = [](QDialog& box) { box.exec(); };
    return runner;
}

void TfrmFormaMaestro::ImgVelmorClick() {
    const TDatosSesion& session = TDatosSesion::instance();
    controls::TFrmGnAcerc box(this);
    box.PGn_Acercade(windowTitle(), gStCodProg, session.gStFechaCliente, session.gStVersionCliente,
                     gStSvrDate, gStSvrVersion);
    modalRunner()(box);
    // Qt stacks override cursors and a restore removes one of them, so the loop runs until the
    // stack is empty.
    while (QGuiApplication::overrideCursor() != nullptr)
        QGuiApplication::restoreOverrideCursor();
}

// The width is measured against 1600: a task window on 1280 x 1024 gets 0.8 and one on 1920 x 1080
// gets 1.2. Heights from 1440 up, and windows not opened from a task, get no factor.
std::optional<double> TfrmFormaMaestro::resolutionFactor(bool fromTask, const QSize& screen) {
    if (!fromTask || screen.height() >= 1440 || screen.width() <= 0)
        return std::nullopt;
    return double(screen.width()) / 1600.0;
}

void TfrmFormaMaestro::AjustarResolucion(QWidget* Frm) {
    (void)Frm; // the form that runs the set-up is the one scaled, whatever the caller hands in
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen an invalid QSize is passed; its width of -1 makes resolutionFactor
    // answer nothing.
    const std::optional<double> factor =
        resolutionFactor(FExisPCasCont, screen ? screen->geometry().size() : QSize());
    if (!factor)
        return;
    // the layouts follow the font: scaling it scales the controls and their spacing with it
    QFont scaled = font();
    scaled.setPointSizeF(scaled.pointSizeF() * *factor);
    setFont(scaled);
    // The factor applies to the current size, and fractions are cut: 1000 x 700 at 0.8 becomes 800
    // x 560. Run it once per form, since a second run would scale the scaled size and font again.
    resize(QSize(int(width() * *factor), int(height() * *factor)));
}
