// The incapacity window's linked labels: each opens its sibling program (entity, concept, day,
// novelty, base, work-accident, employee and contract windows) on the current record.
#include "windows/incapacity/TfrmNmIncap.h"

#include "controls/infoayuda/TVInfoAyuda.h"
#include "platform/ui/DBEdit.h"

#include <QLabel>

void TfrmNmIncap::linkLabels() {
    if (VInfoAyuda == nullptr)
        VInfoAyuda = new controls::TVInfoAyuda(this);
    // a label's record is the field of the edit it stands for
    const QList<QPair<QLabel*, QWidget*>> buddies{
        {Label30, DBEcod_enti},      {Label22, DBEcod_conc},    {Label7, DBEfec_desd},
        {Label8, DBEfec_hast},       {Label11, DBEfec_inic},    {Label9, DBEbas_liqu},
        {LblRmtAcci, DBEDtfRmtAcci}, {LblCodEmpl, DBECod_Empl}, {LblNroCont, DBEdtNro_Cont}};
    for (const auto& [label, edit] : buddies) {
        if (label && edit)
            label->setBuddy(edit);
    }
    QList<QWidget*> labels;
    for (QLabel* label : linkedLabels())
        labels << label;
    VInfoAyuda->AsignarEventosMouseDown(labels, linkTargets_);
    VInfoAyuda->CrearLlavesInformacion(QStringLiteral("RMT_ACCI"), QStringLiteral("DtfRmtAcci"), LblRmtAcci);
    VInfoAyuda->CrearLlavesInformacion(QStringLiteral("nro_cont;cod_empl"),
                                       QStringLiteral("nro_cont;cod_empl"), LblNroCont);
}
