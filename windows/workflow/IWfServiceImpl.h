// IWfServiceImpl (unit UWfInterface): the workflow operations a maintenance window offers, in their
// slot order; TfrmFormaMaestro implements it. Nothing in the module calls through it: it is the
// window's workflow contract for the suite.
//
// Rules of use: the reserved operations take their arguments and do nothing; a caller must not
// expect a value from WFReservado14 and WFReservado15.
#pragma once

#include <QString>
#include <QVariant>

class IWfServiceImpl {
public:
    //! Writer of CasCont: the case of the current record (fills and places the workflow panel).
    virtual void SetCasCont(const QVariant& Value) = 0;
    //! Writer of CodFluj: the flow code (Null: none).
    virtual void SetCodFluj(const QVariant& Value) = 0;
    //! Edit modes of the process's fields on the application's controls.
    virtual void WFModoCampos(int CodFluj, int CodProc) = 0;
    //! Presets of the process's fields on the master record.
    virtual void WFValoresCampos() = 0;
    //! Writer of CodProc: the process code.
    virtual void SetCodProc(const QVariant& Value) = 0;
    //! The process's document and file rights.
    virtual void WFPermisosArchivo(int CodFluj, int CodProc, bool& Documento, bool& VerFile, bool& LecFile,
                                   bool& CarFile, bool& EliFile) = 0;
    virtual void WFReservado9(const QString& Texto, int Valor) = 0;  //!< reserved: does nothing
    virtual void WFReservado10(const QString& Texto, int Valor) = 0; //!< reserved: does nothing
    virtual void WFReservado11(const QString& Texto, int Valor) = 0; //!< reserved: does nothing
    virtual void WFReservado12(const QString& Texto, int Valor) = 0; //!< reserved: does nothing
    virtual void WFReservado13(const QString& Texto, int Valor) = 0; //!< reserved: does nothing
    virtual QVariant WFReservado14() = 0;                            //!< reserved: no value
    virtual QVariant WFReservado15() = 0;                            //!< reserved: no value
    //! Reader of CasCont (Null while the flow works on an existing record).
    virtual QVariant GetCasCont() const = 0;
    //! The case a dependent case belongs to (0 when none).
    virtual int WFCasoDependiente(int CasDepe) = 0;
    //! The record condition of the flow's initial transition.
    virtual void WFCondicionTransicion(const QString& Texto, bool& Hay, QString& Condicion) = 0;

protected:
    ~IWfServiceImpl() = default;
};
