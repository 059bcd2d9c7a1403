// The master form's opening of the master query: company filter, host condition, workflow task and
// the new record preset from the condition (the workflow state it reads: TfrmFormaMaestroWorkflow.cpp).
#include "windows/TfrmFormaMaestro.h"

#include "core/QClientDataSet.h"
#include "core/TDatosSesion.h"
#include "windows/MasterFormGlobals.h"
#include "windows/MasterQueryText.h"

#include "controls/qbe/TVSDBQbe.h"
#include "platform/data/Exceptions.h"

#include <QLocale>

using platform::DataSet;

namespace {

// Text that is no number also counts as zero, since toLongLong answers 0 when it cannot convert.
bool isNullOrZero(const QVariant& v) {
    return !v.isValid() || platform::isNullValue(v) || v.toLongLong() == 0;
}

} // namespace

void TfrmFormaMaestro::AbrirMaestro() {
    DBQbe1->Inicializar(gBoAuditor);
    cmbEmpresaChange();
    // Without a pending host condition the method ends here, before the statement is extended or
    // the data set opened by the code below.
    if (!gBoCondCampo) {
        AgregarColumnasAuditor();
        return;
    }
    DataSet* ds = masterDataSet();
    auto* q = dynamic_cast<QClientDataSet*>(ds);
    if (q != nullptr) {
        // Tag 0 means the statement has no WHERE yet. For company 5 the text gains " WHERE
        // COD_EMPR = 5" in that case and " AND COD_EMPR = 5" otherwise. The host condition is
        // appended behind it later, so this order matters.
        q->setCommandText(
            q->CommandText() +
            (DBQbe1->Tag() == 0 ? QStringLiteral(" WHERE COD_EMPR = ") : QStringLiteral(" AND COD_EMPR = ")) +
            gStCodEmpr);
    }

    TDatosSesion& session = TDatosSesion::instance();
    QString C = session.gStCondicion.trimmed();
    bool T = false;
    if (!session.gStCondicion.isEmpty()) {
        QString F;
        if (GBoUseWorkFlowW && session.gStCondicion.contains(QLatin1String("COD_FLUJ="))) {
            // The parts are positional: the fourth holds the flow and the sixth the employee. The
            // flow needs at least four parts, the employee exactly six. A value that is not all
            // digits is passed over without an error.
            const QStringList parts = session.gStCondicion.split(QLatin1Char('|'));
            if (parts.size() >= 4 && parts.at(3).contains(QLatin1Char('='))) {
                const QString flow = MasterQueryText::valueAfterEquals(parts.at(3));
                if (MasterQueryText::isDigitsOnly(flow)) {
                    SetCodFluj(flow.toInt());
                    AsignarPermisos();
                }
            }
            if (parts.size() == 6 && parts.at(5).contains(QLatin1Char('='))) {
                const QString employee = MasterQueryText::valueAfterEquals(parts.at(5));
                if (MasterQueryText::isDigitsOnly(employee))
                    FWFCodEmpl = employee.toInt();
            }
            // F keeps the whole condition before the session's copy is cut, because the case
            // number and the dependent case are worked out from the uncut text.
            F = session.gStCondicion;
            session.gStCondicion = MasterQueryText::cutBeforeFlowClause(session.gStCondicion);
        }
        if (GBoUseWorkFlowW && FWFRegExis) {
            if (session.gStCondicion.contains(QLatin1String("CAS_CONT=0"))) {
                WFCondicionTransicion(F, T, C);
            } else {
                // The condition names a case other than 0, so its number must be an integer; if it
                // is not, the exception leaves before the data set is opened. The dependent case
                // then shapes the new condition.
                const QString caseText = MasterQueryText::caseNumberText(F);
                bool ok = false;
                const int caseNumber = caseText.toInt(&ok);
                if (!ok)
                    throw platform::EConvertError(
                        QStringLiteral("'%1' no es un valor entero válido").arg(caseText));
                const int dependent = WFCasoDependiente(caseNumber);
                session.gStCondicion = MasterQueryText::dependentCaseCondition(F, dependent);
                C = MasterQueryText::statementCondition(session.gStCondicion);
                T = false;
            }
        } else {
            C = MasterQueryText::statementCondition(session.gStCondicion);
            T = false;
        }
        if (q != nullptr)
            q->setCommandText(q->CommandText() + QLatin1Char(' ') + C);
    }
    // Opened once, after the company filter and the condition are both in the statement.
    ds->Open();

    if (GBoUseWorkFlowW) {
        // In a workflow a new record is started only when there is no case number, no existing
        // record is flagged, and the query is empty or the flow code is null.
        if (isNullOrZero(FCasCont) && !FWFRegExis &&
            (ds->IsEmpty() || platform::isNullValue(FCodFluj) || !FCodFluj.isValid())) {
            ds->Insert();
            if (platform::Field* user = ds->FindField(QStringLiteral("ACT_USUA")))
                user->setAsString(gStCodUsua);
            WFValoresCampos();
            // The condition comes last, so its values win over the user and the workflow values
            // where they name the same field.
            presetFromCondition(C, true);
        }
    } else if (ds->IsEmpty()) {
        ds->Insert();
        presetFromCondition(C, false);
    }
    // The condition is used up: the next call takes the short way out at the top unless the flag
    // is set again. An exception before this line leaves it set.
    gBoCondCampo = false;
}

