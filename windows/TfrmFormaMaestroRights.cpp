// The master form's access check, launcher hand-shake and rights.
#include "windows/TfrmFormaMaestro.h"

#include "core/TDatosSesion.h"
#include "platform/launcher/LauncherChannel.h"
#include "platform/launcher/LauncherHandshake.h"
#include "windows/MasterFormGlobals.h"
#include "windows/MasterFormMessages.h"

#include "controls/navigator/TVNavegador.h"
#include "controls/qbe/TVSDBQbe.h"
#include "platform/data/DataSet.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QScrollArea>
#include <QToolButton>

#include <typeinfo>

using controls::TVNavegador;

namespace {

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// "N" and "S" are tested apart, and any other text, an empty one included, is neither. Buttons are
// withdrawn on an explicit N, while the log menus show on an explicit S.
bool isNo(const QString& flag) {
    return flag == QLatin1String("N");
}
bool isYes(const QString& flag) {
    return flag == QLatin1String("S");
}

// The record-button rights F1 .. F4 on one navigator (the master one or one of the record view).
void applyNavigatorRights(TVNavegador& navigator, const std::array<QString, 4>& F) {
    // The flags stand for edit, insert, delete and browse, in that order. The function only hides
    // and never shows again, so a second call with wider rights does not bring a button back.
    if (isNo(F[3])) {
        for (auto button : {platform::nbFirst, platform::nbPrior, platform::nbNext, platform::nbLast})
            navigator.setButtonVisible(button, false);
    }
    if (isNo(F[0])) {
        // Hiding the edit button is not enough: with AutoEdit on, typing in a bound control would
        // start an edit without it. The data source may be missing, hence the test.
        if (navigator.DataSource() != nullptr)
            navigator.DataSource()->setAutoEdit(false);
        navigator.setButtonVisible(platform::nbEdit, false);
    }
    if (isNo(F[1]))
        navigator.setButtonVisible(platform::nbInsert, false);
    if (isNo(F[2]))
        navigator.setButtonVisible(platform::nbDelete, false);
    // Post and Cancel serve edits, inserts and deletes alike, so they go only when all three are
    // refused; then the data set is made read-only too.
    if (isNo(F[0]) && isNo(F[1]) && isNo(F[2])) {
        navigator.setButtonVisible(platform::nbPost, false);
        navigator.setButtonVisible(platform::nbCancel, false);
        if (navigator.DataSource() != nullptr && navigator.DataSource()->DataSet() != nullptr)
            navigator.DataSource()->DataSet()->setReadOnly(true);
    }
}

} // namespace

// Decides whether the form may go on. A program key that matches wins over Bloqueado, a blocked
// program is refused, and one opened through a link is registered and announced. With no user the
// method ends at once, before the program key is read or deleted.
bool TfrmFormaMaestro::ValidarAcceso(const QString& Mensaje, bool Bloqueado) {
    if (gStCodUsua.isEmpty()) {
        platform::MessageDlg(text(MasterFormText::SinUsuario), platform::mtError, platform::mbOK);
        return false;
    }
    bool result = true;
    // This call also sets gHdAdmon, which the message on the next line needs as its target.
    if (ValidarHandleAdmon(gStCodProg)) {
        (void)LauncherChannel::send(gHdAdmon, LauncherChannel::MessageOpenedByLauncher, quint32(winId()), 0);
    } else if (Bloqueado) {
        const QString title = windowTitle();
        const QString shown = text(MasterFormText::PrefijoVelmor) + Mensaje;
        // If the message cannot be shown with the given text, the fixed one takes its place; the
        // answer is false either way.
        try {
            platform::MessageBox(shown, title, platform::MB_ICONERROR);
        } catch (const std::exception&) {
            platform::MessageBox(text(MasterFormText::AccesoBloqueado), title, platform::MB_ICONERROR);
        }
        result = false;
    } else if (gBoVinculo) {
        // The link is written before the launcher is told. The launcher's handle has to be
        // searched for here, because no matching key supplied it.
        RegistrarVinculo(QApplication::applicationName());
        gHdAdmon = LauncherChannel::findLauncher();
        (void)LauncherChannel::send(gHdAdmon, LauncherChannel::MessageOpenedByLink, quint32(winId()), 0);
    }
    // The key serves one opening: it is deleted after ValidarHandleAdmon has read it, whatever
    // that check answered.
    BorrarLlavePrograma(gStCodProg);
    return result;
}

bool TfrmFormaMaestro::ValidarHandleAdmon(const QString& ProgCode) {
    // The number to compare is taken from the session's rights string at position gInPosTipo, so
    // both must be set before this runs.
    const QString number = RightsString::handshakeNumber(TDatosSesion::instance().gStPermisos, gInPosTipo);
    const LauncherHandshake::Check check = LauncherHandshake::readProgramKey(ProgCode, number);
    if (!check.keyExists)
        return false;
    // The handle is kept as soon as the key exists, even when the numbers differ and the answer is
    // false.
    gHdAdmon = check.admonHandle;
    return check.match;
}