void TfrmFormaMaestro::presetFromCondition(const QString& condition, bool onlyEightCharacterNames) {
    DataSet* ds = masterDataSet();
    QString rest = condition;
    // HallarVariyValor gets rest and more by reference, and the loop ends when it sets more to
    // false. The continue statements below go back to that test, so a skipped name does not stop
    // the pairs after it.
    bool more = true;
    while (more) {
        QString name;
        QString value;
        HallarVariyValor(rest, more, name, value);
        name = name.trimmed();
        // In a workflow, names such as COD_EMPR, with eight characters, pass, while longer or
        // shorter ones are ignored.
        if (onlyEightCharacterNames && name.size() != 8)
            continue;
        platform::Field* field = ds->FindField(name);
        if (field == nullptr)
            continue;
        switch (field->DataType()) {
        case platform::FieldType::String:
        case platform::FieldType::FixedChar:
        case platform::FieldType::WideString:
        case platform::FieldType::Memo:
            field->setText(value);
            break;
        default: {
            bool ok = false;
            // The C locale reads the point as decimal sign whatever the user's settings, so "12.5"
            // gives 12.5. Any type not listed above comes this way, and an empty or non-numeric
            // value throws with the new record still in insertion.
            const double number = QLocale::c().toDouble(value, &ok);
            if (!ok)
                throw platform::EConvertError(
                    QStringLiteral("'%1' no es un valor numérico válido").arg(value));
            field->setAsFloat(number);
        }
        }
    }
}

void TfrmFormaMaestro::AliasTablaPrincipal(QString& Alias) {
    // Cleared first, so a master that is not a QClientDataSet gives an empty alias and not the
    // caller's old text.
    Alias.clear();
    auto* q = dynamic_cast<QClientDataSet*>(masterDataSet());
    if (q == nullptr)
        return;
    Alias = MasterQueryText::AliasTablaPrincipal(q->CommandText(), q->QMainTable());
}

int TfrmFormaMaestro::PosicionOcurrencia(const QString& Sub, const QString& S, int N) {
    return MasterQueryText::PosicionOcurrencia(Sub, S, N);
}

void TfrmFormaMaestro::HallarVariyValor(QString& pCadena, bool& pBoCade, QString& pStVari, QString& pStValo) {
    MasterQueryText::HallarVariyValor(pCadena, pBoCade, pStVari, pStValo);
}