void TfrmFormaMaestro::RegistrarVinculo(const QString& Texto) {
    LauncherHandshake::writeLink(Texto);
}

void TfrmFormaMaestro::BorrarLlavePrograma(const QString& ProgCode) {
    LauncherHandshake::deleteProgramKey(ProgCode);
}

void TfrmFormaMaestro::AsignarPermisos() {
    // Reset first, so that a rights string that cannot be read does not leave the auditor flag of
    // an earlier call standing.
    gBoAuditor = false;
    // The server's string is read at its own user-type letter: its company code may be longer or
    // shorter than the host's.
    const RightsFlags flags = RightsString::flags(TDatosSesion::instance().gStPermisos);
    if (!flags.valid)
        return;
    gBoAuditor = flags.auditor;
    AplicarPermisos(flags.flag);
}

// Positions 0 to 3 are edit, insert, delete and browse, and 4 is printing and exporting. Positions
// 5 and 6 open the record and general logs of updates, 7 and 8 those of deletions.
void TfrmFormaMaestro::AplicarPermisos(const std::array<QString, 9>& given) {
    std::array<QString, 9> F = given;
    // Refusing browse also refuses edit and print: given S at 0 and 4 and N at 3, the copy holds N
    // in all three. This must stand before the tests below, which read the changed copy.
    if (isNo(F[3])) {
        for (auto button : {platform::nbFirst, platform::nbPrior, platform::nbNext, platform::nbLast})
            VNvgdrFrm->setButtonVisible(button, false);
        F[0] = QStringLiteral("N");
        F[4] = QStringLiteral("N");
        DBQbe1->setEnabled(false);
    }
    if (isNo(F[0])) {
        dtsFrm->setAutoEdit(false);
        VNvgdrFrm->setButtonVisible(platform::nbEdit, false);
    }
    if (isNo(F[1]))
        VNvgdrFrm->setButtonVisible(platform::nbInsert, false);
    if (isNo(F[2]))
        VNvgdrFrm->setButtonVisible(platform::nbDelete, false);
    if (isNo(F[4])) {
        for (QToolButton* button :
             {spbReporte, spbPreview, SpdBttnGraph, SpdBttnReportes, SpExportaExcel, spAccessExport})
            button->setEnabled(false);
        Imprimir3->setEnabled(false);
        Imprimir1->setEnabled(false);
        habilitarExportaciones(false);
    }
    // The record view's navigators get the adjusted flags, so they also lose editing when browse
    // is refused.
    AplicarPermisosNavegadores(ScBFrm, {F[0], F[1], F[2], F[3]});
    if (isNo(F[0]) && isNo(F[1]) && isNo(F[2])) {
        VNvgdrFrm->setButtonVisible(platform::nbPost, false);
        VNvgdrFrm->setButtonVisible(platform::nbCancel, false);
        if (platform::DataSet* master = masterDataSet())
            master->setReadOnly(true);
    }
    // The submenu shows if at least one of its two entries does: S at 7 and N at 8 leaves it
    // visible with the record log alone.
    BorradoenGrupo1->setVisible(isYes(F[7]) || isYes(F[8]));
    LogRegistro1->setVisible(isYes(F[7]));
    LogGeneral1->setVisible(isYes(F[8]));
    ActualizacionenGrupo1->setVisible(isYes(F[5]) || isYes(F[6]));
    LogRegistro2->setVisible(isYes(F[5]));
    LogGeneral2->setVisible(isYes(F[6]));
    // These globals take the adjusted flags too, so gStPermActualiza is N when browse alone was
    // refused.
    gStPermBorrado = F[2];
    gStPermActualiza = F[0];
    gStPermAgregar = F[1];
}

void TfrmFormaMaestro::AplicarPermisosNavegadores(QWidget* Container, const std::array<QString, 4>& F) {
    if (Container == nullptr)
        return;
    // A scroll area keeps its content in widget(), below its viewport, so the search starts there;
    // an area without content has nothing to do.
    QWidget* inner = Container;
    if (auto* scroll = qobject_cast<QScrollArea*>(Container))
        inner = scroll->widget();
    if (inner == nullptr)
        return;
    // Goes down through nested containers and stops at a navigator, whose own children are not
    // searched. Children that are not widgets, such as layouts, are skipped.
    for (QObject* child : inner->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget == nullptr)
            continue;
        // Exactly the suite's navigator class: a navigator derived from it is left alone.
        if (typeid(*widget) == typeid(TVNavegador))
            applyNavigatorRights(*static_cast<TVNavegador*>(widget), F);
        else
            AplicarPermisosNavegadores(widget, F);
    }
}
